// The monitor window on the display, as the user meets it: its title bar offers maximising (the
// window asks for a maximise box) and its frame can be dragged to another size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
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
