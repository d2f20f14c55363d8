/*
 * Shows the chart page in a real frame and checks the computed chart layout rather than pixels. A
 * saved bill report opens the window, the chart lists are then filled by hand, and ResetCharts
 * turns them into bars. Choosing the second chart kind switches both charts to pies for the
 * remaining checks.
 */
#include <gtest/gtest.h>

#include <regex>

#include "Report/ChartDataTransfer.h"
#include "Report/ReportShowWnd.h"
#include "ReportTestKit.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/Files.h"
#include "uikit/Dialog.h"
#include "uikit/PictureView.h"

// The chart page as a user sees it: the bars' value axis reads in two decimals, the pies' legend keys
// are 15 x 15 squares, their slices shaded from the centre and their wrapped labels set flush left.
TEST(ChartLookOnScreen, AxisLabelsLegendKeysAndSlices)
{
    // Order matters: user installs an empty set of rights and the next line replaces it. Ending in
    // reverse, each puts back what it found. Without the price right the chart page of this bill
    // analysis would be hidden.
    ReportTestKit::OwnUserData user("report-gui-chart-look");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    ASSERT_TRUE(user.WriteLastReport(ReportTestKit::TwoProjectBill(kTableContrast)));

    uikit::Frame frame{L"报表"};
    uikit::PictureView view;
    CReportShow window;
    window.Create(&view);
    view.SetMessageHandler(uikit::WM_SIZE, [&](uintptr_t, intptr_t) { return window.Resize(); });
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(uikit::Size{1100, 760}));
    frame.ShowWindow(true);
    TestKit::Settle();
    window.ShowLastReport();
    CChartDataTransfer* chart = CChartDataTransfer::Instance();
    // Filled after ShowLastReport and before ResetCharts, which draws from these lists; the test
    // itself writes no chart cache file.
    chart->SetAnalyseType(kAnalyseTjqd);
    const auto item = ReportTestKit::ChartItem;
    chart->Lists().project = {item(L"1$SLMD", L"住宅楼\n主体-模型", 1503500), item(L"2$SLMD", L"商业楼", 800000)};
    chart->Lists().levelInfo = {item(L"1$SLMD", L"住宅楼\n主体-模型", 1503.5), item(L"2$SLMD", L"商业楼", 1600)};
    chart->Lists().perInfo = {item(L"", L"土石方工程", 1500), item(L"", L"砌筑工程及其附属的零星砌体", 803.5)};
    ASSERT_TRUE(window.GetTabWindow().SetActiveTab(CReportShow::kChartPage));
    CChartShowDlg& page = window.GetChartDlg();
    page.ResetCharts();
    TestKit::Settle();

    ASSERT_TRUE(page.GetLeft()->IsWindowVisible());
    // regex_match tests the whole label, so 1500.00 passes while 1500, 1500.0 and 1,500.00 fail.
    const std::regex twoDecimals("-?[0-9]+\\.[0-9]{2}");
    for (CChartBase* bars : {page.GetLeft(), page.GetRight()}) {
        const chart::ChartLayout& layout = bars->GetChart().GetLayout();
        ASSERT_FALSE(layout.yLabels.empty());
        for (const chart::AxisLabel& label : layout.yLabels)
            EXPECT_TRUE(std::regex_match(label.text, twoDecimals)) << label.text;
        ASSERT_FALSE(layout.legendEntries.empty());
        EXPECT_NE(layout.legendEntries.front().key.w, 15);  // the bars keep the kit's key
    }

    // Entry 1 of the kind list is the pie; the layout is read after Settle, once the charts have
    // been laid out anew.
    page.GetKindCombo()->Choose(1);
    TestKit::Settle();
    ASSERT_EQ(page.GetLeft()->GetChart().GetCategory(), chart::kCategoryPie);
    for (CChartBase* pie : {page.GetLeft(), page.GetRight()}) {
        chart::Chart& c = pie->GetChart();
        const chart::ChartLayout& layout = c.GetLayout();
        ASSERT_FALSE(layout.legendEntries.empty());
        for (const chart::LegendEntry& entry : layout.legendEntries) {
            EXPECT_EQ(entry.key.w, 15);
            EXPECT_EQ(entry.key.h, 15);
        }
        for (int i = 0; i < static_cast<int>(c.GetSeries(0).points.size()); ++i)
            EXPECT_EQ(c.PointFill(0, i).gradient, chart::kGradientRadial) << i;
        EXPECT_EQ(c.GetSeries(0).format.textAlign, chart::kTextLeading);
    }
    EXPECT_TRUE(frame.SaveScreenshot(TestKit::ShotPath(L"ReportChartLook.png")));
}
