#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Vedivov/PlanTaskBar.h"
#include "VedivovStandIns.h"

using namespace KVX_VEDIVOV;

namespace {

class PlanTaskBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetVedivovEnv().data = [this] { return &data; };
    }
    void TearDown() override { ResetVedivovEnv(); }
    CString Cell(int row, int column) { return bar.GetGrid().GetCell(row, column)->GetValue().GetText(); }
    uikit::Colour Text(int row, int column) { return bar.GetGrid().GetCell(row, column)->GetTextColour(); }

    DataStandIn data;
    CPlanTaskBar bar{50001};
};

}  // namespace

// Floor 1: a task 3 days late and one 2 days early, the group's latest finish 5 days early; then
// floor 1 goes on in the next loaded window without a new group.
TEST_F(PlanTaskBarTest, LagsAndGroupsOverTwoWindows)
{
    data.tasks = {
        Task(L"010101", L"1", Day(2024, 3, 2), Day(2024, 3, 10), Day(2024, 3, 2), Day(2024, 3, 13)),
        Task(L"010102", L"1", Day(2024, 3, 5), Day(2024, 3, 30), Day(2024, 3, 5), Day(2024, 3, 28)),
        Task(L"010103", L"1", Day(2024, 4, 5), Day(2024, 4, 30), Day(2024, 4, 5), Day(2024, 4, 25)),
    };
    bar.Setup(7, 2, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    ASSERT_EQ(bar.GetItemKind(), 2);
    bar.AppendLoaded(Day(2024, 3, 31));
    // The group's two rows, then two rows a task.
    ASSERT_EQ(bar.GetItemCount(), 6);
    EXPECT_TRUE(bar.GetItem(0).group);
    EXPECT_EQ(Cell(2, kColCode), L"010101");
    EXPECT_EQ(Cell(2, kColPlanDays), L"9");
    EXPECT_EQ(Cell(3, kColActualDays), L"12");
    EXPECT_EQ(Cell(2, kColLag), L"3");
    EXPECT_EQ(Text(2, kColLag), uikit::Rgb(255, 0, 0));
    EXPECT_EQ(Text(3, kColLag), uikit::Rgb(255, 0, 0));
    EXPECT_EQ(Cell(4, kColLag), L"-2");
    EXPECT_EQ(Text(4, kColLag), uikit::Rgb(0, 255, 0));
    EXPECT_EQ(bar.GetGrid().GetMergedRange(2, kColCode), std::make_pair(2, 3));
    // The group's latest finishes: plan 03-30, actual 03-28.
    EXPECT_EQ(Cell(0, kColLag), L"-2");

    bar.AppendLoaded(Day(2024, 4, 30));
    ASSERT_EQ(bar.GetItemCount(), 8);  // no new group row
    // Plan 04-30, actual 04-25: five days early, on both rows of the group.
    EXPECT_EQ(Cell(0, kColLag), L"-5");
    EXPECT_EQ(Cell(1, kColLag), L"-5");
    EXPECT_EQ(Text(1, kColLag), uikit::Rgb(0, 255, 0));
}

TEST_F(PlanTaskBarTest, TimeTypesAndTheCurrentTimeMarker)
{
    data.tasks = {Task(L"010101", L"1", Day(2024, 3, 2), Day(2024, 3, 10), VedivovUnsetDate(), VedivovUnsetDate())};
    // The grid pane: the columns shown and 24 pixels for the vertical scroll bar; what the kit gave the
    // last column to reach the edge of a wider grid (fitted after each set-up) is not counted.
    const struct {
        int type;
        int rows;
        bool lag;
        int gridWidth;
    } cases[] = {{0, 2, false, 305}, {1, 2, false, 305}, {2, 4, true, 457}, {3, 0, false, 229}, {2, 4, true, 457}};
    for (const auto& c : cases) {
        bar.Setup(7, c.type, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
        bar.AppendLoaded(Day(2024, 3, 31));
        EXPECT_EQ(bar.GetItemCount(), c.rows) << c.type;
        EXPECT_EQ(bar.GetGrid().GetColumnVisible(kColPlanDays), c.type == 0 || c.type == 2) << c.type;
        EXPECT_EQ(bar.GetGrid().GetColumnVisible(kColActualDays), c.type == 1 || c.type == 2) << c.type;
        EXPECT_EQ(bar.GetGrid().GetColumnVisible(kColLag), c.lag) << c.type;
        EXPECT_EQ(bar.GetGridWidth(), c.gridWidth) << c.type;
        bar.GetGrid().SetClientSize(uikit::Size{600, 300});
        bar.GetGrid().FitColumnsToTexts([](const CString& text) { return 6 * static_cast<int>(text.size()); });
    }
    // An unset actual finish leaves the lag empty; the actual days of unset dates are 0.
    bar.Setup(7, 2, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    bar.AppendLoaded(Day(2024, 3, 31));
    EXPECT_EQ(Cell(2, kColLag), L"");
    EXPECT_EQ(Cell(2, kColPlanDays), L"9");
    EXPECT_EQ(Cell(3, kColActualDays), L"0");
    // Unset plan dates likewise: 0 plan days, no lag, and the plan bar of no length at the current time.
    data.tasks = {Task(L"010101", L"1", VedivovUnsetDate(), VedivovUnsetDate(), Day(2024, 3, 2), Day(2024, 3, 10))};
    bar.Setup(7, 2, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    bar.AppendLoaded(Day(2024, 3, 31));
    ASSERT_EQ(bar.GetItemCount(), 4);
    EXPECT_EQ(Cell(2, kColPlanDays), L"0");
    EXPECT_EQ(Cell(3, kColActualDays), L"9");
    EXPECT_EQ(Cell(2, kColLag), L"");
    EXPECT_EQ(bar.GetItem(2).start, bar.GetItem(2).finish);
    EXPECT_EQ(bar.GetItem(2).start, bar.GetChart().GetCurrentTime());
    // The period begin is marked as it is; a later day at 23:59:59.
    bar.SetCurrentTime(Day(2024, 3, 1));
    EXPECT_EQ(bar.GetChart().GetCurrentTime(), Day(2024, 3, 1));
    bar.SetCurrentTime(Day(2024, 3, 5));
    EXPECT_EQ(bar.GetChart().GetCurrentTime(), COleDateTime(2024, 3, 5, 23, 59, 59));
}

// The task running at the current time stands in the middle of the chart, going forward and back.
TEST_F(PlanTaskBarTest, TheRunningTaskIsCentred)
{
    for (int i = 0; i < 20; ++i) {
        const COleDateTime s(2024, 3, 1 + i, 0, 0, 0);
        data.tasks.push_back(
            Task(CString::Formatted(L"01%04d", i).c_str(), L"1", s, s, VedivovUnsetDate(), VedivovUnsetDate()));
    }
    bar.SetClientSize(uikit::Size{800, 200});
    bar.Setup(7, 0, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    bar.AppendLoaded(Day(2024, 3, 31));
    uikit::GanttChart& chart = bar.GetChart();
    ASSERT_EQ(bar.GetItemCount(), 21);  // the group's plan row, then a plan row a task
    const int half = chart.GetChartArea().Height() / 2;
    for (int day : {15, 4, 18}) {
        SCOPED_TRACE(day);
        const COleDateTime t(2024, 3, day, 12, 0, 0);
        bar.SetCurrentTime(t);
        // Task `day` (row day) runs on 03-day until 23:59:59, the marker's time.
        const int rows = chart.GetRowHeight(),
                  lastTop = (bar.GetItemCount() - chart.GetChartArea().Height() / rows) * rows;
        const int expected = std::min(lastTop, std::max(0, day * rows - half) / rows * rows);
        EXPECT_EQ(chart.GetScrollY(), expected);
        const uikit::Rect row = chart.GetRowRect(day);
        EXPECT_GE(row.top, chart.GetChartArea().top);
        EXPECT_LE(row.bottom, chart.GetChartArea().bottom);
    }
}

TEST(PlanTaskDays, InclusiveDaysAndTheGroupRowDate)
{
    EXPECT_EQ(DaysInclusive(Day(2024, 3, 2), Day(2024, 3, 2)), 1);
    EXPECT_EQ(DaysInclusive(Day(2024, 3, 2), Day(2024, 3, 10)), 9);
    EXPECT_EQ(DaysInclusive(Day(2024, 3, 10), Day(2024, 3, 2)), 9);
    const struct {
        COleDateTime end, row;
    } cases[] = {
        {COleDateTime(2015, 3, 7, 18, 0, 0), COleDateTime(2015, 3, 5, 12, 0, 0)},  // Saturday
        {COleDateTime(2015, 3, 8, 0, 0, 0), COleDateTime(2015, 3, 6, 12, 0, 0)},   // Sunday
        {COleDateTime(2015, 3, 4, 9, 30, 0), COleDateTime(2015, 3, 4, 12, 0, 0)},  // Wednesday
    };
    for (const auto& c : cases) EXPECT_EQ(GroupRowDate(c.end), c.row) << c.end.Format(L"%Y-%m-%d").GetString();
}

// Floors 1, 1, 2, 1 make three groups, the last 1层 with its own ends; group rows carry their days
// (the span of the group's dates with both rows, the sum of its tasks' days with one) at the whole
// period's end at 12:00 (2024-12-31 is a Tuesday).
TEST_F(PlanTaskBarTest, GroupRowsCarryTheirDaysAndAFloorComingBackIsANewGroup)
{
    data.tasks = {
        Task(L"010101", L"1", Day(2024, 3, 2), Day(2024, 3, 10), Day(2024, 3, 2), Day(2024, 3, 13)),
        Task(L"010102", L"1", Day(2024, 3, 5), Day(2024, 3, 30), Day(2024, 3, 5), Day(2024, 3, 28)),
        Task(L"010201", L"2", Day(2024, 3, 12), Day(2024, 3, 20), Day(2024, 3, 12), Day(2024, 3, 20)),
        Task(L"010103", L"1", Day(2024, 3, 25), Day(2024, 4, 3), Day(2024, 3, 25), Day(2024, 4, 5)),
    };
    bar.Setup(7, 2, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    bar.AppendLoaded(Day(2024, 3, 31));
    ASSERT_EQ(bar.GetItemCount(), 14);  // three groups and four tasks, two rows each
    const int groups[] = {0, 6, 10};
    const wchar_t* names[] = {L"1层", L"2层", L"1层"};
    for (int g = 0; g < 3; ++g) {
        EXPECT_TRUE(bar.GetItem(groups[g]).group) << g;
        EXPECT_EQ(Cell(groups[g], kColName), names[g]) << g;
        EXPECT_EQ(bar.GetItem(groups[g]).start, COleDateTime(2024, 12, 31, 12, 0, 0)) << g;
        EXPECT_EQ(bar.GetItem(groups[g]).finish, COleDateTime(2024, 12, 31, 12, 0, 0)) << g;
    }
    // 1层: plan 03-02..03-30, 29 days; actual 03-02..03-28, 27 days; two days early.
    EXPECT_EQ(Cell(0, kColPlanDays), L"29");
    EXPECT_EQ(Cell(1, kColActualDays), L"27");
    EXPECT_EQ(Cell(0, kColLag), L"-2");
    EXPECT_EQ(Cell(6, kColPlanDays), L"9");
    EXPECT_EQ(Cell(6, kColLag), L"0");
    // The later 1层 has only its own task: 10 and 12 days, two days late.
    EXPECT_EQ(Cell(10, kColPlanDays), L"10");
    EXPECT_EQ(Cell(11, kColActualDays), L"12");
    EXPECT_EQ(Cell(10, kColLag), L"2");
    EXPECT_EQ(Text(11, kColLag), uikit::Rgb(255, 0, 0));

    // Plan rows only: the group row sums its tasks' plan days (9 + 26 for the first 1层).
    bar.Setup(7, 0, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    bar.AppendLoaded(Day(2024, 3, 31));
    ASSERT_EQ(bar.GetItemCount(), 7);
    EXPECT_EQ(Cell(0, kColPlanDays), L"35");
    EXPECT_EQ(Cell(3, kColPlanDays), L"9");
    EXPECT_EQ(Cell(5, kColPlanDays), L"10");
}

// The chart as drawn: each task bar done up to the current time, its dates beside it, a white frame
// round every bar of some length and the red current-time line drawn last.
TEST_F(PlanTaskBarTest, TheChartDrawsProgressDatesFramesAndTheTimeLine)
{
    data.tasks = {Task(L"010101", L"1", Day(2024, 3, 2), Day(2024, 3, 11), Day(2024, 3, 2), VedivovUnsetDate())};
    bar.SetClientSize(uikit::Size{900, 300});
    bar.Setup(7, 2, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    bar.AppendLoaded(Day(2024, 3, 31));
    bar.SetCurrentTime(COleDateTime(2024, 3, 6, 12, 0, 0));
    auto& chart = static_cast<CQXGanttChart&>(bar.GetChart());
    ASSERT_EQ(bar.GetItemCount(), 4);
    // Plan 03-02 00:00 to 03-11 23:59:59, the marker at 03-06 23:59:59: five days of ten.
    EXPECT_NEAR(chart.ProgressAt(2), 5.0 / 10, 1e-4);
    // The actual row's unset finish gives a bar of no length at the current moment: done.
    EXPECT_EQ(chart.ProgressAt(3), 1);

    const std::vector<uikit::PaintOp> ops = chart.PaintChart();
    const auto texts = [&](const CString& text) {
        return std::count_if(ops.begin(), ops.end(), [&](const uikit::PaintOp& op) {
            return op.kind == uikit::PaintOp::Text && op.text == text;
        });
    };
    EXPECT_EQ(texts(L"2024-03-02 - 2024-03-11"), 1);  // the plan bar; none for the empty bar or the groups
    const uikit::Rect bar2 = chart.GetBarRect(2);
    const auto frameTop = std::find_if(ops.begin(), ops.end(), [&](const uikit::PaintOp& op) {
        return op.kind == uikit::PaintOp::Fill && op.colour == CQXGanttChart::kFrame && op.rect.left == bar2.left - 1 &&
               op.rect.top == bar2.top - 1 && op.rect.right == bar2.right + 4 && op.rect.bottom == bar2.top;
    });
    EXPECT_NE(frameTop, ops.end());
    ASSERT_FALSE(ops.empty());
    const int x = chart.TimeToX(chart.GetCurrentTime());
    EXPECT_EQ(ops.back().colour, CQXGanttChart::kTimeLine);
    EXPECT_EQ(ops.back().rect.left, x);
    // The hand's places: a bar's two ends, within 3 pixels; not its middle, not the bar of no length.
    const int mid = (bar2.top + bar2.bottom) / 2;
    EXPECT_TRUE(chart.IsOnBarEnd(uikit::Point{bar2.left + 2, mid}));
    EXPECT_TRUE(chart.IsOnBarEnd(uikit::Point{bar2.right + 2, mid}));
    EXPECT_FALSE(chart.IsOnBarEnd(uikit::Point{(bar2.left + bar2.right) / 2, mid}));
    const uikit::Rect empty = chart.GetBarRect(3);
    EXPECT_FALSE(chart.IsOnBarEnd(uikit::Point{empty.left, (empty.top + empty.bottom) / 2}));
    // The kit's own line is off: the red line is drawn once.
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(),
                            [&](const uikit::PaintOp& op) {
                                return op.kind == uikit::PaintOp::Fill && op.colour == CQXGanttChart::kTimeLine;
                            }),
              1);
}
