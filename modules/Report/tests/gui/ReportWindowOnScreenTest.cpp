#include <gtest/gtest.h>

#include "Report/ReportShowWnd.h"
#include "ReportTestKit.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "uikit/Dialog.h"
#include "uikit/PictureView.h"

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("ReportModuleGuiTests"));

// The report window in a frame's view, as the client hosts it.
struct ReportFrame {
    uikit::Frame frame{L"报表"};
    uikit::PictureView view;
    CReportShow window;

    ReportFrame()
    {
        window.Create(&view);
        view.SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t) { return window.Resize(); });
        frame.SetView(&view);
    }
};

}  // namespace

TEST(ReportWindowOnScreen, TheLastReportFillsTheView)
{
    ReportTestKit::OwnUserData user("report-gui");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    std::string bytes;
    ASSERT_TRUE(TextArchive::SaveToWideText(ReportTestKit::TwoProjectBill(kTableSummary), bytes));
    ASSERT_TRUE(os::WriteFile(user.folder + CDataTransfer::kLastReportFile, bytes));
    os::WritePrivateProfileString(L"status", L"tab", L"1", GetWaypoints()->GetUrlSettingFile());

    ReportFrame f;
    ASSERT_TRUE(f.frame.CreateFrame(uikit::Size{1100, 760}));
    f.frame.ShowWindow(true);
    TestKit::Settle();
    f.window.ShowLastReport();
    uikit::TabWindow& tab = f.window.GetTabWindow();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return tab.GetPeer() && tab.GetWindowRect().Width() > 500; }));
    TestKit::Settle();
    EXPECT_TRUE(tab.IsWindowVisible());
    EXPECT_EQ(tab.GetActiveTab(), CReportShow::kReportPage);
    const uikit::Rect view = f.view.GetWindowRect();
    EXPECT_EQ(tab.GetWindowRect().Width(), view.Width());
    EXPECT_EQ(tab.GetWindowRect().Height(), view.Height());
    EXPECT_GT(f.window.GetReportDlg().GetViewer()->GetWindowRect().Height(), 300);
    EXPECT_TRUE(f.frame.SaveScreenshot(TestKit::ShotPath(L"ReportDetailBill.png")));
}
