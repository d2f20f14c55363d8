/*
 * Fills and lays out the rebar weight and rebar joint tables, each as a summary and as a contrast.
 * A shared base keeps the report handle, the data source and the column settings, and its writers
 * skip names that the layout lacks. OnEvent5 has to supply the handle first; OnInitialize then
 * sets widths, fonts and visibility, and OnFetchRecord pulls rows from m_data and appends one
 * record per row. The contrast tables also carry flags from OnInitialize to OnFetchRecord, where
 * they decide which row types are written.
 */
#include "Report/RESteelReports.h"

#include <functional>

#include "Report/DataTransfer.h"
#include "Report/PicPrepare.h"
#include "Report/ReportColumnSetting.h"

namespace {

constexpr const wchar_t* kSymbolFont = L"QVIIFONT";
constexpr double kSymbolFontSize = 11;
constexpr double kRebarTitleHeight = 1.95;

CString AsText(const std::wstring& s) { return CString(s.c_str()); }

// Strips the ∮ marks at the front only; one further in stays. "∮∮梁" loses two and becomes "梁".
// Testing IsEmpty before text[0] ends the loop for a text made up of nothing but marks.
CString WithoutLeadingLoops(const std::wstring& component)
{
    CString text = AsText(component);
    while (!text.IsEmpty() && text[0] == L'∮') text = text.Mid(1);
    return text;
}

}  // namespace

// The pointers are borrowed from shared objects and nothing here frees them, so those objects have
// to outlive this handler.
CRESteelBase::CRESteelBase()
    : m_data(GetDataTransfer()), m_pictures(CPicPrepare::Instance()), m_settings(GetReportColumnSetting())
{}

// Has to run before the other events, which return at once while m_report is empty. The picture
// helper gets the same handle, so both work on one report.
void CRESteelBase::OnEvent5(report::Report report)
{
    m_report = report;
    m_pictures->SetReport(report);
}

// The settings are keyed by caption, not by column name, so the column's own title text is the
// lookup key and fallback stands in only when that title is blank. A column titled 规格 is thus
// hidden when the user has switched 规格 off. A name the layout lacks is ignored.
void CRESteelBase::ShowByTitle(const CString& name, const CString& fallback)
{
    report::Column column = m_report.ColumnByName(name);
    if (!column) return;
    CString title = column.TitleCell().GetText();
    if (title.IsEmpty()) title = fallback;
    column.SetVisible(m_settings->IsColumnShown(title) ? -1 : 0);
}

void CRESteelBase::SetSymbolFont(const CString& name)
{
    report::Control control = m_report.ControlByName(name);
    if (!control) return;
    report::Font font = control.Font();
    font.SetName(kSymbolFont);
    font.SetStyleFlag(report::kFontStyleBold, true);
    font.SetSize(kSymbolFontSize);
}

void CRESteelBase::SetWidth(const CString& name, double width)
{
    if (report::Column column = m_report.ColumnByName(name)) column.SetWidth(width);
}

void CRESteelBase::SetTitleRowHeight()
{
    if (report::DetailGrid grid = m_report.DetailGrid()) grid.TitleRow().SetHeight(kRebarTitleHeight);
}

// A field missing from the layout is skipped without notice, which lets one fetch routine serve
// layouts with different fields; the value is then simply not shown. SetNumber and SetInteger keep
// the same rule.
void CRESteelBase::SetText(const CString& name, const CString& text)
{
    if (report::Field field = m_report.FieldByName(name)) field.SetAsString(text);
}

void CRESteelBase::SetNumber(const CString& name, double value)
{
    if (report::Field field = m_report.FieldByName(name)) field.SetAsFloat(value);
}

void CRESteelBase::SetInteger(const CString& name, long long value)
{
    if (report::Field field = m_report.FieldByName(name)) field.SetAsInteger(value);
}

