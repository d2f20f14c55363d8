/*
 * Builds and fills a priced item grid for eight analysis types, taking row totals ready-made from
 * the data and summing only the project prices for the group rows. OnInitialize clears the grid,
 * checks the request with Guard, then stores the captions and projects and creates the columns.
 * OnFetchRecord needs those stored captions and projects, looks its fields up by the same keys,
 * and writes one record per line. Amounts may carry a no-value marker, which is kept apart from
 * zero and shown as blank.
 */
#include "Report/RECommonQDDE.h"

#include <algorithm>
#include <map>

#include "Report/DataTransfer.h"
#include "Report/ReportColumnSetting.h"
#include "ReportEventKit.h"
#include "os/TextCodec.h"

namespace {

using namespace ReportEventKit;

constexpr double kCharWidth = 0.27;
constexpr std::uint32_t kHeadingGrey = 0xEDEDED;  // RGB 237, 237, 237

// Every width here is positive, so only captions outside the table are measured. The STR_ keys are
// also written as literals in OnFetchRecord and WriteTotals.
const ColumnCaption kCaptions[] = {
    {L"序号", L"STR_INDEX", 1.6, kAlignCentre},       {L"项目编号", L"STR_SERIAL", 3, kAlignLeft},
    {L"项目名称", L"STR_NAME", 4.5, kAlignLeft},      {L"项目特征", L"STR_DESC", 4, kAlignLeft},
    {L"计量单位", L"STR_UNIT", 1, kAlignCentre},      {L"工程量", L"STR_GCL", 2.6, kAlignRight},
    {L"综合单价(元)", L"STR_ZHDJ", 2.6, kAlignRight}, {L"合价(元)", L"STR_HJ", 2.6, kAlignRight},
    {L"权重单价(元)", L"STR_QZDJ", 2.6, kAlignRight}, {L"合计总量", L"STR_HJZL", 2.6, kAlignRight},
    {L"合计总价(元)", L"STR_HJZJ", 2.6, kAlignRight},
};

const ColumnCaption* Find(const CString& caption) { return FindCaption(kCaptions, caption); }

CString KeyOf(const CString& caption)
{
    const ColumnCaption* c = Find(caption);
    return c ? CString(c->key) : caption;
}

// Depends on the line type alone; the analysis type plays no part.
bool IsHeading(const TavrelKVX_DA::AnalyseAttr& line) { return line.LineType == 0 || line.LineType == 1; }

// Anything at or below the marker counts as having no value.
bool HasValue(double v) { return v > TavrelKVX_DA::kNoValue; }

}  // namespace

CRECommonQDDE::CRECommonQDDE() : m_data(GetDataTransfer()), m_settings(GetReportColumnSetting()) {}

// Text on one line counts characters, while text with breaks counts the GBK bytes of its longest
// line. So 综合单价 alone is 4 * 0.27 = 1.08, but 综合单价 above (元) is 8 * 0.27 = 2.16.
double CRECommonQDDE::TextWidth(const CString& text)
{
    const std::wstring s(text.GetString());
    if (s.find(L'\n') == std::wstring::npos) return kCharWidth * static_cast<double>(s.size());
    size_t longest = 0;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(L'\n', start);
        if (end == std::wstring::npos) end = s.size();
        longest = std::max(longest, os::text::ToGbk(std::wstring_view(s).substr(start, end - start)).size());
        start = end + 1;
    }
    return kCharWidth * static_cast<double>(longest);
}

// Blank for a missing amount and also for one that rounds to 0.00.
CString CRECommonQDDE::FormatAmount(double value)
{
    if (!HasValue(value)) return CString();
    CString text = CString::Formatted(L"%.2f", value);
    return text == L"0.00" ? CString() : text;
}

// Besides checking, this refreshes m_tableKind, so callers must pass through it before they read
// that member. An analysis type not listed here gets neither columns nor records.
bool CRECommonQDDE::Guard()
{
    if (!m_data) return false;
    m_tableKind = m_data->GetTableKind();
    if (m_tableKind == kTableNone) return false;
    switch (m_data->GetAnalyseType()) {
    case kAnalyseZjqd:
    case kAnalyseZjde:
    case kAnalyseTjqd:
    case kAnalyseTjde:
    case kAnalyseGjqd:
    case kAnalyseGjde:
    case kAnalyseAzqd:
    case kAnalyseAzde: return true;
    default: return false;
    }
}

double CRECommonQDDE::ColumnWidth(const CString& caption) const
{
    const ColumnCaption* c = Find(caption);
    return c ? c->width : TextWidth(caption);
}

