/*
 * Checks how the chart data layer turns analysis results into ordered, titled and scaled items. A
 * mark such as "1$SLMD" joins a node and a time key with "$"; the key settles both the place in
 * the order and the wording of the title. Static rules are called directly, while the other tests
 * fill the shared instance, through the analyzer's result or its lists, and release it at the end.
 */
#include <gtest/gtest.h>

#include "Analyzer/Analyzer.h"
#include "Report/ChartDataTransfer.h"
#include "ReportTestKit.h"

namespace {

std::vector<std::wstring> Marks(const std::vector<TavrelKVX_DA::ChartItem>& items)
{
    std::vector<std::wstring> marks;
    for (const auto& i : items) marks.push_back(i.mark);
    return marks;
}

const std::vector<CChartDataTransfer::AttrTitle> kAttributes = {{L"CB", L"成本", true, {}},
                                                                {L"ZB", L"中标", false, {}}};

}  // namespace

// Plan comes first, then fact, then the plain model, then the attributes in list order and unknown
// keys last. The suffixed keys carry their time line in any case; an attribute gets one only when
// marks are asked for, with its flag choosing between plan (CB, true) and actual (ZB, false). An
// unknown key yields an empty label, without even the number and name.
TEST(ChartData, TimeOrderAndTitles)
{
    std::vector<TavrelKVX_DA::ChartItem> items;
    for (const wchar_t* mark : {L"1$ZB", L"1$SLMD", L"1$SLMD_Fact", L"1$CB", L"1$SLMD_Plan", L"1$XX"})
        items.push_back(ReportTestKit::ChartItem(mark, L"", 1));
    CChartDataTransfer::SortByTime(items, kAttributes);
    EXPECT_EQ(Marks(items),
              (std::vector<std::wstring>{L"1$SLMD_Plan", L"1$SLMD_Fact", L"1$SLMD", L"1$CB", L"1$ZB", L"1$XX"}));

    const struct {
        const wchar_t* key;
        bool marks;
        const wchar_t* label;
    } labels[] = {
        {L"SLMD_Fact", false, L"01\n主体-模型\n(实际时间)"},
        {L"SLMD_Plan", false, L"01\n主体-模型\n(计划时间)"},
        {L"CB", false, L"01\n主体-成本"},
        {L"CB", true, L"01\n主体-成本\n(计划时间)"},
        {L"ZB", true, L"01\n主体-中标\n(实际时间)"},
        {L"XX", true, L""},
    };
    for (const auto& l : labels)
        EXPECT_EQ(CChartDataTransfer::MakeTimeLabel(l.key, L"主体", L"01", kAttributes, l.marks), l.label)
            << os::text::ToUtf8(l.key);
}

// The data layer's records name the attributes by code, with display words as nick names (the
// built-in "SLMD" first): the analyses' column keys are the codes.
TEST(ChartData, KeysNameAttributesByCodeToo)
{
    // An attribute ranks one past its place in this list, so the second gives 2 and "CB", matched
    // by its nick name, gives 3. An unknown key also gets 3, which means that rank alone does not
    // separate it from the last attribute.
    const std::vector<CChartDataTransfer::AttrTitle> layer = {
        {L"模型", L"模型", true, L"SLMD"}, {L"中标", L"中标", false, L"ZB"}, {L"成本", L"成本", true, L"CB"}};
    const struct {
        const wchar_t* key;
        const wchar_t* label;
        int rank;
    } cases[] = {
        {L"SLMD", L"01\n主体-模型", 0}, {L"CB", L"01\n主体-成本", 3}, {L"中标", L"01\n主体-中标", 2}, {L"JS", L"", 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(CChartDataTransfer::MakeTimeLabel(c.key, L"主体", L"01", layer, false), c.label)
            << os::text::ToUtf8(c.key);
        EXPECT_EQ(CChartDataTransfer::TimeRank(c.key, layer), c.rank) << os::text::ToUtf8(c.key);
    }
}

// A mark without "$" names node 0 and is its own time key: a plan's mark still gets its plan title.
TEST(ChartData, AMarkWithoutItsNodeIsItsWholeTimeKey)
{
    ReportTestKit::OwnUserData user("report-chart-marks");
    TavrelKVX_DA::AnalysisResult result;
    result.analyseType = kAnalyseTjde;
    result.projectValues = {{L"SLMD_Plan", L"", 5, false}, {L"3$SLMD_Fact", L"3", 6, false}};
    // The result is global and has to be set before LoadFromAnalyzer() reads it. It is emptied
    // again at the end so that it does not reach other tests.
    TavrelKVX_DA::SetAnalysisResult(result);
    CChartDataTransfer* chart = CChartDataTransfer::Instance();
    chart->LoadFromAnalyzer(false);
    std::vector<TavrelKVX_DA::ChartItem> items;
    chart->GetProjectInfo(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].mark, L"SLMD_Plan");
    EXPECT_EQ(items[0].title, L"\n-模型\n(计划时间)");
    EXPECT_EQ(items[1].title, L"\n-模型\n(实际时间)");
    TavrelKVX_DA::SetAnalysisResult({});
    CChartDataTransfer::Release();
}

