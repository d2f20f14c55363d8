#include <gtest/gtest.h>

#include "Report/ChartDataTransfer.h"
#include "Report/ReportColumnSetting.h"
#include "Report/ReportShowWnd.h"
#include "ReportTestKit.h"
#include "TestKit/DirectingPrompter.h"
#include "TestKit/ExportReadBack.h"
#include "TestKit/MenuWatch.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "uikit/Dialog.h"
#include "uikit/Fitting.h"
#include "uikit/MenuButton.h"
#include "uikit/PictureView.h"
#include "uikit/UiThread.h"

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("ReportModuleGuiTests"));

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
    ASSERT_TRUE(user.WriteLastReport(ReportTestKit::TwoProjectBill(kTableSummary)));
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

// The detail page of each discipline's report as the client shows such a last report, and the cost
// analysis's overview on the fund table (the unit projects' totals and their cost components).
TEST(ReportWindowOnScreen, EachDisciplinesDetailsAndTheCostComponents)
{
    ReportTestKit::OwnUserData user("report-gui-kinds");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    ReportFrame f;
    ASSERT_TRUE(f.frame.CreateFrame(uikit::Size{1100, 760}));
    f.frame.ShowWindow(true);
    TestKit::Settle();
    const struct {
        const wchar_t* shot;
        CReportDataSerialization record;
        const char* shown;  // a text of the report on show
    } cases[] = {
        {L"ReportDetailCost.png", ReportTestKit::CostDetail(), "其中"},
        {L"ReportDetailRebar.png", ReportTestKit::RebarWeights(kTableSummary), "B12"},
        {L"ReportDetailInstall.png", ReportTestKit::Installation(kAnalyseAzxhl, kTableSummary), "镀锌钢管"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.shot));
        ASSERT_TRUE(user.WriteLastReport(c.record));
        os::WritePrivateProfileString(L"status", L"tab", L"1", GetWaypoints()->GetUrlSettingFile());
        f.window.ShowLastReport();
        TestKit::Settle();
        EXPECT_EQ(f.window.GetTabWindow().GetActiveTab(), CReportShow::kReportPage);
        std::shared_ptr<const report::Generated> shown = f.window.GetReportDlg().GetViewer()->GetShown();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(ReportTestKit::Contains(report::Dump(*shown), c.shown));
        EXPECT_TRUE(f.frame.SaveScreenshot(TestKit::ShotPath(c.shot)));
    }

    // The cost analysis again, with its chart lists: 费用组成表 shows the totals and the components.
    ASSERT_TRUE(user.WriteLastReport(ReportTestKit::CostDetail()));
    f.window.ShowLastReport();
    CChartDataTransfer* chart = CChartDataTransfer::Instance();
    chart->SetAnalyseType(kAnalyseZjqd);
    const auto fund = [](const wchar_t* key, const wchar_t* name, double rgf, double clf, double jxf) {
        TavrelKVX_DA::FundItem item;
        item.projKey = key;
        item.projName = name;
        item.RgfPrice = rgf;
        item.ClfPrice = clf;
        item.JxfPrice = jxf;
        item.GlfPrice = 0.08 * (rgf + clf + jxf);
        item.LrfPrice = 0.05 * (rgf + clf + jxf);
        item.SjfPrice = 0.03 * (rgf + clf + jxf);
        item.SumPrice = rgf + clf + jxf + item.GlfPrice + item.LrfPrice + item.SjfPrice;
        return item;
    };
    chart->Lists().fundInfo = {fund(L"11", L"住宅楼-土建", 120000, 360000, 40000),
                               fund(L"12", L"住宅楼-安装", 60000, 150000, 10000)};
    const auto item = ReportTestKit::ChartItem;
    chart->Lists().project = {item(L"11", L"住宅楼-土建", 603200), item(L"12", L"住宅楼-安装", 255200)};
    uikit::TabWindow& tab = f.window.GetTabWindow();
    ASSERT_TRUE(tab.SetActiveTab(CReportShow::kChartPage));
    f.window.GetChartDlg().ResetCharts();
    TestKit::Settle();
    ASSERT_EQ(f.window.GetChartDlg().GetKindCombo()->GetCount(), 3);
    EXPECT_EQ(f.window.GetChartDlg().GetKindCombo()->GetLBText(2), L"费用组成表");
    f.window.GetChartDlg().GetKindCombo()->Choose(2);
    TestKit::Settle();
    EXPECT_TRUE(f.window.GetChartDlg().GetLeft()->IsWindowVisible());
    EXPECT_TRUE(f.frame.SaveScreenshot(TestKit::ShotPath(L"ReportChartFund.png")));
}