void CRESteelSummary::OnInitialize()
{
    if (!m_report) return;
    // The same class serves two table kinds: the summary proper, which has a total column, and the
    // variant without one, where TotalSum gets no width and is hidden below.
    const bool summary = m_data->GetTableKind() == kTableSummary;
    for (const wchar_t* column : {L"Weight", L"SubSumWeight", L"SubSumHooping"})
        SetWidth(column, m_data->GetSummaryColumnWidth());
    if (summary) SetWidth(L"TotalSum", m_data->GetSummaryColumnWidth());
    SetSymbolFont(L"FieldBox1");
    ShowByTitle(L"Component", L"其中箍筋");
    ShowByTitle(L"Floor", L"其中箍筋");
    ShowByTitle(L"Weight", L"规格");
    ShowByTitle(L"SubSumHooping", L"其中箍筋");
    if (summary) {
        ShowByTitle(L"TotalSum", L"其中箍筋");
    } else if (report::Column total = m_report.ColumnByName(L"TotalSum")) {
        // Hidden outright, without asking the settings, because this table kind has no total to
        // show whatever the user chose.
        total.SetVisible(0);
    }
    ShowByTitle(L"SubSumWeight", L"其中箍筋");
    SetTitleRowHeight();
}

void CRESteelSummary::OnFetchRecord()
{
    if (!m_report) return;
    const bool summary = m_data->GetTableKind() == kTableSummary;
    std::vector<TavrelKVX_DA::SteelSummary> rows;
    // Both calls fill the same row type, so the loop below need not know which source was used,
    // apart from the project name.
    if (summary) m_data->GetSteelSummaryData(rows);
    else m_data->GetSteelSummarySumData(rows);
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const auto& r : rows) {
        records.Append();
        if (summary) SetText(L"Project", AsText(r.Project));
        SetText(L"Type", CPicPrepare::SymbolText(AsText(r.Type)));
        SetText(L"Floor", CPicPrepare::FloorLabel(AsText(r.Floor)));
        SetText(L"Component", AsText(r.Component));
        SetNumber(L"Weight", r.Weight);
        SetNumber(L"Hooping", r.Hooping);
        SetInteger(L"HSort", r.HSort);
        SetInteger(L"VSort", r.VSort);
        records.Post();
    }
}

void CRESteelJointSummary::OnInitialize()
{
    if (!m_report) return;
    SetSymbolFont(L"FieldBox1");
    for (const wchar_t* column : {L"JointType", L"Floor", L"JointCnt", L"TotalSum"}) ShowByTitle(column, L"规格");
    ShowByTitle(L"SubSum", L"小计");
    SetTitleRowHeight();
}

namespace {

// The joint records' fields, through the event's writers.
template <class Joint>
void WriteJoint(const Joint& j, const std::function<void(const CString&, const CString&)>& text,
                const std::function<void(const CString&, long long)>& integer)
{
    // Needs only these member names, so it serves the summary and the contrast joint records
    // alike. The caller opens the record with Append and closes it with Post; the writers passed
    // in are the handler's own setters, so absent fields are skipped here too.
    text(L"Project", AsText(j.Project));
    text(L"Type", CPicPrepare::SymbolText(AsText(j.Type)));
    text(L"Floor", CPicPrepare::FloorLabel(AsText(j.Floor)));
    text(L"JointType", AsText(j.JointType));
    integer(L"JointCnt", j.JointCnt);
    integer(L"HSort", j.HSort);
    integer(L"VSort", j.VSort);
}

}  // namespace

void CRESteelJointSummary::OnFetchRecord()
{
    if (!m_report) return;
    std::vector<TavrelKVX_DA::SteelJointSummary> rows;
    m_data->GetSteelJointSummaryData(rows);
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const auto& r : rows) {
        records.Append();
        WriteJoint(
            r, [this](const CString& f, const CString& t) { SetText(f, t); },
            [this](const CString& f, long long v) { SetInteger(f, v); });
        records.Post();
    }
}

