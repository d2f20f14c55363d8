/*
 * Drives the plan's date editor and its display settings with simulated mouse clicks on a real
 * display, then reads the outcome from the pool, the grid and the view. Both tests start from the
 * same two-task plan loaded for editing, which passes through the CTPLocalData singleton, so one
 * such plan lives at a time. Events are pumped after the clicks, and results are read once they
 * have been handled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeTimelineData.h"
#include "TestKit/ScreenTestEnv.h"
#include "frame/TimelineFrame.h"
#include "os/TextCodec.h"
#include "plan/Reservoir.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"
#include "view/TimelineView.h"

using namespace Timeline;

namespace {

// The display comes up in TimelineViewOnScreenTest.cpp's environment, shared by this program.

CString EditorShot(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// Pumps events for at least 15 × 20 = 300 ms, so that windows opened or closed by the last step
// have time to be placed and painted. The wait is fixed and checks nothing itself.
void SettleEditor()
{
    for (int i = 0; i < 15; ++i) {
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A plan with two tasks in editing mode (0). The singleton holds the address of data, so the
// destructor resets it before data goes. The records come from the singleton and the pool loads
// the first of them, which fixes the order of the constructor's steps.
struct EditablePlan {
    FakeTimelineData data;
    std::vector<StTPLPlanRecord*> records;
    CTPLReservoir pool;
    EditablePlan()
    {
        data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""}};
        data.tasks = {Task(L"A1", L"", L"土方开挖", Day(2024, 3, 1), Day(2024, 3, 15)),
                      Task(L"A2", L"", L"基础垫层", Day(2024, 3, 16), Day(2024, 3, 25))};
        CTPLocalData& local = CTPLocalData::GetInstance();
        local.Reset();
        local.SetTimelineData(&data);
        local.GetDeptPlans({7}, records);
        pool.SetMode(0);
        pool.Load(*records[0]);
    }
    ~EditablePlan() { CTPLocalData::GetInstance().Reset(); }
};

}  // namespace

TEST(DateEditorOnScreen, TheCalendarDropsFromAPlanDateAndARealClickPicksADay)
{
    EditablePlan plan;
    CTimelineFrame frame(plan.pool);
    ASSERT_TRUE(frame.CreateFrame(uikit::Size{1102, 600}));
    SettleEditor();
    CTimelineView& view = frame.GetView();
    view.Chart().GotoDateTime(Day(2024, 2, 28));
    uikit::GanttGrid& grid = view.GetGrid();
    // Row 2 is 土方开挖's plan row (the plan's root and its actual row come first).
    const int row = 2;
    uikit::Rect cell = grid.GetItemRect(row, CTimelineView::kPlanEnd);
    ASSERT_TRUE(uikit::SimulateClick(grid, uikit::Point{cell.left + 10, (cell.top + cell.bottom) / 2}));
    ASSERT_TRUE(grid.IsEditing());
    uikit::Rect button = grid.GetInPlaceButtonRect();
    ASSERT_GT(button.Width(), 0);
    ASSERT_TRUE(
        uikit::SimulateClick(grid, uikit::Point{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    SettleEditor();
    auto* date = dynamic_cast<CTimelineDateItem*>(grid.GetRow(row)->GetItem(CTimelineView::kPlanEnd));
    uikit::Calendar* calendar = date->GetPicker().GetCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(uikit::SaveScreenArea(frame.GetWindowRect(), EditorShot(L"TimelineDateEditor.png")));
    // The day's rectangle is relative to the calendar, while SimulateMouseClick takes a point on
    // the screen, so the calendar's origin is added: a day from 40 to 60 with the origin at 300 is
    // clicked at x = 350.
    uikit::Rect day = calendar->GetDayRect(Day(2024, 3, 12));
    uikit::Point origin = calendar->GetScreenOrigin();
    ASSERT_TRUE(uikit::SimulateMouseClick(
        uikit::Point{origin.x + (day.left + day.right) / 2, origin.y + (day.top + day.bottom) / 2}));
    SettleEditor();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(FormatPlanDate(plan.pool.FindTask(L"A1")->values.planEndDate), CString(L"2024-03-12"));
    // Both ends count: 1 to 12 March is 12 days.
    EXPECT_EQ(grid.GetRow(row)->GetItem(CTimelineView::kDays)->GetLabel(), CString(L"12"));
    // The changed plan asks before closing: not saved.
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"是否保存“1号楼主体结构进度计划”进度计划？", uikit::IDNO);
    frame.Close();
    EXPECT_TRUE(prompter.AllAnswered());
    uikit::PumpEvents();
}

// The display settings as the user meets them: a box clicked, then "确定" (the view takes the new mode)
// or "取消" (it keeps its mode).
TEST(DateEditorOnScreen, TheDisplaySettingsDialog)
{
    struct Case {
        bool ok;
        int mode;
    };
    // The view starts in mode 3. Unticking the actual box and pressing OK gives mode 1; the same
    // untick followed by cancel leaves 3.
    for (const Case c : {Case{true, 1}, Case{false, 3}}) {
        EditablePlan plan;
        CTimelineFrame frame(plan.pool);
        ASSERT_EQ(frame.GetView().GetDisplayMode(), 3);
        uikit::ScriptedPrompter prompter;
        bool shot = false;
        prompter.ExpectDialog([&](uikit::Dialog& d) {
            auto& settings = static_cast<CDisplaySetDlg&>(d);
            if (c.ok) shot = d.SaveScreenshot(EditorShot(L"TimelineDisplaySet.png"));
            else d.PutOnScreen();
            EXPECT_TRUE(uikit::SimulateClick(settings.ActualBox(),
                                             uikit::Point{8, settings.ActualBox().GetWindowRect().Height() / 2}));
            // The untick must have arrived before a button is pressed, or OK would act on the old
            // state.
            EXPECT_TRUE(TestKit::PumpWhile([&] { return !settings.ShowActual(); }));
            uikit::Button& button = c.ok ? settings.OkButton() : settings.CancelButton();
            // Only the size is taken from this rectangle: the click point is relative to the
            // button.
            const uikit::Rect placed = button.GetWindowRect();
            EXPECT_TRUE(uikit::SimulateClick(button, uikit::Point{placed.Width() / 2, placed.Height() / 2}));
            EXPECT_TRUE(TestKit::PumpWhile([&] { return d.IsEnded(); }));
            return 0;  // the dialog's own end code counts
        });
        frame.ShowDisplaySettings();
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(shot, c.ok);
        EXPECT_EQ(frame.GetView().GetDisplayMode(), c.mode);
    }
}
