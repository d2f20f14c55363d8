/*
 * Lays out and fills a report grid with item rows and one quantity per project, for two reports
 * that differ in item captions, row source and number of decimals. OnInitialize clears the grid
 * and adds columns through Initialise, then OnFetchRecord appends a record per row and lets
 * WriteQuantities fill the project cells. The two phases meet only through field keys, a caption's
 * key plus a project mark, so both sides must build the same string. OnSectionFormat then colours
 * rows from the marker field cached during layout.
 */
#include "Report/REAZReports.h"

#include <algorithm>

#include "Report/DataTransfer.h"
#include "Report/ReportColumnSetting.h"
#include "ReportEventKit.h"
#include "os/TextCodec.h"

namespace {

// A width of 0 means the width is measured from the caption text. Keys here are repeated as
// literals in the fetch code, so a changed key has to change there too.
const ReportEventKit::ColumnCaption kInstallCaptions[] = {
    {L"序号", L"IndexID", 1.6, ReportEventKit::kAlignCentre},
    {L"编号", L"SerialID", 3, ReportEventKit::kAlignLeft},
    {L"名称", L"ItemName", 4.5, ReportEventKit::kAlignLeft},
    {L"项目特征描述", L"ProjectDesc", 4, ReportEventKit::kAlignLeft},
    {L"单位", L"Unit", 1.3, ReportEventKit::kAlignCentre},
    {L"工程量", L"gcl_", 0, ReportEventKit::kAlignRight},
    {L"项目名称", L"ItemName", 4, ReportEventKit::kAlignLeft},
    {L"计算项目", L"CalItem", 4, ReportEventKit::kAlignLeft},
    {L"项目特征", L"Characterist", 4, ReportEventKit::kAlignLeft},
    {L"备注", L"Remark", 4, ReportEventKit::kAlignRight},
    {L"合计总量", L"Total", 2, ReportEventKit::kAlignRight},
};

const ReportEventKit::ColumnCaption* FindInstall(const CString& caption)
{
    return ReportEventKit::FindCaption(kInstallCaptions, caption);
}

constexpr std::uint32_t kInstallGrey = 0xEBEBEB;  // RGB 235, 235, 235

}  // namespace

CREAZBase::CREAZBase() : m_data(GetDataTransfer()), m_settings(GetReportColumnSetting()) {}

// For 工程量 and the project mark 1 this gives gcl_1. An unknown caption contributes nothing, which
// leaves the suffix alone as the key.
CString CREAZBase::KeyOf(const CString& caption, const CString& suffix)
{
    const ReportEventKit::ColumnCaption* c = FindInstall(caption);
    return CString(c ? c->key : L"") + suffix;
}

double CREAZBase::ColumnWidthOf(const CString& caption)
{
    const ReportEventKit::ColumnCaption* c = FindInstall(caption);
    return c && c->width > 0 ? c->width : TextWidthOf(caption);
}

int CREAZBase::ContentAlignOf(const CString& caption)
{
    const ReportEventKit::ColumnCaption* c = FindInstall(caption);
    return c ? c->align : ReportEventKit::kAlignRight;
}

// Text without a line break gets a flat 2, however long it is. Otherwise the longest line counts
// in GBK bytes, two per Chinese character: 工程量 above (元) has lines of 6 and 4 bytes, so the width
// is 0.21 * 6 = 1.26.
double CREAZBase::TextWidthOf(const CString& text)
{
    const std::wstring s(text.GetString());
    if (s.find(L'\n') == std::wstring::npos) return 2;
    size_t longest = 0, start = 0;
    // The test includes s.size() so that text ending in a break still yields its empty last line.
    // After the last line, start becomes size + 1 and the loop ends.
    while (start <= s.size()) {
        size_t end = s.find(L'\n', start);
        if (end == std::wstring::npos) end = s.size();
        longest = std::max(longest, os::text::ToGbk(std::wstring_view(s).substr(start, end - start)).size());
        start = end + 1;
    }
    return 0.21 * static_cast<double>(longest);
}

// The source text marks a line break with a dollar sign.
CString CREAZBase::ExpandLineBreaks(const CString& text)
{
    CString expanded = text;
    expanded.Replace(L"$", L"\r\n");
    return expanded;
}

