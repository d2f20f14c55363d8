#include <gtest/gtest.h>

#include "Report/ChartDataTransfer.h"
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

    // The overview: the projects and their values per square metre, then their shares.
    CChartDataTransfer* chart = CChartDataTransfer::Instance();
    chart->SetAnalyseType(kAnalyseTjqd);
    const auto item = ReportTestKit::ChartItem;
    chart->Lists().project = {item(L"1$SLMD", L"住宅楼\n主体-模型", 1503500), item(L"2$SLMD", L"商业楼", 800000)};
    chart->Lists().levelInfo = {item(L"1$SLMD", L"住宅楼\n主体-模型", 1503.5), item(L"2$SLMD", L"商业楼", 1600)};
    chart->Lists().perInfo = {item(L"", L"土石方工程", 1500), item(L"", L"砌筑工程", 803.5)};
    EXPECT_TRUE(tab.IsTabVisible(CReportShow::kChartPage));
    EXPECT_TRUE(tab.SetActiveTab(CReportShow::kChartPage));
    f.window.GetChartDlg().ResetCharts();
    TestKit::Settle();
    EXPECT_TRUE(f.window.GetChartDlg().GetLeft()->IsWindowVisible());
    EXPECT_EQ(f.window.GetChartDlg().GetLeft()->GetChart().GetCategory(), chart::kCategoryBar);
    f.window.GetChartDlg().GetKindCombo()->Choose(1);
    TestKit::Settle();
    EXPECT_EQ(f.window.GetChartDlg().GetLeft()->GetChart().GetCategory(), chart::kCategoryPie);
}
