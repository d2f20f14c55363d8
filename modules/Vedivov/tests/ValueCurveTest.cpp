#include <gtest/gtest.h>

#include "Vedivov/ValueCurve.h"
#include "VedivovStandIns.h"

using namespace KVX_VEDIVOV;

namespace {

StCostInfo Cost(const wchar_t* attr, int kind, double amount, int year, int month)
{
    StCostInfo c;
    c.attr = attr;
    c.timeType = kind;
    c.amount = amount;
    c.year = year;
    c.month = month;
    return c;
}

CString Text(const COleDateTime& d) { return d.Format(L"%Y-%m-%d"); }

}  // namespace

// The twelve-period block holding the current time, clipped to the period, and its intervals.
TEST(ValueCurveWindow, BlocksAndIntervals)
{
    struct Case {
        int grouping;
        COleDateTime current;
        const wchar_t* begin;
        const wchar_t* end;
        size_t intervals;
        const wchar_t* firstEnd;
    } cases[] = {
        {kCurveByMonth, Day(2013, 3, 15), L"2013-03-15", L"2014-02-28", 12, L"2013-03-31"},
        {kCurveByMonth, Day(2014, 2, 28), L"2013-03-15", L"2014-02-28", 12, L"2013-03-31"},
        {kCurveByMonth, Day(2014, 3, 1), L"2014-03-01", L"2014-10-10", 8, L"2014-03-31"},
        {kCurveByQuarter, Day(2014, 9, 1), L"2013-03-15", L"2014-10-10", 8, L"2013-03-31"},
        {kCurveByYear, Day(2014, 9, 1), L"2013-03-15", L"2014-10-10", 2, L"2013-12-31"},
    };
    for (const Case& c : cases) {
        COleDateTime begin, end;
        CurveWindow(c.grouping, Day(2013, 3, 15), Day(2014, 10, 10), c.current, begin, end);
        EXPECT_EQ(Text(begin), c.begin) << c.grouping << " " << Text(c.current);
        EXPECT_EQ(Text(end), c.end) << c.grouping << " " << Text(c.current);
        const auto intervals = CurveIntervals(c.grouping, begin, end);
        ASSERT_EQ(intervals.size(), c.intervals);
        EXPECT_EQ(Text(intervals.front().begin), c.begin);
        EXPECT_EQ(Text(intervals.front().end), c.firstEnd);
        EXPECT_EQ(Text(intervals.back().end), c.end);
    }
    // The day before a window of 15 March is the end of February; labels before the period are empty.
    COleDateTime before;
    ASSERT_TRUE(
        DayBeforeWindow(kCurveByMonth, CurveIntervals(kCurveByMonth, Day(2013, 3, 15), Day(2014, 2, 28)), before));
    EXPECT_EQ(Text(before), L"2013-02-28");
    EXPECT_EQ(CurveLabel(kCurveByMonth, before, Day(2013, 3, 15)), L"");
    EXPECT_EQ(CurveLabel(kCurveByQuarter, Day(2013, 6, 30), Day(2013, 3, 15)), L"2013-2");
    EXPECT_EQ(CurveLabel(kCurveByYear, Day(2013, 12, 31), Day(2013, 3, 15)), L"2013");
    EXPECT_FALSE(DayBeforeWindow(kCurveByMonth, {}, before));
}

TEST(ValueCurveNumber, ThousandsSeparators)
{
    const std::pair<double, const wchar_t*> cases[] = {
        {1234567.891 / 10000, L"123.46"}, {12345678.9 / 10000, L"1,234.57"}, {0, L"0.00"},
        {-1234567.0, L"-1,234,567.00"},   {-123456.0, L"-123,456.00"},       {999999.999, L"1,000,000.00"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CurveNumber(value), text) << value;
}

// A series that starts after the window begin has no point at x = 0 nor before its first month;
// cumulative values are in ten thousand yuan.
TEST(ValueCurvePoints, LateSeriesAndCumulativeValues)
{
    const auto intervals = CurveIntervals(kCurveByMonth, Day(2013, 3, 15), Day(2014, 2, 28));
    const std::vector<StCostInfo> late{Cost(L"a", 1, 10000, 2013, 5), Cost(L"a", 1, 30000, 2013, 7)};
    auto points = CurvePoints(kCurveByMonth, late, intervals);
    ASSERT_EQ(points.size(), 3u);  // May to July 2013, the months the series spans
    EXPECT_EQ(points.front(), std::make_pair(3.0, 1.0));
    EXPECT_EQ(points[1], std::make_pair(4.0, 1.0));
    EXPECT_EQ(points[2], std::make_pair(5.0, 4.0));
    const std::vector<StCostInfo> early{Cost(L"a", 2, 20000, 2013, 2), Cost(L"a", 2, 5000, 2013, 3)};
    points = CurvePoints(kCurveByMonth, early, intervals);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[0], std::make_pair(0.0, 2.0));
    EXPECT_EQ(points[1], std::make_pair(1.0, 2.5));
}

