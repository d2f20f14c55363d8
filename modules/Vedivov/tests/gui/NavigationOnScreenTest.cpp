#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "Vedivov/VedivovFrame.h"
#include "VedivovStandIns.h"
#include "ViewerGuiKit.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"
#include "uikit/WindowInput.h"

using namespace KVX_VEDIVOV;

namespace {

using viewer_gui::Settle;
using viewer_gui::Shot;

using TestKit::Beside;
using TestKit::Centre;

// Ctrl+A in the box with the focus: what is typed next replaces the whole text.
void SelectAllTyped()
{
    wxUIActionSimulator sim;
    sim.Char('a', wxMOD_CONTROL);
    TestKit::PumpWhile([] {
        auto* box = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus());
        long from = 0, to = 0;
        if (box) box->GetSelection(&from, &to);
        return box && from == 0 && to > 0 && to == box->GetLastPosition();
    });
}

// A cockpit of a unit project without a model, its whole period (2024-03-01 .. 2024-12-31) loaded.
class CockpitOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit.ProjId = 77;
        unit.ProxyId = 7;
        unit.Md5 = L"v1";
        data.period = {Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1), Day(2024, 12, 31)};
        data.tasks = {Task(L"010101", L"1", Day(2024, 3, 2), Day(2024, 3, 20), Day(2024, 3, 3), Day(2024, 3, 23))};
        VedivovEnv& env = GetVedivovEnv();
        env.data = [this] { return &data; };
        env.findUnit = [this](int id) -> const ProjectRecord* { return id == 7 ? &unit : nullptr; };
        env.functionLog = [this] { return &functionLog; };
        env.logOperation = [](const CString&, const ProjectRecord&) {};
        env.files3D = [this] { return &files; };
        env.close3DShow = [] {};
        env.hasRight = [](const CString&) { return true; };
        env.property = [this] { return &property; };
        prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDNO);
        StVedivovItem item{7, L"土建", L"1号楼", L"模型一"};
        ASSERT_TRUE(GetVedivov()->ShowVedivov(item));
        frame = static_cast<CVedivovShow*>(GetVedivov())->GetFrame();
        ASSERT_NE(frame, nullptr);
        data.loaded = true;
        data.loadedUntil = Day(2024, 12, 31);
        frame->SendMessage(WM_VEDIVOV_WINDOW_LOADED);
        WaitPlaced();
    }
    void TearDown() override
    {
        if (GetVedivov()->IsVedivovOpen()) GetVedivov()->CloseVedivov();
        WaitClosed();
        ResetVedivovEnv();
    }

    // The loaded cockpit on screen where the window manager put it.
    void WaitPlaced()
    {
        ASSERT_TRUE(TestKit::PumpUntilShown(*frame));
        uikit::WaitUntilPlaced(*frame);
    }
    // The closed cockpit's windows gone.
    static void WaitClosed()
    {
        TestKit::PumpWhile([] { return wxTopLevelWindows.IsEmpty(); });
    }

    ProjectRecord unit;
    DataStandIn data;
    FilesStandIn files;
    FunctionLogStandIn functionLog;
    PropertyStandIn property;
    uikit::ScriptedPrompter prompter;
    CVedivovFrame* frame = nullptr;
};

}  // namespace

