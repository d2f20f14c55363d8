/*
 * Copies the analyzer's chart figures into one shared object and shapes them into lists for charts
 * and grids. LoadFromAnalyzer fills the area, row and chapter lists, titles each project value,
 * derives the per-area figures and sorts the projects by time. The fund methods then compute
 * totals, shares and a table from the stored fund list, so they reflect whatever the last load
 * left there. The label, attribute and rank helpers work without the shared object, and
 * CDataTransfer calls them too, which keeps titles and time order the same in reports and charts.
 */
#include "Report/ChartDataTransfer.h"

#include <algorithm>
#include <memory>

#include "Analyzer/Analyzer.h"
#include "Reservoir/IProjMng.h"

namespace {
std::unique_ptr<CChartDataTransfer> g_chart;
}

// Builds the object on first use. Release destroys it, so a pointer kept across Release dangles,
// and the next call here starts with a newly constructed object.
CChartDataTransfer* CChartDataTransfer::Instance()
{
    if (!g_chart) g_chart = std::make_unique<CChartDataTransfer>();
    return g_chart.get();
}

void CChartDataTransfer::Release() { g_chart.reset(); }

// timeMarks affects only labels taken from a project attribute; labels for _Plan and _Fact keys
// carry their time line regardless.
void CChartDataTransfer::LoadFromAnalyzer(bool timeMarks)
{
    TavrelKVX_DA::IChartData* chart = TavrelKVX_DA::GetChartData();
    // Leaving before ClearLists keeps the previous load's figures when there is no chart data to
    // read.
    if (!chart) return;
    ClearLists();
    m_file.analyseType = chart->GetAnalyseType();
    m_file.tableKind = 0;
    const int type = m_file.analyseType;
    // For these three kinds only the type and table kind are set; the lists just emptied by
    // ClearLists stay empty.
    if (type == kAnalyseAzxhl || type == kAnalyseAzAnnex || type == kAnalyseAzShigh) return;
    IProjMng* projects = GetProjMngObj();
    const std::vector<AttrTitle> attributes = LoadAttrTitles();
    chart->GetAreaInfo(m_file.areaInfo);
    chart->GetPerInfo(m_file.perInfo);
    chart->GetChapterInfo(m_file.chapterInfo);
    std::vector<TavrelKVX_DA::ChartValue> values;
    chart->GetProjectValues(values);
    for (const TavrelKVX_DA::ChartValue& v : values) {
        const CString mark(v.mark.c_str());
        // A mark may hold two parts around its first '$': in 12$SLMD the node number is 12 and the
        // time key SLMD. Without a '$' Find gives a negative index, and the branches below each
        // handle that case.
        const int dollar = mark.Find(L'$');
        CString title;
        if (type == kAnalyseZjqd || type == kAnalyseZjde || type == kAnalyseZjxhl) {
            // kAnalyseZjxhl looks up the part before '$', or an empty key if there is no '$'; the
            // other two kinds use the whole mark. If the lookup fails the title stays empty, but
            // the item is still added.
            const CString key = type == kAnalyseZjxhl ? (dollar < 0 ? CString() : mark.Left(dollar)) : mark;
            ZjModelRefRecord found;
            if (projects && projects->FindZjUnitRecord(key, found)) title = found.strProjName;
        } else if (type != 0) {
            UnitModelRefRecord found;
            const int node = dollar < 0 ? 0 : static_cast<int>(std::wcstol(mark.Left(dollar).GetString(), nullptr, 10));
            if (projects) projects->FindSLUnitModel(node, found);
            CString name = found.strModelName;
            // MakeTimeLabel itself puts this word after the name for _Plan and _Fact keys, so
            // leaving it in the name would show it twice.
            name.Replace(L"模型", L"");
            title =
                MakeTimeLabel(dollar < 0 ? mark : mark.Mid(dollar + 1), name, found.strItemName, attributes, timeMarks);
        }
        TavrelKVX_DA::ChartItem item;
        item.mark = v.mark;
        item.title = title.GetString();
        item.value = v.value;
        item.updating = v.updating;
        m_file.project.push_back(item);
    }
    // Needs the finished project items, because it copies their marks, titles and values.
    m_file.levelInfo = LevelValues(m_file.project, m_file.areaInfo);
    SortByTime(m_file.project, attributes);
    if (type == kAnalyseZjqd || type == kAnalyseZjde) chart->GetFundInfo(m_file.fundInfo);
}

