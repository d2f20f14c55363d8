/*
 * Checks the analysis charts from their labels and item lists up to the page and the scrolling
 * view that hold them. The charts take their type and items from the shared CChartDataTransfer
 * instance, so a test fills that instance first and only then refreshes a chart or resets the
 * page. The page tests drive a real report window through its kind combo and look at which chart
 * and grid columns result.
 */
#include <gtest/gtest.h>

#include "Report/AnalysisCharts.h"
#include "Report/ChartDataTransfer.h"
#include "Report/ChartView.h"
#include "Report/ReportShowWnd.h"
#include "ReportTestKit.h"

// A wide character counts as two narrow ones, so eighteen letters break after the sixteenth and
// nine wide characters after the eighth. The line count is 1 both for a label broken once and for
// one that fits.
TEST(AnalysisCharts, LabelsWrapAtEightWideCharacters)
{
    ReportTestKit::OwnUserData user("report-charts");
    CProjCompChart chart;
    EXPECT_EQ(chart.WrapLabel(L"abcdefghijklmnopqr"), L"abcdefghijklmnop\nqr");
    EXPECT_EQ(chart.GetLineCount(), 1);
    chart.ClearChartData();
    EXPECT_EQ(chart.WrapLabel(L"一二三四五六七八"), L"一二三四五六七八");
    EXPECT_EQ(chart.GetLineCount(), 1);
    EXPECT_EQ(chart.WrapLabel(L"一二三四五六七八九"), L"一二三四五六七八\n九");
    EXPECT_EQ(chart.GetRequiredHeight(), 20);
}

TEST(AnalysisCharts, TheSevenLargestAndTheOthers)
{
    ReportTestKit::OwnUserData user("report-charts");
    CLevelSummayChart chart;
    std::vector<TavrelKVX_DA::ChartItem> eight;
    for (int i = 1; i <= 8; ++i) eight.push_back(ReportTestKit::ChartItem(L"", std::to_wstring(i).c_str(), i));
    chart.SetItems(eight);
    chart.KeepTopSeven();
    EXPECT_EQ(chart.Items().size(), 8u);
    std::vector<TavrelKVX_DA::ChartItem> nine = eight;
    // With "big" in front, nine[3] is the item titled "3". Of the nine, "1" and the valueless "3"
    // rank lowest and go into the others, while the seven kept stay in their list order and are
    // not sorted by value.
    nine.insert(nine.begin(), ReportTestKit::ChartItem(L"", L"big", 100));
    nine[3].value = TavrelKVX_DA::kNoValue;  // "3"
    chart.SetItems(nine);
    chart.KeepTopSeven();
    ASSERT_EQ(chart.Items().size(), 8u);
    std::vector<std::wstring> titles;
    for (const auto& item : chart.Items()) titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"big", L"2", L"4", L"5", L"6", L"7", L"8", L"其它"}));
    EXPECT_EQ(chart.Items().back().value, 1);  // "1" and the missing "3"

    // A missing value turns a zero total into the marker itself, a real value then replaces the
    // marker, and a later missing value leaves a real total alone. So a total is missing only
    // while nothing real has gone into it.
    double total = 0;
    CChartBase::AddToOther(total, TavrelKVX_DA::kNoValue);
    EXPECT_EQ(total, TavrelKVX_DA::kNoValue);
    CChartBase::AddToOther(total, 5);
    EXPECT_EQ(total, 5);
    CChartBase::AddToOther(total, TavrelKVX_DA::kNoValue);
    EXPECT_EQ(total, 5);
}

TEST(AnalysisCharts, ProjectBarsInTheirUnit)
{
    ReportTestKit::OwnUserData user("report-charts");
    CChartDataTransfer* data = CChartDataTransfer::Instance();
    data->Lists().project = {ReportTestKit::ChartItem(L"", L"住宅楼", 25000),
                             ReportTestKit::ChartItem(L"", L"商业楼", TavrelKVX_DA::kNoValue)};
    // The type picks the unit as well as the title: 25000 is divided by 1000 for type 7, kept for
    // type 8 and divided by 10000 for type 4. The project without a value becomes a bar of 0 in
    // all three.
    const struct {
        int type;
        double first;
        const wchar_t* title;
    } cases[] = {{7, 25, L"钢筋工程量对比表(单位:t)"},
                 {8, 25000, L"钢筋接头个数对比(单位:个)"},
                 {4, 2.5, L"工程造价对比表(单位:万元)"}};
    for (const auto& c : cases) {
        data->SetAnalyseType(c.type);
        CProjCompChart chart;
        chart.RefreshChart();
        ASSERT_EQ(chart.Items().size(), 2u);
        EXPECT_EQ(chart.Items()[0].value, c.first);
        EXPECT_EQ(chart.Items()[1].value, 0);
        EXPECT_EQ(chart.GetChartTitle(), c.title);
        EXPECT_EQ(chart.GetChart().GetCategory(), chart::kCategoryBar);
    }
    CChartDataTransfer::Release();
}