// The bar as the user meets it: 65 pixels high, the cluster in the middle, a speed picked in the list
// plays at that speed, the play button pauses again, a typed time moves there (one outside the
// period is refused with the message), a press and a drag in the strip seek under the hand cursor,
// and stop goes back to the start.
TEST_F(CockpitOnScreen, TheNavigationBarPlaysTypesAndSeeks)
{
    CNavigationBar& bar = frame->GetNavigationBar();
    const uikit::Size client = bar.GetClientSize();
    EXPECT_EQ(client.cy, kNavigationRowHeight);
    ASSERT_GT(client.cx, 600);
    // The cluster: the play button in the middle of the bar, the speed list first at 146 pixels left of it.
    const uikit::Rect play = bar.GetButtonRect(bar.IndexOf(kCmdPlay));
    EXPECT_EQ(bar.GetButtonRect(bar.IndexOf(kCmdSpeed)).left, client.cx / 2 - 146);
    EXPECT_NEAR(Centre(play).x, client.cx / 2 + 31, 2);
    EXPECT_EQ(play.top, 14);
    EXPECT_EQ(bar.GetToolTipText(bar.IndexOf(kCmdTimeControl)), L"时间控件");
    EXPECT_EQ(bar.GetToolTipText(bar.IndexOf(kCmdStop)), L"重置");
    // Without a model the view toolbar's buttons are disabled.
    uikit::ToolBar& viewBar = frame->GetViewToolBar();
    for (int i = 1; i < viewBar.GetCount(); ++i) EXPECT_FALSE(viewBar.GetButton(i).enabled) << i;

    // The speed list: two notches down from "1X" pick "4X"; play runs at it.
    const uikit::Rect speed = bar.GetButtonRect(bar.IndexOf(kCmdSpeed));
    ASSERT_TRUE(uikit::SimulateWheel(bar, Centre(speed), -2));
    TestKit::PumpWhile([&] { return bar.GetSpeedIndex() == 4; });
    EXPECT_EQ(bar.GetSpeedIndex(), 4);
    ASSERT_TRUE(uikit::SimulateClick(bar, Centre(play)));
    TestKit::PumpWhile([&] { return !frame->IsPaused(); });
    EXPECT_FALSE(frame->IsPaused());
    EXPECT_EQ(frame->GetTimerInterval(kPlayTimer), 33u);
    // Played a moment, then paused.
    TestKit::PumpWhile([&] { return frame->GetCurrentTime() > Day(2024, 3, 1); });
    ASSERT_TRUE(uikit::SimulateClick(bar, Beside(Centre(play))));
    TestKit::PumpWhile([&] { return frame->IsPaused(); });
    EXPECT_TRUE(frame->IsPaused());
    EXPECT_GT(frame->GetCurrentTime(), Day(2024, 3, 1));

    // A typed time.
    uikit::DateTimeCtrl& time = bar.GetTimeControl();
    ASSERT_TRUE(uikit::SimulateClick(time, uikit::Point{20, 8}));
    SelectAllTyped();
    ASSERT_TRUE(uikit::SimulateTyping(L"2024-05-10\r"));
    TestKit::PumpWhile([&] { return frame->GetCurrentTime() == Day(2024, 5, 10); });
    EXPECT_EQ(frame->GetCurrentTime(), Day(2024, 5, 10));
    // One after the period's end: the message, and the control shows the current time again.
    prompter.ExpectBox(L"请输入介于开始时间与结束时间之间的时间！", uikit::IDOK);
    ASSERT_TRUE(uikit::SimulateClick(time, uikit::Point{20, 8}));
    SelectAllTyped();
    ASSERT_TRUE(uikit::SimulateTyping(L"2025-02-01\r"));
    TestKit::PumpWhile(
        [&] { return prompter.AllAnswered() && time.GetDisplayText() == time.FormatTime(Day(2024, 5, 10)); });
    EXPECT_EQ(frame->GetCurrentTime(), Day(2024, 5, 10));
    EXPECT_EQ(time.GetTime(), Day(2024, 5, 10));
    EXPECT_TRUE(prompter.AllAnswered());
    const std::string typed = Shot("VedivovNavigationTyped.png");
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(typed)));

    // The strip: the hand over it, a press in its middle seeks there, a drag follows the pointer.
    const uikit::Rect band = CNavigationBar::StripBand(client.cx);
    const int days = int(Day(2024, 12, 31).m_dt - Day(2024, 3, 1).m_dt);
    const uikit::Point middle{10 + (client.cx - 20) / 2, (band.top + band.bottom) / 2};
    const uikit::Rect screen = bar.GetWindowRect();
    ASSERT_TRUE(uikit::SimulateMouseMove(uikit::Point{screen.left + middle.x, screen.top + middle.y}));
    TestKit::PumpWhile([&] { return uikit::GetWindowCursor(bar) == uikit::Cursor::Hand; });
    EXPECT_EQ(uikit::GetWindowCursor(bar), uikit::Cursor::Hand);
    ASSERT_TRUE(uikit::SimulateClick(bar, middle));
    TestKit::PumpWhile([&] { return std::abs(bar.GetProgress() - 50) <= 1; });
    EXPECT_NEAR(bar.GetProgress(), 50, 1);
    EXPECT_NEAR(frame->GetCurrentTime().m_dt - Day(2024, 3, 1).m_dt, days / 2, 3);
    const uikit::Point quarter{10 + (client.cx - 20) / 4, middle.y};
    ASSERT_TRUE(uikit::SimulateDrag(bar, Beside(middle), quarter));
    TestKit::PumpWhile([&] { return !bar.IsDragging() && std::abs(bar.GetProgress() - 25) <= 1; });
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_NEAR(bar.GetProgress(), 25, 1);
    EXPECT_NEAR(frame->GetCurrentTime().m_dt - Day(2024, 3, 1).m_dt, days / 4, 3);
    EXPECT_EQ(time.GetTime(), frame->GetCurrentTime());
    ASSERT_TRUE(uikit::SimulateMouseMove(uikit::Point{screen.left + middle.x, screen.top + 50}));
    TestKit::PumpWhile([&] { return uikit::GetWindowCursor(bar) == uikit::Cursor::Arrow; });
    EXPECT_EQ(uikit::GetWindowCursor(bar), uikit::Cursor::Arrow);
    const std::string seeked = Shot("VedivovNavigationSeeked.png");
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(seeked)));
    // The played part (blue) reaches a quarter of the strip and the loaded part (light blue) goes on.
    const viewer_gui::Image shot(seeked);
    EXPECT_GT(shot.Count([](int r, int g, int b) { return b > 200 && r < 80 && g > 100 && g < 160; }), 100u);

    // Stop: back at the period start, previous disabled.
    ASSERT_TRUE(uikit::SimulateClick(bar, Centre(bar.GetButtonRect(bar.IndexOf(kCmdStop)))));
    TestKit::PumpWhile([&] { return frame->GetCurrentTime() == Day(2024, 3, 1) && !bar.IsPreviousEnabled(); });
    EXPECT_EQ(frame->GetCurrentTime(), Day(2024, 3, 1));
    EXPECT_FALSE(bar.IsPreviousEnabled());
    EXPECT_EQ(bar.GetButtonLook(bar.IndexOf(kCmdPrevious)), 0);
    // At the start stop is disabled; a step on enables it again.
    const int stop = bar.IndexOf(kCmdStop);
    EXPECT_EQ(bar.GetButtonLook(stop), 0);
    ASSERT_TRUE(uikit::SimulateClick(bar, Centre(bar.GetButtonRect(bar.IndexOf(kCmdNext)))));
    TestKit::PumpWhile([&] { return frame->GetCurrentTime() == Day(2024, 3, 8); });
    EXPECT_EQ(frame->GetCurrentTime(), Day(2024, 3, 8));
    EXPECT_EQ(bar.GetButtonLook(stop), 1);
}