// "显示设置" on screen: its check boxes stay where the dialog puts them, 24 pixels apart, inside the
// group box's frame, with the buttons under the frame.
TEST(ReportWindowOnScreen, TheColumnSettingsKeepTheirPixelPlaces)
{
    CReportSettingDlg dlg({{L"序号", true}, {L"项目编号", false}, {L"合价(元)", true}});
    dlg.ShowModeless(nullptr);
    ASSERT_TRUE(
        TestKit::PumpWhile([&] { return dlg.GetBox(2)->GetPeer() && dlg.GetBox(2)->GetWindowRect().Width() > 0; }));
    TestKit::Settle();
    const uikit::Rect first = dlg.GetBox(0)->GetWindowRect();
    for (int i = 1; i < 3; ++i) {
        const uikit::Rect r = dlg.GetBox(i)->GetWindowRect();
        EXPECT_EQ(r.left, first.left) << i;
        EXPECT_EQ(r.top - first.top, 24 * i) << i;
    }
    EXPECT_GT(dlg.GetOk()->GetWindowRect().top, dlg.GetBox(2)->GetWindowRect().bottom);
    // The frame: from (10, 4) to 16 pixels short of the right edge and 80 of the bottom.
    const uikit::Rect group = dlg.GetGroup()->GetWindowRect();
    EXPECT_EQ(first.left - group.left, 20);
    EXPECT_EQ(first.top - group.top, 16);
    EXPECT_EQ(dlg.GetOk()->GetWindowRect().top - group.bottom, 10);
    EXPECT_EQ(group.Height(), 3 * 24 + 105 - 84);
    EXPECT_TRUE(dlg.SaveScreenshot(TestKit::ShotPath(L"ReportColumnSettings.png")));
    dlg.EndDialog(uikit::IDCANCEL);
    uikit::PumpEvents();
}

// A caption longer than the design's box widens its box and the window, inside the frame, instead of
// being cut at the box's edge; the window keeps the design's width for short captions.
TEST(ReportWindowOnScreen, AColumnCaptionLongerThanItsBoxWidensTheWindow)
{
    CReportSettingDlg dlg({{L"序号", true}, {L"综合单价(元/平方米,含税及规费)", true}});
    dlg.ShowModeless(nullptr);
    ASSERT_TRUE(
        TestKit::PumpWhile([&] { return dlg.GetBox(1)->GetPeer() && dlg.GetBox(1)->GetWindowRect().Width() > 0; }));
    TestKit::Settle();
    const uikit::Rect group = dlg.GetGroup()->GetWindowRect();
    for (int i = 0; i < 2; ++i) {
        const uikit::Rect box = dlg.GetBox(i)->GetWindowRect();
        EXPECT_GE(box.Width(), uikit::FittingSizeOf(*dlg.GetBox(i)).cx) << i;
        EXPECT_LE(box.right, group.right) << i;
    }
    EXPECT_GT(dlg.GetWindowRect().Width(), CReportSettingDlg::kWidth);
    EXPECT_TRUE(dlg.SaveScreenshot(TestKit::ShotPath(L"ReportColumnSettingsLong.png")));
    dlg.EndDialog(uikit::IDCANCEL);
    uikit::PumpEvents();
}

// The report page's "输出" menu, each item clicked on screen: the file is in the format picked (a
// workbook the spreadsheet reader opens, a word-processor file, a PDF), and a menu closed without a
// pick writes nothing.
TEST(ReportWindowOnScreen, EachItemOfTheExportMenuWritesItsFormat)
{
    ReportTestKit::OwnUserData user("report-export-gui");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    ASSERT_TRUE(user.WriteLastReport(ReportTestKit::TwoProjectBill(kTableSummary)));
    os::WritePrivateProfileString(L"status", L"tab", L"1", GetWaypoints()->GetUrlSettingFile());
    ReportFrame f;
    ASSERT_TRUE(f.frame.CreateFrame(uikit::Size{1100, 760}));
    f.frame.ShowWindow(true);
    TestKit::Settle();
    f.window.ShowLastReport();
    uikit::MenuButton* button = f.window.GetReportDlg().GetExportButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return button->GetPeer() && button->GetWindowRect().Width() > 1; }));
    TestKit::Settle();
    struct Case {
        int row;  // of the menu: EXCEL文件, PDF文件, WORD文件; -1: closed by Esc
        const wchar_t* file;
    };
    for (const Case& c : {Case{0, L"报表.xlsx"}, Case{1, L"报表.pdf"}, Case{2, L"报表.rtf"}, Case{-1, L"报表.none"}}) {
        SCOPED_TRACE(os::text::ToUtf8(c.file));
        const CString path = user.folder + c.file;
        os::DeleteFile(path);
        TestKit::DirectingPrompter director;
        director.file = path;
        // The menu's own loop runs the ticks: the item is clicked (or Esc pressed) once it is up; the
        // export has run once it is down again.
        TestKit::MenuWatch menus;
        int acted = 0;  // ticks since the item was clicked (or Esc pressed)
        const uikit::Rect r = button->GetWindowRect();
        const unsigned timer = uikit::StartUiTimer(100, [&](unsigned) {
            if (menus.opened == 0) return;
            if (acted > 0) {
                // A menu the click did not reach is closed (the case then fails on the missing file).
                if (++acted == 50 && menus.closed == 0) wxUIActionSimulator().Char(WXK_ESCAPE);
                return;
            }
            acted = 1;
            if (c.row < 0) wxUIActionSimulator().Char(WXK_ESCAPE);
            else TestKit::ClickWithoutPumping(TestKit::MenuItemPoint(r, c.row));
        });
        TestKit::ClickWithoutPumping(TestKit::Centre(r));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return menus.closed > 0; }, 1000));
        uikit::StopUiTimer(timer);
        const std::string file = os::text::ToUtf8(path);
        if (c.row < 0) {
            EXPECT_TRUE(director.savesProposed.empty());
            EXPECT_FALSE(os::PathExists(path));
            continue;
        }
        TestKit::ExpectExportReadsBack(file);
    }
}
