/*
 * Builds a priced comparison grid across projects and computes its row totals from the project
 * values. OnInitialize picks the item, project and sum captions by analysis type, lays out the
 * columns, and keeps the captions, project list, table kind and type in members. OnFetchRecord
 * depends on that state, so it must run after OnInitialize. It writes one record per line and then
 * fills the header and footer of the group with price totals. Columns and values are matched by
 * key, a prefix from the caption table plus the project mark.
 */
#include "Report/REBefore.h"

#include <algorithm>
#include <cmath>

#include "Report/DataTransfer.h"
#include "Report/ReportColumnSetting.h"
#include "ReportEventKit.h"
#include "os/TextCodec.h"

using namespace ReportEventKit;

namespace {

constexpr double kGeneralTextWidth = 2.7;  // a caption without a line break, however long
constexpr double kGeneralByteWidth = 0.21;
constexpr std::uint32_t kGeneralHeadingGrey = 0xEBEBEB;  // RGB 235, 235, 235
constexpr std::uint32_t kFooterBlue = 0xF3E3D7;          // RGB 215, 227, 243

// Keys ending in an underscore are prefixes completed by a project mark. Width 0 hands the caption
// to TextWidth, which gives 2.7 for these captions as none has a line break.
const ColumnCaption kGeneralCaptions[] = {
    {L"序号", L"IndexID", 1.6, kAlignCentre},       {L"项目编号", L"SerialID", 3, kAlignLeft},
    {L"项目名称", L"ItemName", 4.5, kAlignLeft},    {L"项目特征", L"ProjectDesc", 4, kAlignLeft},
    {L"计量单位", L"Unit", 1.3, kAlignCentre},      {L"规格", L"Norm", 2, kAlignLeft},
    {L"数量", L"amount_", 0, kAlignRight},          {L"工程量", L"gcl_", 0, kAlignRight},
    {L"单价(元)", L"dj_", 0, kAlignRight},          {L"综合单价(元)", L"zhdj_", 2.3, kAlignRight},
    {L"合价(元)", L"hj_", 0, kAlignRight},          {L"权重单价(元)", L"total_zhdj", 0, kAlignRight},
    {L"合计总量", L"total_amount", 2, kAlignRight}, {L"合计总价(元)", L"total_price", 2.3, kAlignRight},
};

const ColumnCaption* FindGeneral(const CString& caption) { return FindCaption(kGeneralCaptions, caption); }

// An unlisted caption serves as its own key.
CString GeneralKey(const CString& caption)
{
    const ColumnCaption* c = FindGeneral(caption);
    return c ? CString(c->key) : caption;
}

bool NearlyZero(double v) { return std::fabs(v) < 1e-6; }

// Blanks only values within 1e-6 of zero, so 0.004 shows as 0.00 here but as nothing in
// FormatAmount.
CString GeneralTotalText(double v) { return NearlyZero(v) ? CString() : CString::Formatted(L"%.2f", v); }

}  // namespace

CREBefore::CREBefore() : m_data(GetDataTransfer()), m_settings(GetReportColumnSetting()) {}

// Splits at the first line break only, and the break itself counts as a byte of the second part.
// 综合单价 above (元) gives 8 and 1 + 4 = 5 bytes, so the width is 0.21 * 8 = 1.68.
double CREBefore::TextWidth(const CString& text)
{
    const std::wstring s(text.GetString());
    const size_t br = s.find(L'\n');
    if (br == std::wstring::npos) return kGeneralTextWidth;
    const size_t before = os::text::ToGbk(std::wstring_view(s).substr(0, br)).size();
    const size_t rest = os::text::ToGbk(std::wstring_view(s).substr(br)).size();
    return kGeneralByteWidth * static_cast<double>(std::max(before, rest));
}

// The test is on the rounded text, so 0.004 also becomes blank.
CString CREBefore::FormatAmount(double value)
{
    CString text = CString::Formatted(L"%.2f", value);
    return text == L"0.00" ? CString() : text;
}

// Captions missing from the table, such as project names, are measured by their text.
double CREBefore::ColumnWidth(const CString& caption) const
{
    const ColumnCaption* c = FindGeneral(caption);
    return c && c->width > 0 ? c->width : TextWidth(caption);
}

report::Column CREBefore::AddColumn(const CString& caption, const CString& key, double extra)
{
    const ColumnCaption* c = FindGeneral(caption);
    return ReportEventKit::AddColumn(m_report, caption, key, ColumnWidth(caption) + extra, c ? c->align : kAlignRight,
                                     m_settings->IsColumnShown(caption));
}

