/*
 * Builds a priced detail table at run time for two analysis types of the fund table, with no
 * columns taken from the layout. OnInitialize clears the grid, loads lines and funds, and creates
 * the columns; m_columns then serves as the map from caption to field that the later writes go
 * through. OnFetchRecord joins each line with its fund by index and fills the totals in the
 * group's header and footer. OnSectionFormat shades rows while they are laid out, using the field
 * and row handles that OnInitialize stored.
 */
#include "Report/REZJDetail.h"

#include "Report/DataTransfer.h"
#include "Report/ReportColumnSetting.h"
#include "ReportEventKit.h"

namespace {

constexpr std::uint32_t kDetailGrey = 0xEBEBEB;  // RGB 235: a line without item code
constexpr std::uint32_t kTotalsGrey = 0xEDEDED;  // RGB 237: the totals rows
const wchar_t* const kComponents[] = {L"人工费", L"材料费", L"机械费", L"管理费", L"利润", L"税金"};

CString Amount(double v) { return CString::Formatted(L"%.2f", v); }

}  // namespace

CREZJDetail::CREZJDetail() : m_data(GetDataTransfer()), m_settings(GetReportColumnSetting()) {}

// Tested by both OnInitialize and OnFetchRecord, so that for any other table kind or analysis type
// the handler adds neither columns nor records.
bool CREZJDetail::Guard() const
{
    if (!m_data || m_data->GetTableKind() != kTableFund) return false;
    return m_data->GetAnalyseType() == kAnalyseZjqd || m_data->GetAnalyseType() == kAnalyseZjde;
}

// Gives an empty name for a caption not in m_columns, which is the case for 项目特征 when the analysis
// type is not kAnalyseZjqd.
CString CREZJDetail::FieldOf(const CString& title) const
{
    for (const ZJDetailColumn& c : m_columns)
        if (c.title == title) return c.field;
    return CString();
}

void CREZJDetail::Write(const CString& title, const CString& text)
{
    ReportEventKit::SetField(m_report, FieldOf(title), text);
}

void CREZJDetail::OnInitialize()
{
    if (!m_report) return;
    // Columns and fields are cleared before any early return, so a rerun neither doubles them nor
    // leaves those of an earlier table standing.
    m_report.DetailGrid().Columns().RemoveAll();
    m_report.DetailGrid().Recordset().Fields().RemoveAll();
    if (!Guard()) return;
    m_data->GetRowList(m_lines);
    if (m_lines.empty()) return;
    m_data->GetRowFund(m_funds);
    using namespace ReportEventKit;
    m_columns = {{L"序号", L"IndexID", 1.6, kAlignCentre},
                 {L"项目编号", L"SerialID", 3, kAlignLeft},
                 {L"项目名称", L"ItemName", 4.5, kAlignLeft}};
    // Pushed between the fixed head and the rest because the order of m_columns is the order in
    // which the columns are added. The table has 14 columns with it and 13 without.
    if (m_data->GetAnalyseType() == kAnalyseZjqd) m_columns.push_back({L"项目特征", L"ProjectDesc", 4, kAlignLeft});
    const std::vector<ZJDetailColumn> rest = {
        {L"计量单位", L"Unit", 1, kAlignCentre},      {L"工程量", L"GCL", 2, kAlignRight},
        {L"权重单价(元)", L"QzDj", 2.3, kAlignRight}, {L"合价(元)", L"Hj", 2.2, kAlignRight},
        {L"人工费", L"RGF", 2.2, kAlignRight},        {L"材料费", L"CLF", 2.2, kAlignRight},
        {L"机械费", L"JXF", 2.2, kAlignRight},        {L"管理费", L"GLF", 2.2, kAlignRight},
        {L"利润", L"LRF", 2.2, kAlignRight},          {L"税金", L"SJF", 2.2, kAlignRight}};
    m_columns.insert(m_columns.end(), rest.begin(), rest.end());
    // Hidden columns are added too, with their visibility off, so later writes by caption still
    // find a field name.
    for (const ZJDetailColumn& c : m_columns)
        AddColumn(m_report, c.title, c.field, c.width, c.align, m_settings->IsColumnShown(c.title));
    std::vector<CString> shown;
    report::Columns columns = m_report.DetailGrid().Columns();
    for (const wchar_t* title : kComponents) {
        // Visibility is read back from the grid, so the group covers just those components that
        // were really created and are showing.
        report::Column column = columns.Item(FieldOf(title));
        if (column && column.GetVisible() != 0) shown.push_back(FieldOf(title));
    }
    // Without this test, hiding all six components would leave a 其中 heading with no column under
    // it.
    if (!shown.empty()) {
        report::TitleGroup group = m_report.DetailGrid().AddTitleGroup(L"qz", L"其中");
        if (group) {
            group.SetTextAlign(kAlignCentre);
            group.SetWordWrap(true);
            for (const CString& field : shown) group.EncloseColumn(field);
        }
    }
    // Fetched only now because the fields were removed at the top; a handle taken earlier would
    // not belong to the rebuilt column.
    m_codeField = m_report.FieldByName(FieldOf(L"项目编号"));
    m_contentRow = m_report.DetailGrid().ContentRow();
}