report::Column CRECommonQDDE::AddColumn(const CString& caption, const CString& key, double extra)
{
    const ColumnCaption* c = Find(caption);
    // These two columns are created but hidden whatever the settings say, so their fields can
    // still be filled.
    const bool hiddenAlways = caption == L"合计总量" || caption == L"合计总价(元)";
    return ReportEventKit::AddColumn(m_report, caption, key, ColumnWidth(caption) + extra, c ? c->align : kAlignRight,
                                     !hiddenAlways && m_settings->IsColumnShown(caption));
}

void CRECommonQDDE::OnInitialize()
{
    if (!m_report) return;
    // Done before Guard, so a rejected request leaves an empty grid in place of the old one.
    if (m_data) {
        m_report.DetailGrid().Columns().RemoveAll();
        m_report.DetailGrid().Recordset().Fields().RemoveAll();
    }
    if (!Guard()) return;
    m_data->GetProjectList(m_projects);
    m_single = m_projects.size() == 1;
    if (m_projects.empty()) return;

    const int type = m_data->GetAnalyseType();
    m_baseCaptions = {L"序号", L"项目编号", L"项目名称"};
    // Only these four types have the 项目特征 column, placed before the unit.
    if (type == kAnalyseZjqd || type == kAnalyseTjqd || type == kAnalyseGjqd || type == kAnalyseAzqd)
        m_baseCaptions.push_back(L"项目特征");
    m_baseCaptions.push_back(L"计量单位");
    m_projCaptions = {L"工程量", L"综合单价(元)", L"合价(元)"};
    // Emptied first because the member keeps the captions of an earlier run, and the next lines
    // fill it only for a summary of several projects.
    m_sumCaptions.clear();
    if (m_tableKind == kTableSummary && m_projects.size() > 1)
        m_sumCaptions = {L"权重单价(元)", L"合计总量", L"合计总价(元)"};

    for (const CString& caption : m_baseCaptions) AddColumn(caption, KeyOf(caption), 0);
    report::DetailGrid grid = m_report.DetailGrid();
    // A single project is laid out by project even in a contrast table, as there is nothing to set
    // beside it.
    if (m_single || m_tableKind == kTableSummary) {
        double captionsWidth = 0;
        for (const CString& caption : m_projCaptions) captionsWidth += ColumnWidth(caption);
        for (const ProjStruct& p : m_projects) {
            // The three captions take 3 * 2.6 = 7.8. A name of 32 characters on one line needs
            // 8.64, so each column grows by 0.84 / 3 = 0.28.
            const double diff = TextWidth(p.ProjName) - captionsWidth;
            const double extra = diff > 0 ? diff / static_cast<double>(m_projCaptions.size()) : 0;
            std::vector<CString> keys;
            for (const CString& caption : m_projCaptions) {
                keys.push_back(KeyOf(caption) + p.ProjMark);
                AddColumn(caption, keys.back(), extra);
            }
            AddTitleGroup(m_report, p.ProjMark, p.ProjName, 1.2, true, keys);
        }
    } else if (m_tableKind == kTableContrast) {
        for (const CString& caption : m_projCaptions) {
            std::vector<CString> keys;
            for (const ProjStruct& p : m_projects) {
                keys.push_back(KeyOf(caption) + p.ProjMark);
                AddColumn(p.ProjName, keys.back(), 0);
            }
            AddTitleGroup(m_report, KeyOf(caption), caption, 0.8, m_settings->IsColumnShown(caption), keys);
        }
    }
    for (const CString& caption : m_sumCaptions) AddColumn(caption, KeyOf(caption), 0);
    m_serialField = m_report.FieldByName(L"STR_SERIAL");
    m_contentRow = grid.ContentRow();
    grid.TitleRow().SetHeight(1.95);
}