void CREBefore::OnInitialize()
{
    if (!m_report) return;
    // The old layout goes before the remaining checks, so every early return below leaves an empty
    // grid.
    m_report.DetailGrid().Columns().RemoveAll();
    m_report.DetailGrid().Recordset().Fields().RemoveAll();
    if (!m_data) return;
    // Both values are kept for OnFetchRecord, which tests these copies and does not ask the data
    // object again.
    m_tableKind = m_data->GetTableKind();
    m_analyseType = m_data->GetAnalyseType();
    if (m_tableKind == kTableNone || m_analyseType == 0) return;

    std::vector<CString> sums;
    // The captions chosen here drive both the layout and the cell writing. A caption added to a
    // case also needs a branch in OnFetchRecord, where unknown item captions receive the unit and
    // unknown project captions the unit price.
    switch (m_analyseType) {
    case kAnalyseZjqd:
        m_baseCaptions = {L"序号", L"项目编号", L"项目名称", L"项目特征", L"计量单位"};
        m_projCaptions = {L"工程量", L"综合单价(元)", L"合价(元)"};
        sums = {L"权重单价(元)", L"合计总量", L"合计总价(元)"};
        break;
    case kAnalyseZjde:
        m_baseCaptions = {L"序号", L"项目编号", L"项目名称", L"计量单位"};
        m_projCaptions = {L"工程量", L"综合单价(元)", L"合价(元)"};
        sums = {L"权重单价(元)", L"合计总量", L"合计总价(元)"};
        break;
    case kAnalyseZjxhl:
        m_baseCaptions = {L"序号", L"项目编号", L"项目名称", L"计量单位", L"规格"};
        m_projCaptions = {L"数量", L"单价(元)", L"合价(元)"};
        sums = {L"权重单价(元)", L"合计总量", L"合计总价(元)"};
        break;
    case kAnalyseTjgcl:
        m_baseCaptions = {L"序号", L"项目名称", L"计量单位", L"规格"};
        m_projCaptions = {L"数量"};
        sums = {L"合计总量"};
        break;
    default:
        // 4 and 5 never come here; 7 and above list their items only.
        m_baseCaptions = {L"序号", L"项目编号", L"项目名称", L"计量单位"};
        m_projCaptions.clear();
        sums = {L"合计总量"};
        break;
    }
    for (const CString& caption : m_baseCaptions) AddColumn(caption, GeneralKey(caption), 0);
    m_data->GetProjectList(m_projects);
    m_single = m_projects.size() == 1;
    // Contrast tables group by caption with a column per project, which puts the same figure of
    // different projects side by side.
    if (m_tableKind == kTableContrast) {
        for (const CString& caption : m_projCaptions) {
            std::vector<CString> keys;
            for (const ProjStruct& p : m_projects) {
                keys.push_back(GeneralKey(caption) + p.ProjMark);
                AddColumn(p.ProjName, keys.back(), 0);
            }
            AddTitleGroup(m_report, GeneralKey(caption), caption, 0.8, m_settings->IsColumnShown(caption), keys);
        }
    } else if (m_tableKind == kTableSummary) {
        double captionsWidth = 0;
        for (const CString& caption : m_projCaptions) captionsWidth += ColumnWidth(caption);
        for (const ProjStruct& p : m_projects) {
            // Width the project name needs beyond its columns, shared evenly. Three captions of
            // 2.7 take 8.1, so a name whose longer part is 45 bytes needs 9.45 and adds 1.35 / 3 =
            // 0.45 to each column.
            const double diff = TextWidth(p.ProjName) - captionsWidth;
            const double extra =
                diff > 0 && !m_projCaptions.empty() ? diff / static_cast<double>(m_projCaptions.size()) : 0;
            std::vector<CString> keys;
            for (const CString& caption : m_projCaptions) {
                keys.push_back(GeneralKey(caption) + p.ProjMark);
                AddColumn(caption, keys.back(), extra);
            }
            AddTitleGroup(m_report, p.ProjMark, p.ProjName, 1.2, true, keys);
        }
    }
    // With a single project the sums would only repeat that project's own columns.
    if (m_tableKind != kTableContrast && m_projects.size() > 1)
        for (const CString& caption : sums) AddColumn(caption, GeneralKey(caption), 0);
    // Looked up once the columns exist. If the field is missing, OnSectionFormat leaves the row
    // colour alone.
    m_serialField = m_report.FieldByName(L"SerialID");
    m_contentRow = m_report.DetailGrid().ContentRow();
    m_report.DetailGrid().TitleRow().SetHeight(1.95);
}