CString CREAZBase::FormatQuantity(double value) const { return CString::Formatted(L"%.2f", value); }

CString CREAZAnnex::FormatQuantity(double value) const { return CString::Formatted(L"%.0f", value); }

bool CREAZBase::HasReport() const { return m_report && m_data; }

// Columns and recordset fields are separate lists, so both are emptied before a new layout. The
// caller must have checked m_report.
void CREAZBase::ClearColumns()
{
    m_report.DetailGrid().Columns().RemoveAll();
    m_report.DetailGrid().Recordset().Fields().RemoveAll();
}

report::Column CREAZBase::AddColumn(const CString& caption, const CString& key, double extra)
{
    return ReportEventKit::AddColumn(m_report, caption, key, ColumnWidthOf(caption) + extra, ContentAlignOf(caption),
                                     m_settings->IsColumnShown(caption));
}

// Spreads what a project name needs beyond its measure columns evenly over them. With 工程量 alone
// the columns take 2, so a name whose longest line is 20 bytes needs 4.2 and adds 2.2. The result
// is 0 when the name fits or there are no measures.
double CREAZBase::GroupExtraWidth(const CString& text) const
{
    double widths = 0;
    for (const CString& caption : m_measures) widths += ColumnWidthOf(caption);
    const double diff = TextWidthOf(text) - widths;
    return diff > 0 && !m_measures.empty() ? diff / static_cast<double>(m_measures.size()) : 0;
}

// One title group per measure, holding one column per project. The project name serves as the
// column caption, so width and visibility are looked up by that name.
void CREAZBase::BuildGroupsByMeasure()
{
    for (const CString& caption : m_measures) {
        std::vector<CString> keys;
        for (const ProjStruct& p : m_projects) {
            keys.push_back(KeyOf(caption, p.ProjMark));
            AddColumn(p.ProjName, keys.back(), 0);
        }
        ReportEventKit::AddTitleGroup(m_report, KeyOf(caption, CString()), caption, 0.8,
                                      m_settings->IsColumnShown(caption), keys);
    }
}

// The reverse nesting: one group per project, holding the measure columns. The group itself is
// created visible whatever the column settings say.
void CREAZBase::BuildGroupsByProject()
{
    for (const ProjStruct& p : m_projects) {
        const double extra = GroupExtraWidth(p.ProjName);
        std::vector<CString> keys;
        for (const CString& caption : m_measures) {
            keys.push_back(KeyOf(caption, p.ProjMark));
            AddColumn(caption, keys.back(), extra);
        }
        ReportEventKit::AddTitleGroup(m_report, p.ProjMark, p.ProjName, 1.2, true, keys);
    }
}

// Runs after the columns are added, because the marker is looked up by key. OnSectionFormat does
// nothing if either handle is empty.
void CREAZBase::KeepRowMarker()
{
    m_rowMarker = m_report.FieldByName(KeyOf(L"序号", CString()));
    m_contentRow = m_report.DetailGrid().ContentRow();
}

bool CREAZBase::Initialise(const std::vector<CString>& itemCaptions)
{
    if (!HasReport()) return false;
    // Clearing comes before the kind and type checks, so a rejected report shows an empty grid and
    // not the previous columns.
    ClearColumns();
    const int kind = m_data->GetTableKind();
    if (m_data->GetAnalyseType() == 0 || kind == kTableNone) return false;
    for (const CString& caption : itemCaptions) AddColumn(caption, KeyOf(caption, CString()), 0);
    // The project list and the measures must be set before the group builders, which loop over
    // both.
    m_data->GetProjectList(m_projects);
    m_measures = {L"工程量"};
    if (kind == kTableContrast) BuildGroupsByMeasure();
    else if (kind == kTableSummary) BuildGroupsByProject();
    // A contrast table has no total column, and WriteQuantities skips the total under the same
    // condition.
    if (kind != kTableContrast) AddColumn(L"合计总量", KeyOf(L"合计总量", CString()), 0);
    KeepRowMarker();
    return true;
}