void CChartDataTransfer::ClearLists()
{
    m_file.project.clear();
    m_file.perInfo.clear();
    m_file.levelInfo.clear();
    m_file.areaInfo.clear();
    m_file.chapterInfo.clear();
}

void CChartDataTransfer::GetProjectTotals(std::vector<TavrelKVX_DA::ChartItem>& out) const
{
    out.clear();
    for (const TavrelKVX_DA::FundItem& f : m_file.fundInfo) {
        TavrelKVX_DA::ChartItem item;
        item.title = f.projName;
        item.value = f.SumPrice;
        out.push_back(item);
    }
}

// Gives a pie slice a visible minimum of 0.03 % of the total. With a total of 1000000, a component
// of 100 has a ratio of 0.0001 and is raised to 300, while 500 passes unchanged. A component
// within 0.001 of zero gives 0, and so does a total near zero, which also keeps the division below
// from running on zero.
double CChartDataTransfer::PieShareValue(double total, double component)
{
    if ((component > -0.001 && component < 0.001) || (total > -0.000001 && total < 0.000001)) return 0;
    if (component / total < 0.0003) return total * 0.0003;
    return component;
}

// The total is summed from SumPrice and not from the six parts, so the minimum slice size is
// measured against the stated price. Without funds the list comes back empty, with no zero slices.
void CChartDataTransfer::GetFundShares(std::vector<TavrelKVX_DA::ChartItem>& out) const
{
    out.clear();
    if (m_file.fundInfo.empty()) return;
    double total = 0, parts[6] = {0, 0, 0, 0, 0, 0};
    for (const TavrelKVX_DA::FundItem& f : m_file.fundInfo) {
        total += f.SumPrice;
        parts[0] += f.RgfPrice;
        parts[1] += f.ClfPrice;
        parts[2] += f.JxfPrice;
        parts[3] += f.GlfPrice;
        parts[4] += f.LrfPrice;
        parts[5] += f.SjfPrice;
    }
    const wchar_t* titles[] = {L"人工费", L"材料费", L"机械费", L"管理费", L"利润", L"税金"};
    for (int i = 0; i < 6; ++i) {
        TavrelKVX_DA::ChartItem item;
        item.title = titles[i];
        item.value = PieShareValue(total, parts[i]);
        out.push_back(item);
    }
}

// Row n of values belongs to names[n], and position k in a row to columns[k]. Each row has one
// number per project plus a closing sum: two projects with RgfPrice 10 and 20 give values[0] = 10,
// 20, 30. BuildFundGrid relies on this alignment. Without funds all three results are empty.
void CChartDataTransfer::GetFundTable(std::vector<CString>& names, std::vector<CString>& columns,
                                      std::map<int, std::vector<double>>& values) const
{
    names.clear();
    columns.clear();
    values.clear();
    if (m_file.fundInfo.empty()) return;
    names = {L"人工费", L"材料费", L"机械费", L"管理费", L"利润", L"税金", L"综合合价"};
    for (const TavrelKVX_DA::FundItem& f : m_file.fundInfo) columns.emplace_back(f.projName);
    columns.emplace_back(L"合计（元）");
    for (int component = 0; component < 7; ++component) {
        std::vector<double>& row = values[component];
        double sum = 0;
        for (const TavrelKVX_DA::FundItem& f : m_file.fundInfo) {
            // Component 6 falls through to SumPrice as stored; it is not added up from the six
            // components before it.
            const double v = component == 0   ? f.RgfPrice
                             : component == 1 ? f.ClfPrice
                             : component == 2 ? f.JxfPrice
                             : component == 3 ? f.GlfPrice
                             : component == 4 ? f.LrfPrice
                             : component == 5 ? f.SjfPrice
                                              : f.SumPrice;
            row.push_back(v);
            sum += v;
        }
        row.push_back(sum);
    }
}

