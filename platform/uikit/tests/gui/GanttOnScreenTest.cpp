#include <gtest/gtest.h>

#include <cstdlib>

#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"
#include "uikit/Gantt.h"

using namespace uikit;

namespace {

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

CString GanttShotFile(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// Plan rows light blue, actual rows green, as an owner colours them by the row's kind in the data.
struct KindRenderer : GanttRenderer {
    void DrawBar(ItemPainter& painter, GanttBarContext& context) override
    {
        if (context.item->data == 1) context.colours = {Rgb(61, 152, 213), Rgb(0, 50, 100)};
        if (context.item->data == 2) context.colours = {Rgb(0, 255, 0), Rgb(0, 64, 64)};
        GanttRenderer::DrawBar(painter, context);
    }
};

}  // namespace

TEST(GanttOnScreen, ClickedAndZoomedWithTheWheel)
{
    Frame frame(L"计划任务");
    View view;
    frame.SetView(&view);
    GanttCtrl gantt(5);
    GanttGrid& grid = gantt.GetGrid();
    const wchar_t* names[] = {L"编码", L"名称", L"计划时间/天", L"实际时间/天", L"滞后工期/天"};
    int widths[] = {110, 95, 76, 76, 76};
    for (int c = 0; c < 5; ++c) {
        grid.InsertColumn(c, names[c], widths[c]);
        grid.SetHeaderAlign(c, HDF_CENTER);
        if (c >= 2) grid.SetColumnAlign(c, HDF_RIGHT);
    }
    gantt.SetGridWidth(24 + 110 + 95 + 76 * 3);
    GanttChart& chart = gantt.GetChart();
    chart.SetRenderer(std::make_unique<KindRenderer>());
    COleDateTime now(2024, 4, 12, 23, 59, 59);
    chart.SetCurrentTime(now);

    // Floors as groups, each with a plan row and an actual row per task, merged in 编码 and 名称.
    gantt.SetRedraw(false);
    auto addPair = [&](const CString& code, const CString& name, COleDateTime ps, COleDateTime pf, COleDateTime as,
                       COleDateTime af, int level, int lag) {
        int plan = gantt.AddItem(GanttItem{ps, pf, name, level, false, 0, 1});
        int actual = gantt.AddItem(GanttItem{as, af, name, level, false, 0, 2});
        for (int row : {plan, actual}) {
            grid.GetCell(row, 0)->SetValue(GridValue(code), false);
            grid.GetCell(row, 1)->SetValue(GridValue(name), false);
            grid.GetRow(row)->SetData(static_cast<uintptr_t>(row + 1));
        }
        grid.GetCell(plan, 2)->SetValue(GridValue(static_cast<int>(pf.m_dt - ps.m_dt) + 1), false);
        grid.GetCell(actual, 3)->SetValue(GridValue(static_cast<int>(af.m_dt - as.m_dt) + 1), false);
        grid.GetCell(plan, 4)->SetValue(GridValue(lag), false);
        for (int c : {0, 1, 4}) grid.MergeCells(plan, actual, c);
        if (lag != 0) grid.SetCellColours(plan, 4, CLR_DEFAULT, lag > 0 ? Rgb(255, 0, 0) : Rgb(0, 255, 0));
        if (level == 0)
            for (int row : {plan, actual}) grid.SetRowBackColour(row, Rgb(240, 240, 240));
        return plan;
    };
    for (int floor = 1; floor <= 4; ++floor) {
        int month = 2 + floor;
        addPair(CString::Formatted(L"%d", floor), CString::Formatted(L"%d层", floor),
                COleDateTime(2024, month, 1, 0, 0, 0), COleDateTime(2024, month, 28, 0, 0, 0),
                COleDateTime(2024, month, 3, 0, 0, 0), COleDateTime(2024, month + 1, 2, 0, 0, 0), 0, 3);
        for (int task = 1; task <= 3; ++task) {
            COleDateTime ps(2024, month, task * 7 - 6, 0, 0, 0), pf(2024, month, task * 7 + 2, 0, 0, 0);
            int shift = task == 2 ? -2 : 3;
            addPair(CString::Formatted(L"%d-%d", floor, task), CString::Formatted(L"墙%d", task), ps, pf,
                    COleDateTime(ps.m_dt + 1), COleDateTime(pf.m_dt + shift), 1, shift);
        }
    }
    gantt.SetRedraw(true);
    // The owner's own drawing over the chart: white frames round the bars on view.
    chart.SetPaintHook([&chart](ItemPainter& painter) {
        for (int i = chart.GetFirstVisibleItem(); i <= chart.GetLastVisibleItem(); ++i) {
            Rect b = chart.GetBarRect(i);
            if (b.Width() <= 0) continue;
            painter.FillRect(Rect{b.left - 1, b.top - 1, b.right + 4, b.top}, Rgb(255, 255, 255));
            painter.FillRect(Rect{b.left - 1, b.bottom, b.right + 4, b.bottom + 1}, Rgb(255, 255, 255));
        }
    });

    gantt.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{1100, 560}));
    gantt.MoveWindow(Rect{0, 0, 1080, 500});
    ASSERT_TRUE(TestKit::PumpUntilShown(chart));
    WaitUntilPlaced(frame);
    TestKit::PumpWhile([&] { return chart.GetClientSize().cx > 300; });
    ASSERT_NE(chart.GetPeer(), nullptr);
    ASSERT_NE(grid.GetPeer(), nullptr);
    EXPECT_GT(chart.GetClientSize().cx, 300);
    EXPECT_GT(grid.GetClientSize().cx, 300);
    // A real click on the actual bar of task 1-1.
    int clicked = -1;
    Rect clickedBar;
    chart.SetItemClickHandler([&](int index, Rect bar) {
        clicked = index;
        clickedBar = bar;
        return true;
    });
    chart.GotoDate(chart.GetItem(3).start);
    EXPECT_TRUE(TestKit::PumpUntilPainted(chart));
    Rect bar = chart.GetBarRect(3);
    ASSERT_GT(bar.Width(), 4);
    ASSERT_TRUE(SimulateClick(chart, Point{bar.left + bar.Width() / 2, bar.top + bar.Height() / 2}));
    EXPECT_EQ(clicked, 3);
    EXPECT_EQ(clickedBar.left, bar.left);
    EXPECT_EQ(grid.GetCurSel(), grid.GetRow(3));
    // A click beside the bars selects nothing.
    clicked = -1;
    ASSERT_TRUE(SimulateClick(chart, Point{chart.GetClientSize().cx - 5, chart.GetChartArea().bottom - 5}));
    EXPECT_EQ(clicked, -1);

    // Ctrl+wheel: one scale step each notch, the current time keeping its place.
    chart.GotoDate(now);
    EXPECT_TRUE(TestKit::PumpUntilPainted(chart));
    int scale = chart.GetScaleIndex();
    int x = chart.TimeToX(now);
    ASSERT_TRUE(SimulateWheel(chart, Point{200, 100}, 1, MK_CONTROL));
    EXPECT_EQ(chart.GetScaleIndex(), scale + 1);
    EXPECT_EQ(chart.TimeToX(now), x);
    ASSERT_TRUE(SimulateWheel(chart, Point{200, 100}, -2, MK_CONTROL));
    EXPECT_EQ(chart.GetScaleIndex(), scale - 1);
    ASSERT_TRUE(SimulateWheel(chart, Point{200, 100}, 1, MK_CONTROL));
    EXPECT_EQ(chart.GetScaleIndex(), scale);
    // The wheel alone scrolls the rows of both panes.
    ASSERT_TRUE(SimulateWheel(chart, Point{200, 100}, -1));
    EXPECT_EQ(chart.GetScrollY(), chart.GetRowHeight());
    EXPECT_EQ(grid.GetScrollRow(), 1);
    chart.SetScrollY(0);

    gantt.UpdateWindow();
    const CString shot = GanttShotFile(L"UiKitGantt.png");
    EXPECT_TRUE(frame.SaveScreenshot(shot));
    // The chart's thumb is drawn where the chart stands (the place it was taken to by code): its middle
    // is the middle of the part on view, along the bar.
    const Size client = chart.GetClientSize();
    const Rect window = frame.GetWindowRect();
    const wxPoint barRow = chart.GetPeer()->ClientToScreen(wxPoint(0, client.cy + 6));
    const TestKit::DrawnThumb thumb =
        TestKit::ThumbOnRow(shot, barRow.y - std::max(window.top, 0), barRow.x - std::max(window.left, 0), client.cx);
    const int total = chart.GetTotalWidth();
    ASSERT_GT(total, chart.GetChartArea().Width());
    EXPECT_GT(chart.GetScrollX(), 0);
    const int middle = client.cx * (chart.GetScrollX() + chart.GetChartArea().Width() / 2) / total;
    EXPECT_LE(std::abs((thumb.left + thumb.right) / 2 - middle), 4)
        << thumb.left << ".." << thumb.right << " of " << client.cx << ", middle " << middle;
    frame.Close();
    PumpEvents();
}