TEST(ValueCurveText, CurrentAndCumulative)
{
    const std::vector<CString> keys{L"a_P", L"b_F"};
    CostSeriesMap series;
    series[L"a_P"] = {Cost(L"a", 1, 10000, 2024, 3), Cost(L"a", 1, 20000, 2024, 4), Cost(L"a", 1, 40000, 2024, 5)};
    series[L"b_F"] = {Cost(L"b", 2, 15000, 2024, 3)};
    const std::vector<CString> names{L"A(计划)", L"B(实际)"};
    EXPECT_EQ(CurveText(keys, series, names, Day(2024, 4, 10)),
              L"当前值：\r\nA(计划) :2.00\r\nB(实际) :0.00\r\n\r\n累计值：\r\nA(计划) :3.00\r\nB(实际) :1.50\r\n");
    EXPECT_EQ(CurveZeroText(names),
              L"当前值：\r\nA(计划): 0.00\r\nB(实际): 0.00\r\n\r\n累计值: \r\nA(计划): 0.00\r\nB(实际): 0.00\r\n");
}

TEST(ValueCurveData, KeysOrderAndNormFallback)
{
    DataStandIn data;
    std::vector<CString> keys;
    CostSeriesMap series;
    EXPECT_FALSE(GetCostSeries(&data, 1, L"", keys, series));
    data.deCosts = {Cost(L"x", 2, 1, 2024, 3), Cost(L"y", 1, 1, 2024, 3), Cost(L"x", 1, 1, 2024, 3),
                    Cost(L"x", 2, 2, 2024, 4)};
    ASSERT_TRUE(GetCostSeries(&data, 1, L"", keys, series));
    EXPECT_EQ(keys, (std::vector<CString>{L"x_F", L"y_P", L"x_P"}));
    EXPECT_EQ(series[L"x_F"].size(), 2u);
    OrderSeriesKeys({L"y", L"z", L"x"}, keys);
    EXPECT_EQ(keys, (std::vector<CString>{L"y_P", L"x_F", L"x_P"}));
    // A key that matches no attribute keeps the delivered order.
    std::vector<CString> partial{L"q_P", L"y_P"};
    OrderSeriesKeys({L"y", L"x"}, partial);
    EXPECT_EQ(partial, (std::vector<CString>{L"q_P", L"y_P"}));
}

namespace {

class ValueCurveDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetVedivovEnv().data = [this] { return &data; };
        data.period.planStart = Day(2013, 3, 15);
        data.period.planEnd = Day(2014, 10, 10);
        data.qdCosts = {Cost(L"直接费", 1, 10000, 2013, 3), Cost(L"直接费", 2, 20000, 2013, 4),
                        Cost(L"直接费", 1, 30000, 2013, 5), Cost(L"直接费", 1, 50000, 2014, 4)};
        dlg.Chart().MoveWindow({0, 0, 500, 250});
        dlg.Init(1, L"", 2);
    }
    void TearDown() override { ResetVedivovEnv(); }

    DataStandIn data;
    CValueCurveBar dlg{50002};
};

}  // namespace