// The Gantt's mode box over the chart: with bill and norm items both radios, 清单 checked and the bill
// tasks shown; a click on 定额 shows the norm tasks (logged "计划任务") and one on 清单 brings the bill
// tasks back; while playback runs its 显示设置 is disabled, stopped it opens the display settings.
TEST_F(CockpitOnScreen, TheModeBoxSwitchesBetweenBillAndNormTasks)
{
    CPlanTaskBar& tasks = frame->GetPlanTaskBar();
    CPTModeDlg& box = tasks.GetModeBox();
    EXPECT_EQ(box.GetWindowRect().Height(), CPTModeDlg::kHeight);
    EXPECT_FALSE(box.Radio(CPTModeDlg::IDC_DE).IsWindowVisible());  // no norm items yet: 清单 alone
    EXPECT_EQ(tasks.GetItemKind(), 2);
    GetVedivov()->CloseVedivov();
    WaitClosed();

    data.deTasks = {Task(L"5-12", L"1", Day(2024, 3, 4), Day(2024, 3, 8), Day(2024, 3, 4), Day(2024, 3, 9)),
                    Task(L"5-13", L"2", Day(2024, 4, 4), Day(2024, 4, 8), Day(2024, 4, 4), Day(2024, 4, 9))};
    StVedivovItem item{7, L"土建", L"1号楼", L"模型一"};
    prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDNO);
    ASSERT_TRUE(GetVedivov()->ShowVedivov(item));
    frame = static_cast<CVedivovShow*>(GetVedivov())->GetFrame();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_VEDIVOV_WINDOW_LOADED);
    WaitPlaced();
    CPlanTaskBar& both = frame->GetPlanTaskBar();
    CPTModeDlg& modes = both.GetModeBox();
    ASSERT_TRUE(modes.Radio(CPTModeDlg::IDC_QD).IsWindowVisible());
    ASSERT_TRUE(modes.Radio(CPTModeDlg::IDC_DE).IsWindowVisible());
    EXPECT_EQ(modes.Radio(CPTModeDlg::IDC_QD).GetCheck(), 1);
    ASSERT_EQ(both.GetItemCount(), 4);  // a group and a task, two rows each
    EXPECT_EQ(both.GetGrid().GetCell(2, kColCode)->GetValue().GetText(), L"010101");

    const size_t logged = functionLog.records.size();
    ASSERT_TRUE(uikit::SimulateClick(modes.Radio(CPTModeDlg::IDC_DE), uikit::Point{8, 8}));
    TestKit::PumpWhile([&] { return both.GetItemKind() == 3 && both.GetItemCount() == 8; });
    EXPECT_EQ(both.GetItemKind(), 3);
    ASSERT_EQ(both.GetItemCount(), 8);  // two floors
    EXPECT_EQ(both.GetGrid().GetCell(2, kColCode)->GetValue().GetText(), L"5-12");
    ASSERT_GT(functionLog.records.size(), logged);
    EXPECT_EQ(functionLog.records.back().function, L"计划任务");
    EXPECT_EQ(functionLog.records.back().operDeptIds, std::vector<int>{77});
    EXPECT_EQ(functionLog.records.back().ppids, std::vector<int>{7});
    // The floors' group rows carry their days and stand at the period's end (a Tuesday) at 12:00.
    EXPECT_EQ(both.GetGrid().GetCell(0, kColPlanDays)->GetValue().GetText(), L"5");
    EXPECT_EQ(both.GetGrid().GetCell(1, kColActualDays)->GetValue().GetText(), L"6");
    EXPECT_EQ(both.GetItem(4).start, COleDateTime(2024, 12, 31, 12, 0, 0));
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(Shot("VedivovModeBox.png"))));
    ASSERT_TRUE(uikit::SimulateClick(modes.Radio(CPTModeDlg::IDC_QD), uikit::Point{8, 8}));
    TestKit::PumpWhile([&] { return both.GetItemKind() == 2 && both.GetItemCount() == 4; });
    EXPECT_EQ(both.GetItemKind(), 2);
    EXPECT_EQ(both.GetItemCount(), 4);

    // Playing: the button is disabled; stopped: it opens "显示设置", plan only.
    CNavigationBar& bar = frame->GetNavigationBar();
    const uikit::Rect play = bar.GetButtonRect(bar.IndexOf(kCmdPlay));
    ASSERT_TRUE(uikit::SimulateClick(bar, Centre(play)));
    TestKit::PumpWhile([&] { return !modes.SettingsButton().IsWindowEnabled(); });
    EXPECT_FALSE(modes.SettingsButton().IsWindowEnabled());
    ASSERT_TRUE(uikit::SimulateClick(bar, Beside(Centre(play))));
    TestKit::PumpWhile([&] { return modes.SettingsButton().IsWindowEnabled(); });
    EXPECT_TRUE(modes.SettingsButton().IsWindowEnabled());
    prompter.ExpectDialog([](uikit::Dialog& dialog) {
        auto& settings = static_cast<CPTShowSettingDlg&>(dialog);
        settings.ActualBox().Click();
        dialog.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    ASSERT_TRUE(uikit::SimulateClick(modes.SettingsButton(), uikit::Point{10, 8}));
    TestKit::PumpWhile([&] { return prompter.AllAnswered() && both.GetItemCount() == 2; });
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(frame->GetTimeType(), 0);
    EXPECT_EQ(both.GetItemCount(), 2);  // plan rows only
}

// The plan-task chart as the user meets it, the splitter drawn to the left: the task's bars with
// their dates beside them, the plan bar done up to the current time, the red line at that time, the
// hand over a bar's end; Ctrl and the wheel over the chart zoom it.
TEST_F(CockpitOnScreen, TheGanttChartMarksItsBarsAndTheTime)
{
    CPlanTaskBar& tasks = frame->GetPlanTaskBar();
    tasks.SetGridWidth(60);
    // Where the toolkit moves the chart beside the narrower grid: nothing tells when it has.
    Settle();
    uikit::DateTimeCtrl& time = frame->GetNavigationBar().GetTimeControl();
    ASSERT_TRUE(uikit::SimulateClick(time, uikit::Point{20, 8}));
    SelectAllTyped();
    ASSERT_TRUE(uikit::SimulateTyping(L"2024-03-10\r"));
    TestKit::PumpWhile([&] { return frame->GetCurrentTime() == Day(2024, 3, 10); });
    ASSERT_EQ(frame->GetCurrentTime(), Day(2024, 3, 10));
    auto& chart = static_cast<CQXGanttChart&>(tasks.GetChart());
    ASSERT_EQ(chart.GetItemCount(), 4);  // the group's two rows, the task's plan and actual rows
    // Plan 03-02 to 03-20 23:59:59, the marker at 03-10 23:59:59: nine days of nineteen done.
    EXPECT_NEAR(chart.ProgressAt(2), 9.0 / 19, 1e-3);
    // The chart opened on the whole period, no coarser step beyond it; Ctrl and the wheel over it, a
    // notch away from the user: in to the next finer scale step, the bar long enough to point at.
    EXPECT_TRUE(chart.IsFitted());
    const double pixelsPerDay = chart.GetPixelsPerDay();
    ASSERT_TRUE(uikit::SimulateWheel(chart, uikit::Point{100, chart.GetChartArea().top + 10}, 1, uikit::MK_CONTROL));
    TestKit::PumpWhile([&] { return !chart.IsFitted(); });
    EXPECT_FALSE(chart.IsFitted());
    EXPECT_GT(chart.GetPixelsPerDay(), pixelsPerDay);
    // Drawn by the screenshot, which brings the frame's painting up to date first.
    chart.GotoDateTime(Day(2024, 3, 1));

    const std::string image = Shot("VedivovGantt.png");
    ASSERT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(image)));
    const viewer_gui::Image shot(image);
    ASSERT_GT(shot.w, 0);
    const uikit::Rect onScreen = chart.GetWindowRect(), frameRect = frame->GetWindowRect();
    const auto pixel = [&](int x, int y) {
        const int ix = onScreen.left - frameRect.left + x, iy = onScreen.top - frameRect.top + y;
        return ix >= 0 && iy >= 0 && ix < shot.w && iy < shot.h ? shot.px[size_t(iy) * shot.w + ix] : 0u;
    };
    // The client area may start a border's pixel inside the window: look a pixel either way.
    const auto near = [&](int x, int y, uint32_t colour) {
        for (int dx = 0; dx <= 2; ++dx)
            for (int dy = 0; dy <= 2; ++dy)
                if (pixel(x + dx, y + dy) == colour) return true;
        return false;
    };
    const uikit::Rect bar = chart.GetBarRect(2);
    const int x = chart.TimeToX(chart.GetCurrentTime());
    EXPECT_TRUE(near(x, chart.GetChartArea().bottom - 5, 0xff0000));
    // Dark glyph pixels of the date label right of the plan bar.
    int glyphs = 0;
    for (int gx = bar.right + 5; gx < bar.right + 120; ++gx)
        for (int gy = bar.top - 2; gy < bar.top + 10; ++gy) {
            const uint32_t p = pixel(gx, gy);
            if (((p >> 16) & 0xff) < 100 && ((p >> 8) & 0xff) < 100 && (p & 0xff) < 100) ++glyphs;
        }
    EXPECT_GT(glyphs, 20);

    // The hand over a bar's end, the arrow again away from the bars.
    const auto moveTo = [&](int cx, int cy, uikit::Cursor cursor) {
        ASSERT_TRUE(uikit::SimulateMouseMove(uikit::Point{onScreen.left + cx, onScreen.top + cy}));
        TestKit::PumpWhile([&] { return uikit::GetWindowCursor(chart) == cursor; });
        EXPECT_EQ(uikit::GetWindowCursor(chart), cursor);
    };
    moveTo(bar.right - 1, (bar.top + bar.bottom) / 2, uikit::Cursor::Hand);
    moveTo(bar.right + 40, chart.GetChartArea().bottom - 10, uikit::Cursor::Arrow);
}