// The panes come up at the control's first layout (the chart then 800 - 300 - 4 wide); a bar
// narrower than that which then sizes its columns (437) gets a grid pane that wide: the chart's first
// size is no minimum the sash must leave room for.
TEST(GanttOnScreen, TheGridWidthHoldsInABarNarrowerThanTheFirstLayout)
{
    Frame frame(L"计划任务");
    View view;
    frame.SetView(&view);
    GanttCtrl gantt(2);
    gantt.GetGrid().InsertColumn(0, L"编码", 110);
    gantt.GetGrid().InsertColumn(1, L"名称", 95);
    gantt.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{1100, 560}));
    ASSERT_TRUE(TestKit::PumpUntilShown(frame));
    WaitUntilPlaced(frame);
    gantt.MoveWindow(Rect{0, 0, 549, 300});
    PumpEvents();
    gantt.SetGridWidth(437);
    TestKit::PumpWhile([&] { return std::abs(gantt.GetGrid().GetClientSize().cx - 437) <= 4; });
    EXPECT_EQ(gantt.GetGridWidth(), 437);
    // The sash's own border comes off the pane.
    EXPECT_NEAR(gantt.GetGrid().GetClientSize().cx, 437, 4);
    frame.Close();
    PumpEvents();
}

// Two panes stacked on the left, a Gantt in the upper one, a panel whose child code places to fill it
// in the lower one: the height code sets moves the slider between them, the upper pane going below the
// Gantt's first size and the lower one shrinking again after it grew.
TEST(GanttOnScreen, AStackedPaneTakesTheHeightCodeSetsWhateverItHolds)
{
    Frame frame(L"驾驶舱");
    View view;
    frame.SetView(&view);
    View upper;
    GanttCtrl gantt(2);
    gantt.GetGrid().InsertColumn(0, L"编码", 110);
    gantt.Create(&upper);
    View lower;
    View box;
    box.Create(&lower);
    lower.SetPlacement([&box](Size client) { box.MoveWindow(Rect{2, 2, client.cx - 2, client.cy - 2}); });
    frame.AddPane(&upper, L"upper", L"计划任务", DockSide::Left, Size{450, 400});
    frame.AddPane(&lower, L"lower", L"时间/造价曲线", DockSide::Left, Size{450, 250});
    ASSERT_TRUE(frame.CreateFrame(Size{1000, 700}));
    frame.SetPaneWidth(&upper, 450);
    frame.SetPaneWidth(&lower, 450);
    ASSERT_TRUE(TestKit::PumpUntilShown(frame));
    WaitUntilPlaced(frame);
    TestKit::PumpWhile([&] { return frame.GetPaneHeight(&upper) + frame.GetPaneHeight(&lower) > 500; });
    const int both = frame.GetPaneHeight(&upper) + frame.GetPaneHeight(&lower);
    ASSERT_GT(both, 500);
    for (int height : {both - 120, 150, both / 3 + 80}) {
        frame.SetPaneHeight(&lower, height);
        TestKit::PumpWhile([&] {
            return frame.GetPaneHeight(&lower) == height && lower.GetPlacedSize().cy == height &&
                   gantt.GetClientSize().cy <= both - height;
        });
        EXPECT_EQ(frame.GetPaneHeight(&lower), height);
        EXPECT_EQ(frame.GetPaneHeight(&upper), both - height) << height;
        EXPECT_EQ(lower.GetPlacedSize().cy, height);
        EXPECT_LE(gantt.GetClientSize().cy, both - height);
    }
    frame.Close();
    PumpEvents();
}