void CRECommonQDDE::OnFetchRecord()
{
    // Guard runs again because the data object is asked afresh here.
    if (!m_report || !Guard()) return;
    m_data->GetRowsAndValues(m_lines, m_values);
    // Without lines or values nothing is appended and the group rows are left as they were.
    if (m_lines.empty() || m_values.empty()) return;
    // The fields are looked up once per run, not once per line: a missing one stays empty and
    // takes nothing.
    auto field = [this](const CString& key) { return m_report.FieldByName(key); };
    auto set = [](report::Field& f, const CString& text) {
        if (f) f.SetAsString(text);
    };
    // Runs parallel to m_baseCaptions, so index i means the same column in both.
    std::vector<report::Field> base;
    for (const CString& caption : m_baseCaptions) base.push_back(field(KeyOf(caption)));
    struct ProjectFields {
        report::Field gcl, zhdj, hj;
    };
    std::map<std::wstring, ProjectFields> projectFields;
    // Finds the three fields of a project the first time its mark turns up and reuses them for
    // later lines. The returned reference stays valid because a std::map does not move its entries
    // on insertion.
    auto fieldsOf = [&](const std::wstring& mark) -> ProjectFields& {
        auto it = projectFields.find(mark);
        if (it != projectFields.end()) return it->second;
        const CString m(mark.c_str());
        return projectFields[mark] = ProjectFields{field(CString(L"STR_GCL") + m), field(CString(L"STR_ZHDJ") + m),
                                                   field(CString(L"STR_HJ") + m)};
    };
    // In layouts without sum columns these lookups may find nothing, and set skips an empty field.
    report::Field qzdj = field(L"STR_QZDJ"), hjzj = field(L"STR_HJZJ"), hjzl = field(L"STR_HJZL");
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const TavrelKVX_DA::AnalyseAttr& line : m_lines) {
        records.Append();
        for (size_t i = 0; i < m_baseCaptions.size(); ++i) {
            const CString& caption = m_baseCaptions[i];
            CString text;
            if (caption == L"序号") text = CString::Formatted(L"%d", line.index);
            else if (caption == L"项目编号") text = CString(line.serial.c_str());
            else if (caption == L"项目名称") text = CString(line.name.c_str());
            else if (caption == L"项目特征") text = CString(line.desc.c_str());
            else text = CString(line.unit.c_str());
            set(base[i], text);
        }
        const bool heading = IsHeading(line);
        auto values = m_values.find(line.index);
        if (values != m_values.end()) {
            for (const TavrelKVX_DA::AnalyseValue& v : values->second) {
                ProjectFields& f = fieldsOf(v.Mark);
                // Absence is tested before the heading case, so an absent project is blank on
                // heading lines too.
                if (v.absent) {
                    set(f.gcl, CString());
                    set(f.zhdj, CString());
                    set(f.hj, CString());
                } else if (heading) {
                    set(f.hj, FormatAmount(v.SumPrice));
                } else {
                    set(f.gcl, FormatAmount(v.Quantities));
                    set(f.zhdj, FormatAmount(v.UnitPrice));
                    set(f.hj, FormatAmount(v.SumPrice));
                }
            }
        }
        // Stands outside the value lookup, so a line with no project values still gets its own
        // totals. Headings receive the total price alone.
        if (heading) {
            set(hjzj, FormatAmount(line.TotalPrice));
        } else {
            set(qzdj, FormatAmount(line.weight));
            set(hjzj, FormatAmount(line.TotalPrice));
            set(hjzl, FormatAmount(line.TotalAmount));
        }
        records.Post();
    }
    report::Group group = m_report.DetailGrid().Groups().Item(L"Group1");
    if (!group) return;
    WriteTotals(group.Header());
    WriteTotals(group.Footer());
}

void CRECommonQDDE::WriteTotals(report::Section section)
{
    // The whole row follows the setting stored under 合价, which is a different caption from the
    // column's 合价(元).
    section.SetVisible(m_settings->IsColumnShown(L"合价"));
    section.SetBackColor(kHeadingGrey);
    report::Controls controls = section.Controls();
    controls.RemoveAll();
    auto box = [&controls](const CString& column, const CString& text, int align) {
        AddBox(controls, column, text, align);
    };
    box(L"STR_INDEX", L"合价", kAlignCentre);
    double sum = 0;
    for (const ProjStruct& p : m_projects) {
        box(CString(L"STR_HJ") + p.ProjMark, FormatAmount(p.ProjPrice), kAlignRight);
        // Keeps a sum of nothing apart from a sum of zero. With prices none, 120, none the sum
        // goes from 0 to the marker, is replaced by 120, and then stays 120. If no project has a
        // price it ends as the marker and the total box below is left out.
        if (HasValue(p.ProjPrice)) sum = HasValue(sum) ? sum + p.ProjPrice : p.ProjPrice;
        else if (sum > -1e-6 && sum < 1e-6) sum = TavrelKVX_DA::kNoValue;
    }
    if (m_tableKind == kTableSummary && m_projects.size() > 1 && HasValue(sum))
        box(L"STR_HJZJ", FormatAmount(sum), kAlignRight);
}

void CRECommonQDDE::OnSectionFormat(const report::Object& object)
{
    report::Section section = object.As<report::Section>();
    if (!section || section != m_contentRow || !m_serialField || !m_contentRow) return;
    // Lines without a serial number get the same grey as the totals rows. White is set for the
    // others because one section object stands for all content rows.
    m_contentRow.SetBackColor(m_serialField.GetAsString().IsEmpty() ? kHeadingGrey : kWhite);
}
