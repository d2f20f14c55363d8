#include <gtest/gtest.h>

#include "FakeTimelineData.h"
#include "TestKit/ScreenTestEnv.h"
#include "frame/TimelineFrame.h"
#include "plan/Reservoir.h"
#include "uikit/Application.h"

using namespace Timeline;

// The plan's frame on the screen (the screen environment is TimelineViewOnScreenTest.cpp's).

// The time-locate button stands 3 pixels from the right end of the toolbar, also after the frame was
// made wider.
TEST(TimelineFrameOnScreen, TheTimeLocateButtonKeepsItsPlaceAtTheBarsRightEndAsTheFrameWidens)
{
    FakeTimelineData data;
    data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""}};
    data.tasks = {Task(L"T1", L"", L"一层", Day(2024, 3, 1), Day(2024, 3, 10))};
    CTPLReservoir pool;
    ASSERT_TRUE(LoadFirstPlanOfDept7(data, pool, 1));

    CTimelineFrame frame(pool);
    ASSERT_TRUE(frame.CreateFrame(frame.GetFrameSize()));
    TestKit::Settle();
    frame.SetMaximized(false);
    TestKit::Settle();
    CTimelineToolBar& bar = frame.GetToolBar();
    const int locate = bar.FindButton(kCmdTimeLocate);
    ASSERT_EQ(locate, bar.GetCount() - 1);
    std::vector<int> barWidths;
    for (int width : {800, 1100}) {
        frame.MoveWindow(uikit::Rect{40, 40, 40 + width, 640});
        TestKit::Settle();
        barWidths.push_back(bar.GetClientSize().cx);
        EXPECT_EQ(bar.GetClientSize().cx - bar.GetButtonRect(locate).right, 3) << width;
    }
    EXPECT_GT(barWidths[1], barWidths[0]);
    frame.Close();
    uikit::PumpEvents();
    CTPLocalData::GetInstance().Reset();
}