void CREZJDetail::OnFetchRecord()
{
    if (!m_report || !Guard() || m_lines.empty()) return;
    const bool withDesc = m_data->GetAnalyseType() == kAnalyseZjqd;
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const TavrelKVX_DA::AnalyseAttr& line : m_lines) {
        records.Append();
        // A zero precision makes printf-style formatting give no characters for 0, so index 7
        // prints as 7 while index 0 leaves the cell blank.
        Write(L"序号", CString::Formatted(L"%.d", line.index));
        Write(L"项目编号", CString(line.serial.c_str()));
        Write(L"项目名称", CString(line.name.c_str()));
        if (withDesc) Write(L"项目特征", CString(line.desc.c_str()));
        Write(L"计量单位", CString(line.unit.c_str()));
        // Funds are keyed by the line's index. A line without an entry keeps its descriptive cells
        // and gets no amounts, rather than zeros.
        auto fund = m_funds.find(line.index);
        if (fund != m_funds.end()) {
            const TavrelKVX_DA::AnalyseLineFund& f = fund->second;
            // Line types 0 and 1 show their total and components but no quantity or unit price.
            if (line.LineType != 0 && line.LineType != 1) {
                Write(L"工程量", Amount(f.Quantities));
                Write(L"权重单价(元)", Amount(f.UnitPrice));
            }
            Write(L"合价(元)", Amount(f.SumPrice));
            Write(L"人工费", Amount(f.RgfPrice));
            Write(L"材料费", Amount(f.ClfPrice));
            Write(L"机械费", Amount(f.JxfPrice));
            Write(L"管理费", Amount(f.GlfPrice));
            Write(L"利润", Amount(f.LrfPrice));
            Write(L"税金", Amount(f.SjfPrice));
        }
        records.Post();
    }
    report::Group group = m_report.DetailGrid().Groups().Item(L"Group1");
    if (!group) return;
    WriteTotals(group.Footer());
    WriteTotals(group.Header());
}

void CREZJDetail::WriteTotals(report::Section section)
{
    using namespace ReportEventKit;
    // The bare caption 合价 is in none of the catalogue's column lists, which use 合价(元). The answer
    // therefore comes from the price right: without it the totals rows are hidden.
    section.SetVisible(m_settings->IsColumnShown(L"合价"));
    section.SetBackColor(kTotalsGrey);
    report::Controls controls = section.Controls();
    // Old boxes go first; otherwise each further fetch would stack another set on top of them.
    controls.RemoveAll();
    TavrelKVX_DA::UnitProjFund total;
    m_data->GetFundTotal(total);
    AddBox(controls, FieldOf(L"序号"), L"合价", kAlignCentre);
    const std::pair<const wchar_t*, double> values[] = {{L"合价(元)", total.SumPrice}, {L"人工费", total.RgfPrice},
                                                        {L"材料费", total.ClfPrice},   {L"机械费", total.JxfPrice},
                                                        {L"管理费", total.GlfPrice},   {L"利润", total.LrfPrice},
                                                        {L"税金", total.SjfPrice}};
    // Each box is tied to its column through the field name. Quantity and unit price have no total
    // and get no box.
    for (const auto& [title, value] : values) AddBox(controls, FieldOf(title), Amount(value), kAlignRight);
}

// Acts on the content row alone. The colour belongs to the one row object shared by all records,
// so white has to be set back explicitly; otherwise the grey of a line without a code would carry
// over to the following lines.
void CREZJDetail::OnSectionFormat(const report::Object& object)
{
    report::Section section = object.As<report::Section>();
    if (!section || section != m_contentRow || !m_codeField || !m_contentRow) return;
    m_contentRow.SetBackColor(m_codeField.GetAsString().IsEmpty() ? kDetailGrey : ReportEventKit::kWhite);
}