TEST(ChartData, ValuesPerSquareMetre)
{
    // The first area that is not zero and whose mark occurs in the item's mark is used: 1000 / 200
    // = 5 for the first item, not 1000 / 1000 from the catch-all further down.
    const std::vector<TavrelKVX_DA::AreaItem> areas = {{L"1$", L"zero", 0}, {L"1$", L"住宅", 200}, {L"", L"any", 1000}};
    const auto level = CChartDataTransfer::LevelValues(
        {ReportTestKit::ChartItem(L"1$SLMD", L"", 1000), ReportTestKit::ChartItem(L"2$SLMD", L"", 500),
         ReportTestKit::ChartItem(L"1$CB", L"", TavrelKVX_DA::kNoValue)},
        areas);
    ASSERT_EQ(level.size(), 3u);
    EXPECT_EQ(level[0].value, 5);    // the zero area is passed over
    EXPECT_EQ(level[1].value, 0.5);  // the empty mark occurs in every mark
    EXPECT_EQ(level[2].value, 0);    // no value
}

TEST(ChartData, FundSharesAndTable)
{
    // A small share is raised to 0.0003 of the total so that its slice can be seen: 1 of 10000
    // becomes 3, and -0.002 of 100 becomes 0.03. A component or total very close to zero gives 0
    // instead.
    const struct {
        double total, component, share;
    } shares[] = {{100, 0.0005, 0}, {0.0000005, 5, 0}, {10000, 1, 3}, {100, 20, 20}, {100, -0.002, 0.03}};
    for (const auto& s : shares) EXPECT_DOUBLE_EQ(CChartDataTransfer::PieShareValue(s.total, s.component), s.share);

    ReportTestKit::OwnUserData user("report-chart");
    CChartDataTransfer* chart = CChartDataTransfer::Instance();
    std::vector<TavrelKVX_DA::ChartItem> out;
    std::vector<CString> names, columns;
    std::map<int, std::vector<double>> values;
    chart->GetFundShares(out);
    chart->GetFundTable(names, columns, values);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(names.empty());
    TavrelKVX_DA::FundItem a{L"k1", L"住宅楼", 1000, 100, 200, 300, 50, 40, 30};
    TavrelKVX_DA::FundItem b{L"k2", L"商业楼", 500, 50, 100, 150, 25, 20, 15};
    chart->Lists().fundInfo = {a, b};
    chart->GetFundShares(out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].title, L"人工费");
    // Labour is summed over both projects: 100 + 50.
    EXPECT_EQ(out[0].value, 150);
    chart->GetFundTable(names, columns, values);
    EXPECT_EQ(names.back(), L"综合合价");
    EXPECT_EQ(columns, (std::vector<CString>{L"住宅楼", L"商业楼", L"合计（元）"}));
    // Rows 0 to 5 are the components, row 6 the full price, each ending in its sum over the
    // projects.
    EXPECT_EQ(values[6], (std::vector<double>{1000, 500, 1500}));
    chart->GetProjectTotals(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].title, L"商业楼");
    EXPECT_EQ(out[1].value, 500);
    CChartDataTransfer::Release();
}
