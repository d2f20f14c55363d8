/*
 * Checks the grid above the charts and the tip shown for a chart point. The grid tests fill the
 * shared chart data, set a table kind and rebuild the grid, then compare cell texts for the
 * comparison, the summary and the cost composition. Rounding, captions and column widths are tried
 * on their own first. The tip test fires the timers by hand and moves the pointer itself, so it
 * does not depend on real time.
 */
#include <gtest/gtest.h>

#include "Report/ChartDataTransfer.h"
#include "Report/ChartReportGrid.h"
#include "Report/ChartShowDlg.h"
#include "Report/DataTransfer.h"
#include "Report/XInfoTip.h"
#include "ReportTestKit.h"
#include "uikit/GridItems.h"
#include "uikit/Popup.h"

namespace {

using TavrelKVX_DA::kNoValue;

CString Cell(const uikit::GridCtrl& grid, int row, int column)
{
    const uikit::GridItem* item = grid.GetRow(row) ? grid.GetRow(row)->GetItem(column) : nullptr;
    return item ? item->GetLabel() : CString(L"<none>");
}

// Two projects, the second being processed, a chapter with a value of each and of a project without a
// column, and a chapter without values.
class ChartGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        CChartDataTransfer* chart = CChartDataTransfer::Instance();
        chart->SetAnalyseType(kAnalyseTjqd);
        TavrelKVX_DA::ChartItem processing = ReportTestKit::ChartItem(L"2$SLMD", L"商业楼\n主体-模型", 500);
        processing.updating = true;
        chart->Lists().project = {ReportTestKit::ChartItem(L"1$SLMD", L"住宅楼", 1000.004), processing};
        chart->Lists().perInfo = {ReportTestKit::ChartItem(L"", L"土石方工程", 900),
                                  ReportTestKit::ChartItem(L"", L"门窗工程", 0)};
        // The third value belongs to project 9, which has no column; it must neither show up nor
        // count in a row total.
        TavrelKVX_DA::ChartValue a{L"1$SLMD", L"1", 600.126, false}, b{L"2$SLMD", L"2", 300, true},
            other{L"9$SLMD", L"9", 1, false};
        chart->Lists().chapterInfo = {{L"土石方工程", {a, b, other}}};
    }
    void TearDown() override { CChartDataTransfer::Release(); }
    void Build(int tableKind)
    {
        // The kind has to be set before the rebuild, as RefreshGrid() lays out columns and rows
        // for the kind in force.
        CChartDataTransfer::Instance()->SetTableKind(tableKind);
        grid.RefreshGrid();
    }
    ReportTestKit::OwnUserData m_user{"chart-grid"};
    CChartReportGridCtrl grid;
};

}  // namespace

TEST(ChartGridRules, CellsSumsCaptionsTitlesAndWidths)
{
    ReportTestKit::OwnUserData user("chart-grid-rules");
    CChartReportGridCtrl grid;
    CChartDataTransfer* chart = CChartDataTransfer::Instance();
    // Type 8 shows whole numbers and writes out a zero; the others show two decimals and leave a
    // zero blank. The missing marker is blank, and so is a number below it such as -2e9.
    const struct {
        int type;
        double value;
        const wchar_t* text;
    } cells[] = {{4, 0, L""},    {4, 12.345, L"12.35"}, {4, -0.001, L"-0.00"}, {4, kNoValue, L""},
                 {4, -2e9, L""}, {8, 0, L"0"},          {8, 12.4, L"12"},      {7, 0.004, L""}};
    for (const auto& c : cells) {
        chart->SetAnalyseType(c.type);
        // The grid is reloaded after each change of type, before it is asked to format anything.
        grid.ReloadData();
        EXPECT_EQ(grid.FormatCell(c.value), c.text) << c.type << " " << c.value;
    }
    // The value is rounded to two decimals before it is added, so 1.236 counts as 1.24 and sums
    // agree with the figures shown in the cells. A missing value yields the marker only when the
    // total is still 0, and the first real value replaces the marker.
    const struct {
        double total, value, sum;
    } sums[] = {{0, 1.236, 1.24}, {kNoValue, 5, 5}, {0, kNoValue, kNoValue}, {3, kNoValue, 3}, {1.5, -0.254, 1.25}};
    for (const auto& s : sums) {
        double total = s.total;
        CChartReportGridCtrl::AddRounded(total, s.value);
        EXPECT_DOUBLE_EQ(total, s.sum) << s.total << " + " << s.value;
    }
    const std::pair<int, const wchar_t*> captions[] = {
        {7, L"合计(kg)"}, {8, L"合计(个)"}, {4, L"合计(元)"}, {1, L"合计(元)"}};
    for (const auto& [type, caption] : captions) {
        chart->SetAnalyseType(type);
        grid.ReloadData();
        EXPECT_EQ(grid.TotalCaption(), caption);
        // For type 1 alone the title is cut to the part after the last "++"; other types keep the
        // whole key.
        EXPECT_EQ(grid.RowTitle(L"Joint+全国清单计价规范2013++Lib++0105"),
                  type == 1 ? L"0105" : L"Joint+全国清单计价规范2013++Lib++0105");
    }
    // One character, a line feed and three: as wide as the three with an average character, the
    // scroll bar and two edges.
    const uikit::ScreenMetrics m = uikit::GetScreenMetrics();
    EXPECT_EQ(grid.CalcColumnWidth(L"一\n三个字"),
              grid.GetTextExtent(L"三个字").cx + grid.GetAverageCharWidth() + m.vScrollWidth + 2 * m.edgeWidth);
    // The longest line sets the width, so a repeated line changes nothing.
    EXPECT_EQ(grid.CalcColumnWidth(L"住宅楼"), grid.CalcColumnWidth(L"住宅楼\n住宅楼"));
    CChartDataTransfer::Release();
}