// The play button's tip under the pointer says what a click on it does: "播放" while the model stands,
// "暂停" while it plays (the design's one tip said "播放" also while it played).
TEST_F(CockpitOnScreen, ThePlayButtonsTipSaysWhatAClickDoes)
{
    CNavigationBar& bar = frame->GetNavigationBar();
    const uikit::Point play = Centre(bar.GetButtonRect(bar.IndexOf(kCmdPlay)));
    const uikit::Rect screen = bar.GetWindowRect();
    const auto shownTip = [&] { return os::text::ToUtf8(std::wstring(bar.GetPeer()->GetToolTipText().wc_str())); };
    ASSERT_TRUE(uikit::SimulateMouseMove(uikit::Point{screen.left + play.x, screen.top + play.y}));
    TestKit::PumpWhile([&] { return shownTip() == "播放"; });
    EXPECT_EQ(shownTip(), "播放");
    ASSERT_TRUE(uikit::SimulateClick(bar, play));
    TestKit::PumpWhile([&] { return !frame->IsPaused() && shownTip() == "暂停"; });
    EXPECT_FALSE(frame->IsPaused());
    EXPECT_EQ(shownTip(), "暂停");
    ASSERT_TRUE(uikit::SimulateClick(bar, Beside(play)));
    TestKit::PumpWhile([&] { return frame->IsPaused() && shownTip() == "播放"; });
    EXPECT_TRUE(frame->IsPaused());
    EXPECT_EQ(shownTip(), "播放");
}