// Builds a label of two or three lines, the first matching rule deciding. Code A1 and name Tower
// with a _Plan key give A1, then Tower-模型, then (计划时间). Other keys take the title of the first
// attribute that names them, and a key no attribute names gives an empty label.
CString CChartDataTransfer::MakeTimeLabel(const CString& timeKey, const CString& nodeName, const CString& nodeCode,
                                          const std::vector<AttrTitle>& attributes, bool timeMarks)
{
    if (timeKey.Find(L"_Fact") >= 0)
        return CString::Formatted(L"%s\n%s-%s\n%s", nodeCode, nodeName, L"模型", L"(实际时间)");
    if (timeKey.Find(L"_Plan") >= 0)
        return CString::Formatted(L"%s\n%s-%s\n%s", nodeCode, nodeName, L"模型", L"(计划时间)");
    for (const AttrTitle& a : attributes) {
        if (!a.Names(timeKey)) continue;
        CString label = CString::Formatted(L"%s\n%s-%s", nodeCode, nodeName, a.title);
        if (timeMarks) label += a.plan ? L"\n(计划时间)" : L"\n(实际时间)";
        return label;
    }
    return CString();
}

// Null records are skipped, so positions in the result can differ from those in the loaded list;
// TimeRank counts positions in the result. Without a property module every attribute counts as a
// plan time.
std::vector<CChartDataTransfer::AttrTitle> CChartDataTransfer::LoadAttrTitles()
{
    std::vector<AttrNickNameRecord*> names;
    if (IProjMng* projects = GetProjMngObj()) projects->LoadProjAttrNickNames(names);
    std::vector<AttrTitle> attributes;
    IPropertyModule* property = GetPropertyModule();
    for (const AttrNickNameRecord* a : names)
        if (a)
            attributes.push_back(AttrTitle{a->NickName, a->ProjAttrName,
                                           !property || property->FindAttrValue(a->ProjAttr) == 1, a->ProjAttr});
    return attributes;
}

// Smaller ranks come first: _Plan is -2, _Fact is -1, SLMD is 0, and attributes follow from 1 in
// list order, so the order of LoadAttrTitles decides the order of the columns.
int CChartDataTransfer::TimeRank(const std::wstring& key, const std::vector<AttrTitle>& attributes)
{
    if (key.find(L"_Plan") != std::wstring::npos) return -2;
    if (key.find(L"_Fact") != std::wstring::npos) return -1;
    if (key == L"SLMD") return 0;
    for (size_t i = 0; i < attributes.size(); ++i)
        if (attributes[i].Names(CString(key))) return static_cast<int>(i) + 1;
    return static_cast<int>(attributes.size());
}

void CChartDataTransfer::SortByTime(std::vector<TavrelKVX_DA::ChartItem>& items,
                                    const std::vector<AttrTitle>& attributes)
{
    // Ranks by the part after '$' only, so time goes before project: 1$X_Fact, 2$X_Plan, 1$X_Plan
    // become 2$X_Plan, 1$X_Plan, 1$X_Fact. The stable sort keeps items of equal rank in the order
    // they arrived.
    auto order = [&attributes](const TavrelKVX_DA::ChartItem& item) {
        const size_t dollar = item.mark.find(L'$');
        return TimeRank(dollar == std::wstring::npos ? item.mark : item.mark.substr(dollar + 1), attributes);
    };
    std::stable_sort(
        items.begin(), items.end(),
        [&order](const TavrelKVX_DA::ChartItem& a, const TavrelKVX_DA::ChartItem& b) { return order(a) < order(b); });
}

// Returns one item per input item, in the same order. The first usable area whose mark occurs in
// the item's mark divides the value: 500 over an area of 250 gives 2. If none fits, the value is
// 0.
std::vector<TavrelKVX_DA::ChartItem> CChartDataTransfer::LevelValues(const std::vector<TavrelKVX_DA::ChartItem>& items,
                                                                     const std::vector<TavrelKVX_DA::AreaItem>& areas)
{
    std::vector<TavrelKVX_DA::ChartItem> level;
    for (const TavrelKVX_DA::ChartItem& item : items) {
        TavrelKVX_DA::ChartItem per;
        per.mark = item.mark;
        per.title = item.title;
        per.updating = item.updating;
        per.value = 0;
        for (const TavrelKVX_DA::AreaItem& area : areas) {
            // Skipping a zero area avoids dividing by zero, and skipping kNoValue keeps that
            // marker from being scaled into something that looks like a real figure.
            if (item.mark.find(area.mark) == std::wstring::npos || area.area == 0 ||
                item.value == TavrelKVX_DA::kNoValue)
                continue;
            per.value = item.value / area.area;
            break;
        }
        level.push_back(per);
    }
    return level;
}