TEST_F(ChartGrid, TheComparisonLeavesTheProcessingProjectEmptyAndMarksItsHeader)
{
    Build(0);
    ASSERT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetColumnsInfo().GetHeaderLineCount(), 2);
    EXPECT_TRUE(grid.IsReadOnly());
    EXPECT_EQ(grid.GetColumnWidth(0), 200);
    EXPECT_EQ(grid.GetColumnName(2), L"商业楼\n主体-模型");
    EXPECT_EQ(grid.GetColumnAlign(1), uikit::HDF_RIGHT);
    EXPECT_FALSE(grid.IsProcessingColumn(1));
    EXPECT_TRUE(grid.IsProcessingColumn(2));
    // The total row and one row per chapter; the second chapter gets its row although it has no
    // values.
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(Cell(grid, 0, 0), L"合计(元)");
    EXPECT_EQ(Cell(grid, 0, 1), L"1000.00");
    // The project has a total of 500, but the comparison hides it while the project is being
    // processed.
    EXPECT_EQ(Cell(grid, 0, 2), L"");
    EXPECT_EQ(Cell(grid, 1, 0), L"土石方工程");
    EXPECT_EQ(Cell(grid, 1, 1), L"600.13");
    EXPECT_EQ(Cell(grid, 1, 2), L"");
    EXPECT_EQ(Cell(grid, 2, 0), L"门窗工程");
    EXPECT_EQ(Cell(grid, 2, 1), L"");
    EXPECT_NE(dynamic_cast<const uikit::CBorderGridItem*>(grid.GetRow(1)->GetItem(1)), nullptr);
    // A header divider dragged leaves the width.
    const int width = grid.GetColumnWidth(1);
    grid.DragHeaderDivider(1, 30);
    EXPECT_EQ(grid.GetColumnWidth(1), width);

    // The processing header: the kit's empty cell, the name on one line, then the red mark.
    bool name = false, mark = false;
    for (const uikit::PaintOp& op : grid.PaintHeaderItem(2)) {
        if (op.kind != uikit::PaintOp::Text) continue;
        if (op.text == L"商业楼 主体-模型") name = true;
        if (op.text == CQVOwnerDrawGrid::kProcessingMark) mark = op.colour == uikit::Rgb(255, 0, 0);
    }
    EXPECT_TRUE(name && mark);
    for (const uikit::PaintOp& op : grid.PaintHeaderItem(1)) EXPECT_NE(op.text, CQVOwnerDrawGrid::kProcessingMark);
}

// The processing project's value shows in the total row only; its chapter cells stay empty as in the
// comparison, yet their values count in the row totals.
TEST_F(ChartGrid, TheSummaryShowsTheProcessingProjectAndSumsInAHiddenColumn)
{
    Build(1);
    ASSERT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(grid.GetColumnName(3), L"合计(元)");
    EXPECT_FALSE(grid.GetColumnVisible(3));
    EXPECT_EQ(Cell(grid, 0, 2), L"500.00");
    EXPECT_EQ(Cell(grid, 0, 3), L"1500.00");
    EXPECT_EQ(Cell(grid, 1, 1), L"600.13");
    EXPECT_EQ(Cell(grid, 1, 2), L"");
    // 600.13 + 300: the processing project's hidden value is counted, while the 1 of project 9 is
    // not.
    EXPECT_EQ(Cell(grid, 1, 3), L"900.13");
    EXPECT_EQ(Cell(grid, 2, 3), L"");
}