TEST_F(ValueCurveDlgTest, SeriesOfTheTimeTypeAndTheText)
{
    chart::Chart& c = dlg.Chart().GetChart();
    ASSERT_EQ(c.GetSeriesCount(), 2);
    EXPECT_EQ(c.GetSeries(0).name, "直接费(计划)");
    EXPECT_EQ(c.GetSeries(0).dash, chart::kDashDashDot);
    EXPECT_EQ(c.GetSeries(1).name, "直接费(实际)");
    EXPECT_EQ(c.GetSeries(1).dash, chart::kDashSolid);
    EXPECT_EQ(c.GetAxis(chart::kAxisX).DisplayedLabel(1), "2013-3");
    EXPECT_EQ(c.GetAxis(chart::kAxisX).DisplayedLabel(12), "2014-2");
    // At the period begin: the zero text, the line at the diagram's left edge.
    EXPECT_EQ(dlg.TextBox().GetWindowText(), CurveZeroText({L"直接费(计划)", L"直接费(实际)"}));
    EXPECT_DOUBLE_EQ(dlg.GetLineX(), c.GetDiagramArea().x);

    dlg.SetTimeType(0);
    ASSERT_EQ(c.GetSeriesCount(), 1);
    EXPECT_EQ(c.GetSeries(0).name, "直接费(计划)");
    dlg.SetCurrentTime(Day(2013, 4, 20));
    EXPECT_EQ(dlg.TextBox().GetWindowText(),
              L"当前值：\r\n直接费(计划) :0.00\r\n直接费(实际) :2.00\r\n\r\n累计值：\r\n直接费(计划) "
              L":1.00\r\n直接费(实际) :2.00\r\n");
    // The tooltip of a data point: name and value in ten thousand yuan.
    const chart::PointF p = c.PointToScreen(0, 1);
    EXPECT_EQ(c.GetToolTip(p.x, p.y), "直接费(计划)：1.00");
}

TEST_F(ValueCurveDlgTest, WindowMovesOnlyWhenTheTimeLeavesIt)
{
    const int rebuilds = dlg.GetRebuildCount();
    dlg.SetCurrentTime(Day(2013, 9, 1));
    EXPECT_EQ(dlg.GetRebuildCount(), rebuilds);
    const chart::RectF d = dlg.Chart().GetChart().GetDiagramArea();
    EXPECT_GT(dlg.GetLineX(), d.x);
    EXPECT_LT(dlg.GetLineX(), d.x + d.w);
    dlg.SetCurrentTime(Day(2014, 3, 28));
    EXPECT_EQ(dlg.GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(Text(dlg.GetIntervals().front().begin), L"2014-03-01");
    EXPECT_EQ(dlg.Chart().GetChart().GetAxis(chart::kAxisX).DisplayedLabel(0), "2014-2");

    // 按季: quarter labels.
    dlg.Combo().Choose(1);
    EXPECT_EQ(dlg.GetGrouping(), kCurveByQuarter);
    EXPECT_EQ(dlg.Chart().GetChart().GetAxis(chart::kAxisX).DisplayedLabel(2), "2013-2");
}

TEST(ValueCurveText, TheScrollBarRule)
{
    const struct {
        int lines, client, textHeight;
        bool scrolls;
    } cases[] = {
        {7, 98, 17, false},                      // 98 / 14 = 7 lines fit
        {8, 98, 17, true},                       // one more does not
        {12, 110, 17, true},                     // four series in a box 110 high
        {12, 275, 17, false}, {0, 0, 3, false},  // a text height of 3 or less counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurveTextScrolls(c.lines, c.client, c.textHeight), c.scrolls) << c.lines << " " << c.client;
}

// In the cockpit's left column (551 x 330 at 1102 x 750) the text box stands right of the chart
// and holds the values of four series without a scroll bar; a low bar scrolls them.
TEST_F(ValueCurveDlgTest, TheTextBoxBesideTheChartHoldsFourSeries)
{
    auto corners = [](const uikit::Rect& r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
    const CurveLayout l = CurveLayoutFor(uikit::Size{551, 330});
    EXPECT_EQ(corners(l.combo), (std::vector<int>{451, 3, 551, 27}));
    EXPECT_EQ(corners(l.edit), (std::vector<int>{414, 43, 549, 324}));
    EXPECT_EQ(corners(l.chart), (std::vector<int>{0, 20, 406, 330}));

    data.qdCosts.push_back(Cost(L"成本", 1, 10000, 2013, 3));
    data.qdCosts.push_back(Cost(L"成本", 2, 10000, 2013, 4));
    CValueCurveBar four(50002);
    four.Init(1, L"", 2);
    four.PlaceChildren(uikit::Size{551, 330});
    four.SetCurrentTime(Day(2013, 4, 20));
    EXPECT_GE(four.TextBox().GetLineCount(), 11);
    EXPECT_EQ(corners(four.TextBox().GetWindowRect()), corners(l.edit));
    EXPECT_FALSE(four.IsTextScrollBarShown());
    four.PlaceChildren(uikit::Size{551, 140});
    EXPECT_TRUE(four.IsTextScrollBarShown());
}
