// The monitor window on the display, as the user meets it: its title bar offers maximising (the
// window asks for a maximise box), its frame can be dragged to another size, it opens as wide as its
// list's columns, and a list wider than the screen scrolls sideways to the last column, the sideways
// bar's thumb drawn at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/window.h>

#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"
#include "window/ProcessDlg.h"

using namespace TaskMonitor;

namespace {
const auto* const g_screen =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("TaskMonitorScreenTests"));

}  // namespace

TEST(MonitorOnScreen, TheWindowOffersMaximisingAndResizing)
{
    const TestKit::TempFolder folder("kvx-taskmonitor-screen");
    CDataProcessDlg dialog(CString(os::text::FromUtf8(folder.Path() + "DataProcessRec.xml")));
    std::vector<std::string> actions;
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        EXPECT_TRUE(d.PutOnScreen());
        EXPECT_TRUE(d.GetPeer()->HasFlag(wxMAXIMIZE_BOX));
        EXPECT_TRUE(d.GetPeer()->HasFlag(wxRESIZE_BORDER));
        if (auto window = TestKit::xwindows::FindTopLevel("本机处理任务"))
            actions = TestKit::xwindows::AllowedActions(*window);
        EXPECT_TRUE(d.SaveScreenshot(TestKit::ShotPath(L"TaskMonitorWindow.png")));
        // The window opened as wide as the list's columns ("查看明细" was cut at the list's edge).
        uikit::GridCtrl& grid = dialog.CurTaskTab().Grid();
        EXPECT_LE(grid.GetContentWidth(), grid.GetClientSize().cx);
        // A project whose name is wider than the screen: the window grows to the work area at most, and
        // the sideways bar's thumb dragged to the right scrolls the list, its header with it, as far as
        // the last column's right edge.
        StCurTask wide;
        for (int i = 0; i < 12; ++i) wide.projName += L"万科城市花园1号楼（土建）";
        wide.projType = L"土建预算";
        wide.md5 = L"wide";
        wide.ppid = 1;
        dialog.Tasks().Add(wide);
        const int screen = wxGetClientDisplayRect().width;
        EXPECT_TRUE(TestKit::PumpWhile([&] { return d.GetPeer()->GetSize().x >= screen; })) << d.GetPeer()->GetSize().x;
        const int last = grid.GetColumnCount() - 1;
        const uikit::Size client = grid.GetClientSize();
        EXPECT_GT(grid.GetColumnsWidth(), client.cx);
        EXPECT_TRUE(uikit::SimulateDrag(grid, uikit::Point{client.cx / 2, client.cy + 6},
                                        uikit::Point{client.cx / 2 + client.cx, client.cy + 6}));
        const int end = grid.GetColumnsWidth() - client.cx;
        EXPECT_TRUE(TestKit::PumpWhile([&] { return grid.GetScrollX() == end; })) << grid.GetScrollX() << " of " << end;
        TestKit::Settle();
        EXPECT_EQ(grid.GetColumnLeft(last) + grid.GetColumnWidth(last), grid.GetClientSize().cx);
        const CString shot = TestKit::ShotPath(L"TaskMonitorWindowScrolled.png");
        EXPECT_TRUE(d.SaveScreenshot(shot));
        // The thumb is drawn where the list stands: at the bar's right end, the room it travelled left of
        // it (it was drawn back at the start while the list stayed scrolled).
        const uikit::Rect window = d.GetWindowRect();
        const wxPoint bar = grid.GetPeer()->ClientToScreen(wxPoint(0, client.cy + 6));
        const TestKit::DrawnThumb thumb =
            TestKit::ThumbOnRow(shot, bar.y - std::max(window.top, 0), bar.x - std::max(window.left, 0), client.cx);
        const int travel = client.cx - client.cx * client.cx / grid.GetColumnsWidth();
        EXPECT_GT(travel, 10);
        EXPECT_GE(thumb.left, travel - 3) << thumb.left << ".." << thumb.right << " of " << client.cx;
        EXPECT_GE(thumb.right, client.cx - 3) << thumb.left << ".." << thumb.right << " of " << client.cx;
        return uikit::IDCANCEL;
    });
    dialog.ShowModal();
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    std::string all;
    for (const std::string& a : actions) all += a + " ";
    EXPECT_NE(all.find("_NET_WM_ACTION_MAXIMIZE_HORZ"), std::string::npos) << all;
    EXPECT_NE(all.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << all;
}