TEST_F(ChartGrid, TheCostCompositionHasARowPerComponentAndNothingWithoutFunds)
{
    // Without funds the composition has no columns at all, not even the title column.
    Build(2);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_EQ(grid.GetRowCount(), 0);

    CChartDataTransfer* chart = CChartDataTransfer::Instance();
    chart->SetAnalyseType(kAnalyseZjqd);
    TavrelKVX_DA::FundItem a;
    a.projName = L"1号楼";
    a.RgfPrice = 100;
    a.SumPrice = 300;
    TavrelKVX_DA::FundItem b = a;
    b.projName = L"2号楼";
    chart->Lists().fundInfo = {a, b};
    Build(2);
    // The title column, two projects and the hidden total. The seven rows are six components and
    // the full price.
    ASSERT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(grid.GetColumnWidth(0), 100);
    EXPECT_EQ(grid.GetColumnName(1), L"1号楼");
    EXPECT_FALSE(grid.GetColumnVisible(3));
    ASSERT_EQ(grid.GetRowCount(), 7);
    EXPECT_EQ(Cell(grid, 0, 0), L"人工费");
    EXPECT_EQ(Cell(grid, 6, 0), L"综合合价");
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetValue().GetDouble(), 100);
    // Read as a number and not as text: 300 + 300 from the hidden total column.
    EXPECT_EQ(grid.GetRow(6)->GetItem(3)->GetValue().GetDouble(), 600);
}

// The balloon: shown after its delay with the tail's point on the anchor, hidden within a poll of
// the pointer leaving that point by one pixel.
TEST(ChartTip, ShownAfterItsDelayAndHiddenWhenThePointerMoves)
{
    CXInfoTip tip;
    tip.Create(nullptr);
    EXPECT_EQ(tip.GetFillColour(), uikit::Rgb(213, 228, 242));
    EXPECT_EQ(tip.GetEdgeColour(), uikit::Rgb(157, 189, 216));
    // Show() is called without a point below and takes the pointer's position as the anchor, so
    // the pointer must be placed first.
    uikit::SetCursorPos(uikit::Point{400, 300});
    tip.Show(L"土建预算预算-模型");
    EXPECT_EQ(tip.GetAnchor().x, 400);
    EXPECT_TRUE(tip.HasTimer(CXInfoTip::kShowTimer));
    EXPECT_EQ(tip.GetTimerInterval(CXInfoTip::kShowTimer), 200u);
    EXPECT_FALSE(tip.IsWindowVisible());

    tip.FireTimer(CXInfoTip::kShowTimer);
    EXPECT_FALSE(tip.HasTimer(CXInfoTip::kShowTimer));
    EXPECT_TRUE(tip.IsWindowVisible());
    ASSERT_TRUE(tip.HasTimer(CXInfoTip::kHideTimer));
    EXPECT_EQ(tip.GetTimerInterval(CXInfoTip::kHideTimer), 100u);
    uikit::Size size;
    tip.Balloon(L"土建预算预算-模型", size);
    const uikit::Size text = tip.GetTextExtent(L"土建预算预算-模型");
    // The text with an inset of 12 on either side; the height adds 10 above and below and 25 for
    // the tail.
    EXPECT_EQ(size.cx, text.cx + 24);
    EXPECT_EQ(size.cy, text.cy + 20 + 25);
    const uikit::Rect placed = tip.GetWindowRect();
    EXPECT_EQ(placed.Width(), size.cx);
    EXPECT_EQ(placed.left + size.cx - 12, 400) << "the tail's point on the anchor";
    EXPECT_EQ(placed.top + size.cy - 25 + 15, 300);
    // This row is 5 below the body, where the tail reaches from about 17 to 12 left of the
    // window's right edge, so 14 falls inside. The second point is level with the tail but far to
    // its left, where the window must be cut away.
    EXPECT_TRUE(tip.GetWindowRgn().Contains(uikit::Point{size.cx - 14, size.cy - 25 + 5})) << "the tail below the body";
    EXPECT_FALSE(tip.GetWindowRgn().Contains(uikit::Point{1, size.cy - 2}));

    // The first poll finds the pointer unmoved and must leave both the tip and the timer in place.
    tip.FireTimer(CXInfoTip::kHideTimer);
    EXPECT_TRUE(tip.IsWindowVisible());
    uikit::SetCursorPos(uikit::Point{401, 300});
    tip.FireTimer(CXInfoTip::kHideTimer);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_FALSE(tip.HasTimer(CXInfoTip::kHideTimer));
}

// A break made only by wrapping is removed, while the one between the project name and its second
// part stays: four lines become two. Trailing spaces are dropped.
TEST(ChartTip, TheTextOfAPointJoinsItsWrappedLines)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"土建预算\n预算-模型", L"土建预算预算-模型"},
        {L"万科城市花\n园1号楼\n土建预算\n预算-成本", L"万科城市花园1号楼\n土建预算预算-成本"},
        {L"abc  ", L"abc"},
        {L"", L""},
    };
    for (const auto& [category, tip] : cases)
        EXPECT_EQ(CChartShowDlg::PointTipText(category), tip) << os::text::ToUtf8(category);
}
