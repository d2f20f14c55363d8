#include "DispatchEvent.h"

#include "DispatchUi.h"

namespace WorkOrders {

namespace {

void SetField(report::Report& report, const wchar_t* name, const CString& text)
{
    report.FieldByName(name).SetAsString(text);
}

}  // namespace

void CDispatchEvent::OnInitialize()
{
    // Templates with exactly two header sections: the title's, then the memo's.
    if (report.HeaderCount() == 2) {
        report.Header(1).SetVisible(!title.IsEmpty());
        report.Header(2).SetVisible(!memo.IsEmpty());
    }
    report.ParameterByName(L"Title").SetText(title);
    report.ParameterByName(L"Memo").SetText(memo);
    if (nodeType != 2)
        if (report::Column used = report.ColumnByName(L"usedQuan")) used.TitleCell().SetText(L"合计派工量");
    for (int i = 1; i <= 12; ++i)
        if (report::Column column = report.ColumnByName(CString::Formatted(L"Column%d", i)))
            column.SetVisible(nodeType == 2);
}

void CDispatchEvent::OnFetchRecord()
{
    report::Recordset records = report.DetailGrid().Recordset();
    int position = 0;
    for (const StDispQDItem& item : items) {
        records.Append();
        SetField(report, L"index", CString::Formatted(L"%d", ++position));
        SetField(report, L"code", item.code);
        SetField(report, L"name", item.name);
        SetField(report, L"feature", item.characteristic);
        SetField(report, L"unit", item.unit);
        if (nodeType == 2) {
            SetField(report, L"usedQuan", Two(item.planQty));
            SetField(report, L"currentAdjustQty",
                     Two(item.adjustQty) == Two(item.planQty) ? CString() : Two(item.adjustQty));
            SetField(report, L"remainAdjustQty", Two(item.remainByAdjust));
        } else {
            SetField(report, L"usedQuan", Two(item.adjustQty));
            SetField(report, L"remainQuan", Two(item.remainByAdjust));
        }
        SetField(report, L"totalQuan", Two(item.taskQty));
        records.Post();
    }
}

}  // namespace WorkOrders