namespace {

// The chart page of a report window, in its area in the tab window as the tab control gives it on
// screen (its parts show only on a page with room for them).
class ChartPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.Create(&parent);
        window.GetChartDlg().MoveWindow(uikit::Rect{0, 0, 1000, 700});
    }
    // Members are built in this order and destroyed in reverse: the user data exists before the
    // window and outlasts it, and page has to follow window because it is bound to window's chart
    // dialog.
    ReportTestKit::OwnUserData user{"report-chart-page"};
    uikit::View parent;
    CReportShow window;
    CChartShowDlg& page = window.GetChartDlg();
};

}  // namespace

TEST_F(ChartPage, ClearedUntilReset)
{
    EXPECT_TRUE(page.IsCleared());
    // While the page is cleared, a choice in the combo does not reach the shared table kind.
    page.GetKindCombo()->Choose(1);
    EXPECT_EQ(CChartDataTransfer::Instance()->GetTableKind(), 0);
    EXPECT_FALSE(page.GetLeftView()->IsWindowVisible());
    EXPECT_FALSE(page.GetGrid()->IsWindowVisible());

    CChartDataTransfer::Instance()->SetAnalyseType(kAnalyseZjqd);
    CChartDataTransfer::Instance()->Lists().project = {ReportTestKit::ChartItem(L"", L"住宅楼", 25000)};
    page.ResetCharts();
    EXPECT_FALSE(page.IsCleared());
    EXPECT_EQ(page.GetKindCombo()->GetCount(), 3);
    EXPECT_TRUE(page.GetLeftView()->IsWindowVisible());
    EXPECT_NE(dynamic_cast<CProjCompChart*>(page.GetLeft()), nullptr);
    // Each view's band carries its chart's title.
    EXPECT_EQ(page.GetLeftView()->GetTitle()->GetWindowText(), L"工程造价对比表(单位:万元)");
    EXPECT_EQ(page.GetLeftView()->GetWindowText(), L"分析表");
    // The grid above the pair holds the table kind's numbers: a column per project, the total row.
    EXPECT_TRUE(page.GetGrid()->IsWindowVisible());
    EXPECT_EQ(page.GetGrid()->GetColumnCount(), 2);
    // Only the total row is there, because no chapters were put into the lists.
    EXPECT_EQ(page.GetGrid()->GetRowCount(), 1);
    page.GetKindCombo()->Choose(1);
    EXPECT_EQ(CChartDataTransfer::Instance()->GetTableKind(), 1);
    EXPECT_NE(dynamic_cast<CProjSummayChart*>(page.GetLeft()), nullptr);
    // The summary adds a total column to the title column and the one project.
    EXPECT_EQ(page.GetGrid()->GetColumnCount(), 3);
    window.ClearViews();
    EXPECT_TRUE(page.IsCleared());
    EXPECT_FALSE(page.GetLeftView()->IsWindowVisible());
    EXPECT_FALSE(page.GetGrid()->IsWindowVisible());
}

// The kind combo offers the cost composition to cost analyses alone.
TEST_F(ChartPage, TheKindsOfferedByAnalysisType)
{
    for (int type = 1; type <= 15; ++type) {
        SCOPED_TRACE(type);
        CChartDataTransfer::Instance()->SetAnalyseType(type);
        CChartDataTransfer::Instance()->Lists().project = {ReportTestKit::ChartItem(L"", L"住宅楼", 25000)};
        page.ResetCharts();
        EXPECT_EQ(page.GetKindCombo()->GetCount(), type == kAnalyseZjqd || type == kAnalyseZjde ? 3 : 2);
        EXPECT_EQ(page.GetKindCombo()->GetLBText(1), L"汇总表");
    }
    CChartDataTransfer::Release();
}

// A chart view: its chart under the title band, at least 310 x 320, scrolling when the view is
// smaller; the grey frame along its edges.
TEST(ChartView, TheChartUnderTheBandScrollsWhenTheViewIsSmall)
{
    ReportTestKit::OwnUserData user("report-chart-view");
    uikit::View parent;
    CBaseChartView view(std::make_unique<CProjCompChart>(), L"分析表");
    view.CreateView(&parent);
    // At 600 x 400 the chart fills everything below the 25 high band and nothing scrolls. At 300 x
    // 200 it keeps 320 across and 310 down, from 25 to 335, and the view gets a scroll size.
    const struct {
        int cx, cy;
        uikit::Rect chart;
        uikit::Size scroll;
    } cases[] = {{600, 400, {0, 25, 600, 400}, {0, 0}}, {300, 200, {0, 25, 320, 335}, {302, 360}}};
    for (const auto& c : cases) {
        view.MoveWindow(uikit::Rect{0, 0, c.cx, c.cy});
        view.RecalcLayout();
        const uikit::Rect r = view.GetChart()->GetWindowRect();
        EXPECT_EQ(r.left, c.chart.left);
        EXPECT_EQ(r.top, c.chart.top);
        EXPECT_EQ(r.right, c.chart.right);
        EXPECT_EQ(r.bottom, c.chart.bottom);
        EXPECT_EQ(view.GetTotalSize().cx, c.scroll.cx);
        EXPECT_EQ(view.GetTotalSize().cy, c.scroll.cy);
    }
    CChartDataTransfer::Release();
}