void CREBefore::OnFetchRecord()
{
    if (!m_report || !m_data || m_tableKind == kTableNone || m_analyseType == 0) return;
    m_data->GetRowsAndValues(m_lines, m_values);
    report::Recordset records = m_report.DetailGrid().Recordset();
    for (const TavrelKVX_DA::AnalyseAttr& line : m_lines) {
        records.Append();
        for (const CString& caption : m_baseCaptions) {
            CString text;
            if (caption == L"序号") text = CString::Formatted(L"%d", line.index);
            else if (caption == L"项目编号") text = CString(line.serial.c_str());
            else if (caption == L"项目名称") text = CString(line.name.c_str());
            else if (caption == L"项目特征" || caption == L"规格") text = CString(line.desc.c_str());
            else text = CString(line.unit.c_str());
            SetField(m_report, GeneralKey(caption), text);
        }
        // Heading lines exist only in these two types. They carry a price sum per project but no
        // quantity or unit price.
        const bool heading = (m_analyseType == kAnalyseZjqd || m_analyseType == kAnalyseZjde) &&
                             (line.LineType == 0 || line.LineType == 1);
        // Values are joined to lines by index. A line without an entry keeps just its item
        // columns.
        auto values = m_values.find(line.index);
        if (values != m_values.end()) {
            double quantity = 0, total = 0;
            for (const TavrelKVX_DA::AnalyseValue& v : values->second) {
                const CString mark(v.Mark.c_str());
                if (heading) {
                    SetField(m_report, CString(L"hj_") + mark, FormatAmount(v.SumPrice));
                    total += v.SumPrice;
                    continue;
                }
                for (const CString& caption : m_projCaptions) {
                    const CString key = GeneralKey(caption) + mark;
                    // An absent project gets blank cells and adds nothing to the row totals.
                    if (v.absent) {
                        SetField(m_report, key, CString());
                    } else if (caption == L"数量" || caption == L"工程量") {
                        SetField(m_report, key, FormatAmount(v.Quantities));
                        quantity += v.Quantities;
                    } else if (caption == L"合价(元)") {
                        SetField(m_report, key, FormatAmount(v.SumPrice));
                        total += v.SumPrice;
                    } else {
                        SetField(m_report, key, FormatAmount(v.UnitPrice));
                    }
                }
            }
            if (heading) {
                SetField(m_report, L"total_price", FormatAmount(total));
            } else {
                SetField(m_report, L"total_amount", FormatAmount(quantity));
                if (m_analyseType == kAnalyseZjqd || m_analyseType == kAnalyseZjde || m_analyseType == kAnalyseZjxhl) {
                    // The weighted price is total price over total quantity: 10 for 50 and 30 for
                    // 180 give 230 / 40 = 5.75. A quantity near zero would make the division
                    // meaningless, so 0 is passed and FormatAmount turns it into a blank.
                    SetField(m_report, L"total_zhdj", FormatAmount(NearlyZero(quantity) ? 0 : total / quantity));
                    SetField(m_report, L"total_price", FormatAmount(total));
                }
            }
        }
        records.Post();
    }
    report::Group group = m_report.DetailGrid().Groups().Item(L"Group1");
    if (!group) return;
    // The group rows appear only for the three priced types, and only when there are both lines
    // and projects.
    const bool totals =
        (m_analyseType == kAnalyseZjqd || m_analyseType == kAnalyseZjde || m_analyseType == kAnalyseZjxhl) &&
        !m_lines.empty() && !m_projects.empty();
    group.Footer().SetVisible(totals);
    group.Header().SetVisible(totals);
    if (!totals) return;
    group.Footer().SetBackColor(kFooterBlue);
    WriteTotals(group.Header());
    WriteTotals(group.Footer());
}

// Called for the header and the footer, which therefore show the same figures. Old boxes are
// removed first, or a second run would add to them. The amounts come from the project list and not
// from the rows written above.
void CREBefore::WriteTotals(report::Section section)
{
    report::Controls controls = section.Controls();
    controls.RemoveAll();
    AddBox(controls, L"IndexID", L"合价", kAlignCentre);
    double sum = 0;
    for (const ProjStruct& p : m_projects) {
        AddBox(controls, CString(L"hj_") + p.ProjMark, GeneralTotalText(p.ProjPrice), kAlignRight);
        sum += p.ProjPrice;
    }
    // The grand total needs the total_price column, which OnInitialize adds only for more than one
    // project.
    if (m_tableKind == kTableSummary && m_projects.size() > 1)
        AddBox(controls, L"total_price", GeneralTotalText(sum), kAlignRight);
}

void CREBefore::OnSectionFormat(const report::Object& object)
{
    report::Section section = object.As<report::Section>();
    if (!section || section != m_contentRow || !m_serialField || !m_contentRow) return;
    // A line without a serial number is shown as a heading. The else colour restores white on the
    // section object that all content rows share.
    m_contentRow.SetBackColor(m_serialField.GetAsString().IsEmpty() ? kGeneralHeadingGrey : kWhite);
}
