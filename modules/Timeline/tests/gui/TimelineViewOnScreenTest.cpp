#include <gtest/gtest.h>

#include "FakeTimelineData.h"
#include "TestKit/ScreenTestEnv.h"
#include "plan/Reservoir.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"
#include "view/TimelineView.h"

using namespace Timeline;

namespace {

// Under a window manager; a wx assertion or a toolkit complaint fails the running test.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("TimelineGuiTests"));

}  // namespace

TEST(TimelineViewOnScreen, ModeThreeWithBarsLabelsDelaysAndTheWarningColour)
{
    FakeTimelineData data;
    const COleDateTime unset = GetUnsetDate();
    data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""}};
    auto done = [](StTPLTask t, COleDateTime s, COleDateTime e) {
        t.factBeginDate = s;
        t.factEndDate = e;
        return t;
    };
    data.tasks = {
        Task(L"A", L"", L"基础工程", unset, unset, 1),
        done(Task(L"A1", L"A", L"土方开挖", Day(2024, 3, 1), Day(2024, 3, 15)), Day(2024, 3, 1), Day(2024, 3, 18)),
        done(Task(L"A2", L"A", L"基础垫层", Day(2024, 3, 16), Day(2024, 3, 25)), Day(2024, 3, 16), Day(2024, 3, 23)),
        done(Task(L"A3", L"A", L"基础钢筋", Day(2024, 3, 26), Day(2024, 4, 10)), Day(2024, 3, 29), unset),
        Task(L"A4", L"A", L"基础混凝土", Day(2024, 4, 15), Day(2024, 4, 11)),
        Task(L"B", L"", L"主体结构", unset, unset, 1),
        Task(L"B1", L"B", L"一层", Day(2024, 4, 12), Day(2024, 4, 30)),
    };
    for (size_t i = 0; i < data.tasks.size(); ++i) data.tasks[i].itemOrder = static_cast<int>(i);
    data.relations = {{L"R1", 11, 5, L"k", L"A2"}};
    CTPLReservoir pool;
    ASSERT_TRUE(LoadFirstPlanOfDept7(data, pool, 1));

    uikit::Frame frame(L"1号楼主体结构进度计划");
    uikit::View holder;
    frame.SetView(&holder);
    CTimelineView view;
    view.Create(&holder);
    ASSERT_TRUE(frame.CreateFrame(uikit::Size{1200, 520}));
    view.AttachPlan(&pool);
    TestKit::Settle();
    view.Chart().GotoDateTime(Day(2024, 2, 28));
    TestKit::Settle();
    EXPECT_EQ(view.GetItemCount(), 2 * 8);
    // Every column whole in the grid pane at the plan's splitter width: the long plan name breaks into
    // the two lines of its task's rows and the day and lag captions into their two header lines, so
    // the lag column ends inside the pane.
    uikit::GanttGrid& grid = view.Grid();
    EXPECT_EQ(grid.GetColumnWidth(CTimelineView::kName), 120);
    EXPECT_EQ(grid.GetColumnWidth(CTimelineView::kDays), 35);
    EXPECT_LE(grid.GetColumnLeft(CTimelineView::kDelay) + grid.GetColumnWidth(CTimelineView::kDelay),
              grid.GetClientSize().cx);
    EXPECT_TRUE(frame.SaveScreenshot(TestKit::ShotPath(L"TimelineView.png")));
    frame.Close();
    uikit::PumpEvents();
    CTPLocalData::GetInstance().Reset();
}