void CRESteelContrast::OnInitialize()
{
    if (!m_report) return;
    SetWidth(L"Weight", m_data->GetRebarColumnWidth());
    SetSymbolFont(L"FieldBox2");
    SetWidth(L"Weight", m_data->GetRebarColumnWidth());
    ShowByTitle(L"Floor", L"规格");
    ShowByTitle(L"Component", L"规格");
    // These captions stand for kinds of rows rather than columns. The answers are kept in members
    // because OnFetchRecord applies them row by row, so this has to run before the fetch.
    m_specRows = m_settings->IsColumnShown(L"规格");
    m_totalRows = m_settings->IsColumnShown(L"总重");
    m_stirrupRows = m_settings->IsColumnShown(L"其中箍筋");
    // With all three row kinds off there is nothing left to filter by, so the weight column itself
    // is tested instead. If its title is blank, the fallback 规格 is known to be off here and the
    // column disappears.
    if (!m_specRows && !m_totalRows && !m_stirrupRows) ShowByTitle(L"Weight", L"规格");
    SetTitleRowHeight();
}

void CRESteelContrast::OnFetchRecord()
{
    if (!m_report) return;
    std::vector<TavrelKVX_DA::SteelContrast> rows;
    m_data->GetSteelContrastData(rows);
    // False when all three kinds are off, and then all rows are written; otherwise the table would
    // come out without a single record.
    const bool filter = m_specRows || m_totalRows || m_stirrupRows;
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const auto& r : rows) {
        if (filter) {
            // Compares the raw Type, before SymbolText converts it. Any type other than the two
            // named ones counts as a specification row. With only 总重 switched on, a 总重 row passes
            // while a 其中箍筋 row and a row for a single bar size are both dropped.
            const bool pass = r.Type == L"总重" ? m_totalRows : r.Type == L"其中箍筋" ? m_stirrupRows : m_specRows;
            // Skipping has to happen before Append, or a dropped row would leave an opened record
            // behind.
            if (!pass) continue;
        }
        records.Append();
        SetText(L"Project", AsText(r.Project));
        SetText(L"Type", CPicPrepare::SymbolText(AsText(r.Type)));
        SetText(L"Floor", CPicPrepare::FloorLabel(AsText(r.Floor)));
        SetText(L"Component", WithoutLeadingLoops(r.Component));
        SetNumber(L"Weight", r.Weight);
        SetInteger(L"HSort", r.HSort);
        SetInteger(L"VSort", r.VSort);
        records.Post();
    }
}

void CRESteelJointContrast::OnInitialize()
{
    if (!m_report) return;
    SetWidth(L"JointCnt", m_data->GetRebarColumnWidth());
    SetSymbolFont(L"FieldBox2");
    SetWidth(L"JointCnt", m_data->GetRebarColumnWidth());
    ShowByTitle(L"JointType", L"规格");
    ShowByTitle(L"Floor", L"规格");
    // Two row kinds here instead of three: subtotals and everything else. As in the weight
    // contrast, the flags are read now and used by OnFetchRecord.
    m_subtotalRows = m_settings->IsColumnShown(L"小计");
    m_specRows = m_settings->IsColumnShown(L"规格");
    if (!m_subtotalRows && !m_specRows) ShowByTitle(L"JointCnt", L"规格");
    SetTitleRowHeight();
}

void CRESteelJointContrast::OnFetchRecord()
{
    if (!m_report) return;
    std::vector<TavrelKVX_DA::SteelJointContrast> rows;
    m_data->GetSteelJointContrastData(rows);
    const bool filter = m_subtotalRows || m_specRows;
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const auto& r : rows) {
        // With 小计 off and 规格 on, a row typed 小计 is skipped and all other rows are written. With
        // both off, filter is false and each row passes.
        if (filter && !(r.Type == L"小计" ? m_subtotalRows : m_specRows)) continue;
        records.Append();
        WriteJoint(
            r, [this](const CString& f, const CString& t) { SetText(f, t); },
            [this](const CString& f, long long v) { SetInteger(f, v); });
        records.Post();
    }
}
