#include "Scrutiny/CivilReportEvents.h"

#include <algorithm>
#include <map>

#include "ReportRows.h"

namespace Scrutiny {

namespace {

const ReportColumns kCivilQtyColumns = {
    {L"Index", L"Name2", L"Unit2", L"Spec"},
    {{kKindQty, L"数量", L"%.3f"}, {kKindM2Qty, L"百平米数量", L"%.2f", kPerHundredSquareMetres}}};

// The quantity kind each summary asks for.
CString CivilQtyKind(int reportType)
{
    return reportType == kReportConcrete      ? L"混凝土"
           : reportType == kReportFormwork    ? L"模板"
           : reportType == kReportScaffolding ? L"脚手架"
                                              : L"";
}

}  // namespace

bool TextTripleLess::operator()(const KVX_SCRUTINY::TJSWLRow& a, const KVX_SCRUTINY::TJSWLRow& b) const
{
    if (const int c = a.strName.Compare(b.strName)) return c < 0;
    if (const int c = a.strUnit.Compare(b.strUnit)) return c < 0;
    return a.strSpec.Compare(b.strSpec) < 0;
}

const ReportColumns& CTJSWLReportEvent::Columns() const { return kCivilQtyColumns; }

void CTJSWLReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    const CString kind = CivilQtyKind(m_reportType);
    TakeRecords(Data(), m_records, [&](auto& data, auto& records) { data.GetTJSWLReportData(filters, kind, records); });
    m_loaded = true;
}

void CTJSWLReportEvent::BuildRows()
{
    std::map<CString, KVX_SCRUTINY::TJSWLRow*> byKey;
    for (const auto& r : m_records) {
        KVX_SCRUTINY::TJSWLRow*& row = byKey[CString::Formatted(L"%s$%s%s", r->strName, r->strUnit, r->strSpec)];
        if (!row) {
            row = r.get();
            m_rows.push_back(row);
            continue;
        }
        row->values.insert(row->values.end(), r->values.begin(), r->values.end());
        row->m2Values.insert(row->m2Values.end(), r->m2Values.begin(), r->m2Values.end());
    }
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto* a, const auto* b) { return TextTripleLess()(*a, *b); });
}

void CTJSWLReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    for (const KVX_SCRUTINY::TJSWLRow* row : m_rows) {
        OpenRecord(kNumberedRecord, std::nullopt);
        SetText(L"Name", row->strName);
        SetText(L"Unit", row->strUnit);
        SetText(L"Spec", row->strSpec);
        CloseRecord(row->values);
    }
}

}  // namespace Scrutiny