// Writes into the current record, so it must be called between Append and Post. The total adds
// unrounded values: two cells of 1.004 print as 1.00 each, while the total 2.008 prints as 2.01.
void CREAZBase::WriteQuantities(const std::vector<TavrelKVX_DA::ProjQ>& quantities)
{
    double total = 0;
    // Tells a row whose projects are all absent, which gets no total, from one whose quantities
    // really add up to zero.
    bool any = false;
    for (const TavrelKVX_DA::ProjQ& q : quantities) {
        const CString key = CString(L"gcl_") + CString(q.Project.c_str());
        if (q.absent) {
            ReportEventKit::SetField(m_report, key, CString());
            continue;
        }
        ReportEventKit::SetField(m_report, key, FormatQuantity(q.Quantities));
        total += q.Quantities;
        any = true;
    }
    if (any && m_data->GetTableKind() != kTableContrast)
        ReportEventKit::SetField(m_report, L"Total", FormatQuantity(total));
}

void CREAZBase::HideGroupRows()
{
    report::Group group = m_report.DetailGrid().Groups().Item(L"Group1");
    if (!group) return;
    group.Footer().SetVisible(false);
    group.Header().SetVisible(false);
}

void CREAZBase::OnSectionFormat(const report::Object& object)
{
    report::Section section = object.As<report::Section>();
    // The event can arrive for other sections, so anything but the cached content row is left
    // alone.
    if (!section || section != m_contentRow || !m_rowMarker || !m_contentRow) return;
    // An empty marker means the row was written with Index 0. White has to be set explicitly,
    // since the same section object serves the other rows and would keep the grey.
    m_contentRow.SetBackColor(m_rowMarker.GetAsString().IsEmpty() ? kInstallGrey : ReportEventKit::kWhite);
}

void CREAZConsumption::OnInitialize()
{
    if (Initialise({L"序号", L"项目名称", L"计算项目", L"项目特征", L"单位"}))
        m_report.DetailGrid().TitleRow().SetHeight(1.95);
}

void CREAZConsumption::OnFetchRecord()
{
    // Repeats the checks of Initialise, whose result is not stored.
    if (!HasReport() || m_data->GetTableKind() == kTableNone || m_data->GetAnalyseType() == 0) return;
    m_data->GetAZConsumptionData(m_rows);
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const auto& row : m_rows) {
        records.Append();
        // Index 0 is stored as empty text, which is what OnSectionFormat tests to grey the row.
        ReportEventKit::SetField(m_report, L"IndexID",
                                 row.Index == 0 ? CString() : CString::Formatted(L"%d", row.Index));
        ReportEventKit::SetField(m_report, L"ItemName", CString(row.ItemName.c_str()));
        ReportEventKit::SetField(m_report, L"CalItem", CString(row.CalItem.c_str()));
        ReportEventKit::SetField(m_report, L"Characterist", ExpandLineBreaks(CString(row.Desc.c_str())));
        ReportEventKit::SetField(m_report, L"Unit", CString(row.Unit.c_str()));
        WriteQuantities(row.projects);
        records.Post();
    }
    HideGroupRows();
}

void CREAZAnnex::OnInitialize() { Initialise({L"序号", L"项目名称", L"项目特征", L"单位"}); }

void CREAZAnnex::OnFetchRecord()
{
    // The same conditions under which Initialise refuses to build columns, so no records are added
    // to a grid without them.
    if (!HasReport() || m_data->GetTableKind() == kTableNone || m_data->GetAnalyseType() == 0) return;
    m_data->GetAZAnnexData(m_rows);
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const auto& row : m_rows) {
        records.Append();
        ReportEventKit::SetField(m_report, L"IndexID",
                                 row.Index == 0 ? CString() : CString::Formatted(L"%d", row.Index));
        ReportEventKit::SetField(m_report, L"ItemName", CString(row.ItemName.c_str()));
        ReportEventKit::SetField(m_report, L"Characterist", ExpandLineBreaks(CString(row.Desc.c_str())));
        ReportEventKit::SetField(m_report, L"Unit", CString(row.Unit.c_str()));
        WriteQuantities(row.projects);
        records.Post();
    }
    HideGroupRows();
}
