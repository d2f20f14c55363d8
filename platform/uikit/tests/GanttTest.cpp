#include <gtest/gtest.h>

#include <algorithm>

#include "os/TextCodec.h"
#include "uikit/Gantt.h"

using namespace uikit;

namespace {

COleDateTime At(int month, int day, int hour = 0, int minute = 0)
{
    return COleDateTime(2024, month, day, hour, minute, 0);
}

// A control 800 x 220 with a grid of 300 and a one-line header: the chart is 496 wide, its rows
// start at y 20 (the grid's header) and ten rows of 20 pixels are on view. 96 pixels a day: 4 an hour.
struct GanttFixture : ::testing::Test {
    GanttCtrl gantt;
    void SetUp() override
    {
        gantt.SetGridWidth(300);
        gantt.GetGrid().GetColumnsInfo().SetHeaderLineCount(1);
        gantt.SetClientSize(Size{800, 220});
        gantt.GetGrid().InsertColumn(0, L"编码", 110);
        gantt.GetGrid().InsertColumn(1, L"名称", 95);
        gantt.GetChart().SetScaleIndex(5);
    }
    int Add(COleDateTime start, COleDateTime finish, int level = 1, uintptr_t data = 0, bool group = false)
    {
        GanttItem item;
        item.start = start;
        item.finish = finish;
        item.level = level;
        item.data = data;
        item.group = group;
        return gantt.AddItem(item);
    }
    GanttChart& Chart() { return gantt.GetChart(); }
};

bool HasFill(const std::vector<PaintOp>& ops, Rect r, Colour c)
{
    return std::any_of(ops.begin(), ops.end(), [&](const PaintOp& op) {
        return op.kind == PaintOp::Fill && op.colour == c && op.rect.left == r.left && op.rect.top == r.top &&
               op.rect.right == r.right && op.rect.bottom == r.bottom;
    });
}

}  // namespace

TEST_F(GanttFixture, TimeToXAndBackOnTheHourStep)
{
    Add(At(3, 1), At(3, 10));
    EXPECT_DOUBLE_EQ(Chart().GetOrigin().m_dt, At(2, 29).m_dt);  // midnight a day before the earliest start
    EXPECT_DOUBLE_EQ(Chart().GetTimeDelta(), 1.0 / 24);
    EXPECT_DOUBLE_EQ(Chart().GetPixelsPerDay(), 96);
    struct Case {
        COleDateTime time;
        int x;
    } cases[] = {{At(2, 29), 0}, {At(3, 1), 96}, {At(3, 1, 6), 120}, {At(3, 1, 6, 30), 122}, {At(3, 1, 23), 188}};
    for (const Case& c : cases) EXPECT_EQ(Chart().TimeToX(c.time), c.x) << c.time.Format();
    // Back: an x inside an hour gives that hour; an x on an hour gives it exactly.
    struct Back {
        int x;
        COleDateTime time;
    } backs[] = {{0, At(2, 29)},     {96, At(3, 1)},     {120, At(3, 1, 6)},
                 {123, At(3, 1, 6)}, {124, At(3, 1, 7)}, {188, At(3, 1, 23)}};
    for (const Back& b : backs) EXPECT_EQ(Chart().XToTime(b.x).Format(), b.time.Format()) << b.x;
    // Scrolled: the same times, less the scroll.
    Chart().SetScrollX(50);
    EXPECT_EQ(Chart().TimeToX(At(3, 1)), 46);
    EXPECT_EQ(Chart().XToTime(70).Format(), At(3, 1, 6).Format());
    // Snapping to the step: to the nearest hour.
    EXPECT_EQ(Chart().SnapTime(At(3, 1, 6, 20)).Format(), At(3, 1, 6).Format());
    EXPECT_EQ(Chart().SnapTime(At(3, 1, 6, 40)).Format(), At(3, 1, 7).Format());
    // An earlier item moves the origin; the view keeps its times.
    Add(At(2, 20), At(2, 21));
    EXPECT_EQ(Chart().GetOrigin().Format(), At(2, 19).Format());
    EXPECT_EQ(Chart().TimeToX(At(3, 1)), 46);
}

TEST_F(GanttFixture, BarRectanglesByItemAndHitTest)
{
    Add(At(3, 1), At(3, 3), 0, 0, true);
    Add(At(3, 1, 6, 20), At(3, 2, 12));
    Add(At(3, 2), At(3, 2));  // zero length
    // Rows at 20, 40, 60; bars a quarter row in from top and bottom.
    struct Case {
        int index;
        Rect bar;
    } cases[] = {{0, {96, 25, 288, 35}}, {1, {120, 45, 240, 55}}, {2, {192, 65, 192, 75}}, {3, {}}};
    for (const Case& c : cases) {
        Rect r = Chart().GetBarRect(c.index);
        EXPECT_EQ(r.left, c.bar.left) << c.index;
        EXPECT_EQ(r.top, c.bar.top) << c.index;
        EXPECT_EQ(r.right, c.bar.right) << c.index;
        EXPECT_EQ(r.bottom, c.bar.bottom) << c.index;
    }
    struct Hit {
        Point point;
        int index;
    } hits[] = {
        {{100, 30}, 0},  {{150, 50}, 1}, {{119, 50}, -1}, {{240, 50}, -1}, {{150, 42}, -1},  // above the bar in its row
        {{191, 70}, 2},  {{192, 70}, 2}, {{194, 70}, -1},  // a thin bar takes a pixel either side
        {{100, 10}, -1},                                   // header
        {{100, 90}, -1},                                   // no row
    };
    for (const Hit& h : hits) EXPECT_EQ(Chart().HitTest(h.point), h.index) << h.point.x << "," << h.point.y;
    // Scrolled down one row, row 1 lies where row 0 was.
    gantt.SetClientSize(Size{800, 60});  // two rows on view
    Chart().SetScrollY(20);
    EXPECT_EQ(Chart().GetScrollY(), 20);
    EXPECT_EQ(gantt.GetGrid().GetScrollRow(), 1);
    EXPECT_EQ(Chart().HitTest(Point{150, 30}), 1);
    EXPECT_EQ(Chart().GetFirstVisibleItem(), 1);
    EXPECT_EQ(Chart().GetLastVisibleItem(), 2);
}

TEST_F(GanttFixture, ClickOnABarGivesTheItemAndItsRectangle)
{
    Add(At(3, 1), At(3, 3));
    Add(At(3, 2), At(3, 4), 1, 77);
    int clicked = -1;
    Rect bar;
    Chart().SetItemClickHandler([&](int index, Rect r) {
        clicked = index;
        bar = r;
        return true;
    });
    Chart().LButtonDown(Point{10, 50});  // the row, but no bar
    EXPECT_EQ(clicked, -1);
    Chart().LButtonDown(Point{200, 50});
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(gantt.GetItem(clicked).data, 77u);
    EXPECT_EQ(bar.left, 192);
    EXPECT_EQ(bar.right, 384);
    EXPECT_EQ(bar.top, 45);
    EXPECT_EQ(Chart().GetSelectedItem(), 1);
    EXPECT_EQ(gantt.GetGrid().GetCurSel(), gantt.GetGrid().GetRow(1));
}

TEST_F(GanttFixture, CurrentTimeLineAndGoToDate)
{
    Add(At(3, 1), At(3, 31));
    Chart().SetCurrentTime(At(3, 2, 23, 59));
    int x = Chart().TimeToX(At(3, 2, 23, 59));
    auto ops = Chart().PaintChart();
    Rect area = Chart().GetChartArea();
    EXPECT_TRUE(HasFill(ops, Rect{x, area.top, x + 1, area.bottom}, Rgb(255, 0, 0)));
    Chart().ShowCurrentTime(false);
    EXPECT_FALSE(HasFill(Chart().PaintChart(), Rect{x, area.top, x + 1, area.bottom}, Rgb(255, 0, 0)));
    Chart().ShowCurrentTime(true);

    // Go to date: the date in the middle of the view, clamped at both ends of the axis
    // (29 Feb .. 2 Apr: 33 days, 3168 pixels; the view 496).
    struct Case {
        COleDateTime date;
        int scroll;
    } cases[] = {{At(3, 15), 15 * 96 - 248}, {At(3, 1), 0}, {At(4, 1), 3168 - 496}};
    for (const Case& c : cases) {
        Chart().GotoDate(c.date);
        EXPECT_EQ(Chart().GetScrollX(), c.scroll) << c.date.Format();
    }
    Chart().GotoDate(At(3, 15));
    EXPECT_EQ(Chart().TimeToX(At(3, 15)), 248);
}

TEST_F(GanttFixture, CtrlWheelWalksTheScaleStepsKeepingTheCurrentTime)
{
    Add(At(3, 1), At(3, 31));
    for (int i = 1; i < 40; ++i) Add(At(3, 1), At(3, 2));
    Chart().SetCurrentTime(At(3, 10));
    Chart().GotoDate(At(3, 10));
    int x = Chart().TimeToX(At(3, 10));
    Chart().MouseWheel(-120, MK_CONTROL);
    EXPECT_EQ(Chart().GetScaleIndex(), 4);
    EXPECT_EQ(Chart().TimeToX(At(3, 10)), x);
    Chart().MouseWheel(120, MK_CONTROL);
    Chart().MouseWheel(120, MK_CONTROL);
    EXPECT_EQ(Chart().GetScaleIndex(), 6);
    EXPECT_EQ(Chart().TimeToX(At(3, 10)), x);
    const int top = static_cast<int>(GanttChart::ScaleSteps().size()) - 1;
    for (int i = 0; i < 20; ++i) Chart().MouseWheel(120, MK_CONTROL);
    EXPECT_EQ(Chart().GetScaleIndex(), top);
    for (int i = 0; i < 20; ++i) Chart().MouseWheel(0, MK_CONTROL);  // zero counts as down
    EXPECT_EQ(Chart().GetScaleIndex(), 0);

    // Shift: horizontal line steps, right for a positive delta; plain: rows, up for a positive one.
    Chart().SetScaleIndex(5);
    Chart().SetScrollX(100);
    Chart().MouseWheel(240, MK_SHIFT);
    EXPECT_EQ(Chart().GetScrollX(), 140);
    Chart().MouseWheel(-360, 0);
    EXPECT_EQ(Chart().GetScrollY(), 60);
    EXPECT_EQ(gantt.GetGrid().GetScrollRow(), 3);
    Chart().MouseWheel(120, 0);
    EXPECT_EQ(Chart().GetScrollY(), 40);
    Chart().MouseWheel(60, 0);  // less than a notch
    EXPECT_EQ(Chart().GetScrollY(), 40);
}

// A fitted range: the whole axis on view however wide the chart, also as bars come and the chart is
// resized; the upper header line goes to the years once the months are too narrow for their labels;
// Ctrl+wheel leaves the fit for the next step finer or coarser, a set step leaves it too.
TEST_F(GanttFixture, AFittedRangeKeepsTheWholeAxisOnView)
{
    Chart().FitRange(At(3, 1), COleDateTime(2024, 12, 9, 0, 0, 0));
    EXPECT_TRUE(Chart().IsFitted());
    for (const int width : {800, 380}) {
        gantt.SetClientSize(Size{width, 220});
        Add(At(3, 5), At(3, 20));
        const auto [left, right] = Chart().GetVisibleRange();
        EXPECT_DOUBLE_EQ(left.m_dt, At(2, 29).m_dt) << width;
        EXPECT_NEAR(right.m_dt, COleDateTime(2024, 12, 11, 0, 0, 0).m_dt, 1e-6) << width;
        EXPECT_EQ(Chart().GetScrollX(), 0);
        Chart().GotoDate(At(6, 1));
        EXPECT_EQ(Chart().GetScrollX(), 0) << "the whole axis is on view: nothing to scroll";
    }
    const auto texts = [&] {
        std::vector<std::wstring> out;
        for (const PaintOp& op : Chart().PaintChart())
            if (op.kind == PaintOp::Text) out.push_back(op.text.GetString());
        return out;
    };
    const std::vector<std::wstring> fitted = texts();
    EXPECT_NE(std::find(fitted.begin(), fitted.end(), L"2024"), fitted.end());
    EXPECT_EQ(std::find(fitted.begin(), fitted.end(), L"2024-06"), fitted.end());

    const double ppd = Chart().GetPixelsPerDay();
    ASSERT_LT(ppd, GanttChart::ScaleSteps().front());
    EXPECT_FALSE(Chart().DecreaseScale()) << "no step is coarser";
    EXPECT_TRUE(Chart().IsFitted());
    Chart().MouseWheel(120, MK_CONTROL);
    EXPECT_FALSE(Chart().IsFitted());
    EXPECT_EQ(Chart().GetScaleIndex(), 0);
    const std::vector<std::wstring> stepped = texts();
    EXPECT_NE(std::find(stepped.begin(), stepped.end(), L"2024-03"), stepped.end());
    // The range still holds the axis: the chart scrolls over it.
    Chart().GotoDate(COleDateTime(2024, 12, 9, 0, 0, 0));
    EXPECT_GT(Chart().GetVisibleRange().second, COleDateTime(2024, 12, 9, 0, 0, 0));

    Chart().FitRange(At(3, 1), At(3, 31));
    EXPECT_TRUE(Chart().IsFitted());
    Chart().SetScaleIndex(5);
    EXPECT_FALSE(Chart().IsFitted());
    EXPECT_DOUBLE_EQ(Chart().GetPixelsPerDay(), 96);
}

// A month's label on the upper header line fits the part of the line its month has on view: the month
// with a day or two on view shortens its label or goes without one, never reaching under the next month's
// label. Every scroll position over a month and a half, on the finer steps.
TEST_F(GanttFixture, AMonthLabelFitsItsMonthsPartOfTheHeader)
{
    Add(At(3, 1), At(6, 30));
    const int half = Chart().GetHeaderHeight() / 2;
    for (const int scale : {0, 1, 2, 3}) {
        Chart().SetScaleIndex(scale);
        const int ppd = static_cast<int>(Chart().GetPixelsPerDay());
        bool whole = false;
        for (int x = 0; x <= 45 * ppd; x += std::max(1, ppd / 3)) {
            Chart().SetScrollX(x);
            for (const PaintOp& op : Chart().PaintChart()) {
                if (op.kind != PaintOp::Text || op.rect.top != 0 || op.rect.bottom != half) continue;
                EXPECT_LE(Chart().GetTextWidth(op.text), op.rect.Width())
                    << os::text::ToUtf8(op.text) << " at scale " << scale << ", scrolled " << x;
                whole = whole || op.text.GetLength() == 7;
            }
        }
        EXPECT_TRUE(whole) << "no whole month label at scale " << scale;
    }
}

TEST_F(GanttFixture, GroupRowsAndTheirChildren)
{
    Add(At(3, 1), At(3, 5), 0, 0, true);
    Add(At(3, 1), At(3, 2), 1);
    Add(At(3, 2), At(3, 5), 1);
    Add(At(3, 6), At(3, 9), 0, 0, true);
    Add(At(3, 6), At(3, 9), 1);
    Add(At(3, 10), At(3, 11), 0);
    struct Case {
        int row;
        bool group;
        std::vector<int> children;
    } cases[] = {{0, true, {1, 2}}, {1, false, {}}, {2, false, {}}, {3, true, {4}}, {5, false, {}}, {6, false, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(gantt.IsGroupRow(c.row), c.group) << c.row;
        EXPECT_EQ(gantt.GetChildRows(c.row), c.children) << c.row;
    }
    // Row data rides on the grid row of the item.
    gantt.GetGrid().GetRow(4)->SetData(42);
    EXPECT_EQ(gantt.GetGrid().GetRow(4)->GetData(), 42u);
    gantt.RemoveAll();
    EXPECT_EQ(gantt.GetItemCount(), 0);
    EXPECT_EQ(gantt.GetGrid().GetRowCount(), 0);
}

TEST_F(GanttFixture, MergedCellsShowTheFirstValueOnceOverTheRange)
{
    for (int i = 0; i < 3; ++i) Add(At(3, 1), At(3, 2));
    GanttGrid& grid = gantt.GetGrid();
    grid.GetCell(0, 0)->SetValue(GridValue(L"A-1"), false);
    grid.GetCell(1, 0)->SetValue(GridValue(L"hidden"), false);
    EXPECT_FALSE(grid.MergeCells(1, 0, 0));
    EXPECT_FALSE(grid.MergeCells(0, 3, 0));
    ASSERT_TRUE(grid.MergeCells(0, 1, 0));
    EXPECT_EQ(grid.GetMergedRange(1, 0), std::make_pair(0, 1));
    EXPECT_EQ(grid.GetMergedRange(2, 0), std::make_pair(2, 2));
    EXPECT_EQ(grid.GetMergedRange(1, 1), std::make_pair(1, 1));
    Rect merged = grid.GetMergedRect(1, 0);
    EXPECT_EQ(merged.top, grid.GetItemRect(0, 0).top);
    EXPECT_EQ(merged.bottom, grid.GetItemRect(1, 0).bottom);
    for (int row : {0, 1}) {
        auto ops = grid.PaintCell(row, 0);
        auto text = std::find_if(ops.begin(), ops.end(), [](const PaintOp& op) { return op.kind == PaintOp::Text; });
        ASSERT_NE(text, ops.end()) << row;
        EXPECT_EQ(text->text, CString(L"A-1")) << row;
        EXPECT_EQ(text->rect.top, merged.top) << row;
        EXPECT_EQ(text->rect.bottom, merged.bottom) << row;
    }
    // No line between the merged rows; the last one keeps its bottom line.
    Rect first = grid.GetItemRect(0, 0);
    Rect second = grid.GetItemRect(1, 0);
    auto bottomLine = [](const std::vector<PaintOp>& ops, Rect cell) {
        return std::any_of(ops.begin(), ops.end(), [&](const PaintOp& op) {
            return op.kind == PaintOp::Fill && op.rect.top == cell.bottom && op.rect.left == cell.left;
        });
    };
    EXPECT_FALSE(bottomLine(grid.PaintCell(0, 0), first));
    EXPECT_TRUE(bottomLine(grid.PaintCell(1, 0), second));
}

// A value wider than its column breaks into the lines of its merged range, and a multi-line caption
// into the lines of its header cell (before a bracket, between wide characters): neither widens the
// column when the texts are fitted.
TEST_F(GanttFixture, MergedValuesAndMultiLineCaptionsBreakInsteadOfWidening)
{
    for (int i = 0; i < 2; ++i) Add(At(3, 1), At(3, 2));
    GanttGrid& grid = gantt.GetGrid();
    grid.GetColumnsInfo().SetHeaderLineCount(2);
    grid.InsertColumn(2, L"工期(天)", 40);
    grid.SetHeaderMultiLine(2);
    grid.InsertColumn(3, L"X", 100);
    grid.GetCell(0, 1)->SetValue(GridValue(CString(L"一号楼主体结构进度计划")), false);
    ASSERT_TRUE(grid.MergeCells(0, 1, 1));
    grid.FitColumnsToTexts(PlainTextWidth);
    EXPECT_EQ(grid.GetColumnWidth(1), 95);
    EXPECT_EQ(grid.GetColumnWidth(2), 40);
    auto texts = [](const std::vector<PaintOp>& ops) {
        std::vector<CString> shown;
        for (const PaintOp& op : ops)
            if (op.kind == PaintOp::Text) shown.push_back(op.text);
        return shown;
    };
    EXPECT_EQ(texts(grid.PaintCell(0, 1)), (std::vector<CString>{L"一号楼主体结", L"构进度计划"}));
    EXPECT_EQ(texts(grid.PaintHeaderItem(2)), (std::vector<CString>{L"工期", L"(天)"}));
    // A value that needs more lines than its range has widens the column, as a one-row value does.
    grid.GetCell(0, 1)->SetValue(GridValue(CString(L"一号楼主体结构进度计划总进度")), false);
    grid.FitColumnsToTexts(PlainTextWidth);
    EXPECT_GT(grid.GetColumnWidth(1), 95);
}

TEST_F(GanttFixture, CellBackAndTextColours)
{
    Add(At(3, 1), At(3, 2));
    Add(At(3, 1), At(3, 2));
    GanttGrid& grid = gantt.GetGrid();
    grid.GetCell(0, 1)->SetValue(GridValue(3), false);
    grid.SetRowBackColour(0, Rgb(240, 240, 240));
    grid.SetCellColours(0, 1, Rgb(240, 240, 240), Rgb(255, 0, 0));
    Rect cell = grid.GetItemRect(0, 1);
    auto ops = grid.PaintCell(0, 1);
    EXPECT_TRUE(HasFill(ops, Rect{cell.left, cell.top, cell.right, cell.bottom}, Rgb(240, 240, 240)));
    auto text = std::find_if(ops.begin(), ops.end(), [](const PaintOp& op) { return op.kind == PaintOp::Text; });
    ASSERT_NE(text, ops.end());
    EXPECT_EQ(text->colour, Rgb(255, 0, 0));
    EXPECT_TRUE(HasFill(
        grid.PaintCell(0, 0),
        [&] {
            Rect r = grid.GetItemRect(0, 0);
            return Rect{r.left, r.top, r.right, r.bottom};
        }(),
        Rgb(240, 240, 240)));
    // An uncoloured cell draws no background of its own.
    Rect plain = grid.GetItemRect(1, 0);
    EXPECT_FALSE(
        HasFill(grid.PaintCell(1, 0), Rect{plain.left, plain.top, plain.right, plain.bottom}, Rgb(240, 240, 240)));
}

TEST_F(GanttFixture, RendererColoursBarsAndThePaintHookDrawsLast)
{
    struct ByKind : GanttRenderer {
        void DrawBar(ItemPainter& painter, GanttBarContext& context) override
        {
            if (context.item->data == 1) context.colours = {Rgb(61, 152, 213), Rgb(0, 50, 100)};
            if (context.item->data == 2) context.colours = {Rgb(0, 255, 0), Rgb(0, 64, 64)};
            GanttRenderer::DrawBar(painter, context);
        }
    };
    Add(At(3, 1), At(3, 3), 1, 1);
    Add(At(3, 1), At(3, 3), 1, 2);
    Add(At(3, 1), At(3, 3), 1, 3);
    gantt.GetItem(0).progress = 0.5;
    gantt.GetItem(1).progress = 2;  // drawn as full
    Chart().SetRenderer(std::make_unique<ByKind>());
    bool hooked = false;
    Chart().SetPaintHook([&](ItemPainter& painter) {
        hooked = true;
        painter.FillRect(Rect{1, 2, 3, 4}, Rgb(1, 2, 3));
    });
    auto ops = Chart().PaintChart();
    ASSERT_TRUE(hooked);
    EXPECT_TRUE(HasFill({ops.back()}, Rect{1, 2, 3, 4}, Rgb(1, 2, 3)));
    EXPECT_TRUE(HasFill(ops, Chart().GetBarRect(0), Rgb(61, 152, 213)));
    Rect half = Chart().GetBarRect(0);
    half.right = half.left + half.Width() / 2;
    EXPECT_TRUE(HasFill(ops, half, Rgb(0, 50, 100)));
    EXPECT_TRUE(HasFill(ops, Chart().GetBarRect(1), Rgb(0, 64, 64)));
    EXPECT_TRUE(HasFill(ops, Chart().GetBarRect(2), GanttBarColours{}.body));
}

TEST_F(GanttFixture, PaintsOnlyTheRowsOnView)
{
    gantt.SetRedraw(false);
    for (int i = 0; i < 1000; ++i) Add(At(3, 1), At(3, 2), 1, static_cast<uintptr_t>(i));
    gantt.SetRedraw(true);
    EXPECT_FALSE(gantt.GetGrid().IsLayoutPending());
    Chart().SetScrollY(500 * 20);
    EXPECT_EQ(Chart().GetFirstVisibleItem(), 500);
    EXPECT_EQ(Chart().GetLastVisibleItem(), 509);
    auto ops = Chart().PaintChart();
    int bars = static_cast<int>(std::count_if(ops.begin(), ops.end(), [](const PaintOp& op) {
        return op.kind == PaintOp::Fill && op.colour == GanttBarColours{}.body;
    }));
    EXPECT_EQ(bars, 10);
    EXPECT_TRUE(HasFill(ops, Chart().GetBarRect(500), GanttBarColours{}.body));
    // The vertical range: every row; the scroll stops where the last row is at the bottom.
    EXPECT_EQ(Chart().GetScrollMaxY(), 20000);
    Chart().SetScrollY(1000000);
    EXPECT_EQ(Chart().GetLastVisibleItem(), 999);
}

namespace {

// A view's own chart: odd rows' bars pushed 3 pixels down, every row's background recorded.
struct ShiftingChart : GanttChart {
    std::vector<int> backgrounds;
    void OnLayoutBar(int index, Rect& bar) const override
    {
        if (index % 2 == 1) {
            bar.top += 3;
            bar.bottom += 3;
        }
    }
    void OnDrawRowBackground(ItemPainter& painter, int index, Rect row) override
    {
        backgrounds.push_back(index);
        painter.FillRect(Rect{0, row.top, 2, row.bottom}, Rgb(9, 9, 9));
    }
};

struct OwnGantt : GanttCtrl {
    std::unique_ptr<GanttChart> CreateChart() override { return std::make_unique<ShiftingChart>(); }
};

}  // namespace

TEST(GanttHooks, LayoutHookMovesBarsForHitsAndPaintAndRowBackgroundsIncludeEmptyRows)
{
    OwnGantt gantt;
    gantt.GetGrid().GetColumnsInfo().SetHeaderLineCount(1);
    gantt.SetClientSize(Size{800, 220});
    gantt.GetGrid().InsertColumn(0, L"名称", 100);
    auto& chart = static_cast<ShiftingChart&>(gantt.GetChart());
    for (int i = 0; i < 3; ++i) {
        GanttItem item;
        item.start = At(3, 1);
        item.finish = At(3, 3);
        gantt.AddItem(item);
    }
    Rect even = chart.GetBarRect(0);
    Rect odd = chart.GetBarRect(1);
    EXPECT_EQ(odd.top - chart.GetRowRect(1).top, even.top - chart.GetRowRect(0).top + 3);
    // A point just below the moved bar's kit place hits it; one above its new top does not.
    EXPECT_EQ(chart.HitTest(Point{odd.left + 1, odd.bottom - 1}), 1);
    EXPECT_EQ(chart.HitTest(Point{odd.left + 1, odd.top - 1}), -1);
    auto rows = chart.GetVisibleRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].bar.top, odd.top);

    chart.PaintChart();
    EXPECT_EQ(chart.backgrounds, (std::vector<int>{0, 1, 2}));
    // Empty rows shown: ten rows fit the 200 pixels, so seven empty ones follow with their lines.
    chart.backgrounds.clear();
    chart.ShowEmptyRows(true);
    auto ops = chart.PaintChart();
    EXPECT_EQ(chart.backgrounds, (std::vector<int>{0, 1, 2, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(HasFill(ops, Rect{0, 20 + 10 * 20 - 1, chart.GetClientSize().cx, 20 + 10 * 20}, Rgb(220, 220, 220)));
}

TEST_F(GanttFixture, LocatingScrollingSelectingAndTheSplitterByCalls)
{
    Add(At(3, 1), At(3, 31));
    Add(At(3, 5), At(3, 6));
    // 29 Feb .. 2 Apr at 96 pixels a day; the view is 496 wide.
    Chart().GotoDateTime(At(3, 10));
    EXPECT_EQ(Chart().GetScrollX(), 10 * 96);
    auto [left, right] = Chart().GetVisibleRange();
    EXPECT_DOUBLE_EQ(left.m_dt, At(3, 10).m_dt);
    EXPECT_NEAR(right.m_dt, At(3, 10).m_dt + 496.0 / 96, 1e-9);
    Chart().GotoDateTime(At(5, 1));  // past the end: the last page
    EXPECT_EQ(Chart().GetScrollX(), 3168 - 496);
    Chart().ScrollHorzLines(-2);
    EXPECT_EQ(Chart().GetScrollX(), 3168 - 496 - 40);
    Chart().GotoDateTime(At(2, 1));
    Chart().ScrollHorzLines(-1);
    EXPECT_EQ(Chart().GetScrollX(), 0);

    Chart().SelectItem(1);
    EXPECT_EQ(Chart().GetSelectedItem(), 1);
    ASSERT_NE(gantt.GetGrid().GetCurSel(), nullptr);
    EXPECT_EQ(gantt.GetGrid().GetCurSel()->GetRowId(), 1);
    Chart().SelectItem(7);  // no such item: the selection stays
    EXPECT_EQ(Chart().GetSelectedItem(), 1);
    Chart().ClearSelection();
    EXPECT_EQ(Chart().GetSelectedItem(), -1);

    EXPECT_FALSE(Chart().IsReadOnly());
    EXPECT_TRUE(Chart().AreToolTipsEnabled());
    Chart().SetReadOnly(true);
    Chart().EnableToolTips(false);
    EXPECT_TRUE(Chart().IsReadOnly());
    EXPECT_FALSE(Chart().AreToolTipsEnabled());

    gantt.SetSplitterWidths(500, 120);
    EXPECT_EQ(gantt.GetGridWidth(), 500);
    EXPECT_EQ(gantt.GetSplitterMinWidth(), 120);
    gantt.SetGridWidth(50);
    EXPECT_EQ(gantt.GetGridWidth(), 120);
    // The chart keeps its minimum too: 800 - 4 - 120.
    gantt.SetGridWidth(760);
    EXPECT_EQ(gantt.GetGrid().GetClientSize().cx, 676);
}

namespace {

// A chart that labels its bars as a view's chart does, measuring 12 pixels a character.
struct LabelledChart : GanttChart {
    LabelledChart()
    {
        SetTextMeasure([](const CString& t) { return 12 * t.GetLength(); });
    }
    void DoPaint(ItemPainter& painter) override
    {
        PaintOwn(painter);
        DrawBarLabels(painter, 0, GetItemCount() - 1);
    }
};

struct LabelledGantt : GanttCtrl {
    std::unique_ptr<GanttChart> CreateChart() override { return std::make_unique<LabelledChart>(); }
};

}  // namespace

// A label too wide for the room right of its bar stands left of it; too wide for either side, it is drawn
// over the bar's part in sight when that holds it whole, and ends in an ellipsis at the chart's edge when
// nothing holds it; a bar beyond the edge takes its label with it. Labels 12 pixels a character (276 for a
// label) on a chart 496 wide, 96 pixels a day.
TEST(GanttLabels, ALabelTheEdgeWouldCutStandsWhereItIsSeenWhole)
{
    LabelledGantt gantt;
    gantt.SetGridWidth(300);
    gantt.GetGrid().GetColumnsInfo().SetHeaderLineCount(1);
    gantt.SetClientSize(Size{800, 220});
    gantt.GetGrid().InsertColumn(0, L"名称", 100);
    GanttChart& chart = gantt.GetChart();
    chart.SetScaleIndex(5);
    enum Place { Right, Left, OverTheBar, Shortened, None };
    const struct Case {
        COleDateTime start, finish;
        Place place;
    } cases[] = {
        {At(3, 1), At(3, 2), Right},       // x 96..192: the label ends at 473
        {At(3, 3), At(3, 4), Left},        // x 288..384: 7 pixels to spare on the left
        {At(3, 1), At(3, 5), OverTheBar},  // x 96..480, 384 pixels in sight
        {At(3, 1), At(3, 7), OverTheBar},  // runs past the edge: its part in sight, 96..496
        {At(3, 1), At(3, 3), Shortened},   // x 96..288: 203 pixels from the label's start to the edge
        {At(3, 6), At(3, 7), None},        // x 576..672, beyond the edge: nothing of its label peeks in
    };
    for (const Case& c : cases) {
        GanttItem item;
        item.start = c.start;
        item.finish = c.finish;
        gantt.AddItem(item);
    }
    const std::vector<PaintOp> ops = chart.PaintChart();
    const Rect area = chart.GetChartArea();
    // A bar's label is the text drawn 2 pixels above its top (one bar a row).
    const auto labelOf = [&](int index) -> const PaintOp* {
        for (const PaintOp& op : ops)
            if (op.kind == PaintOp::Text && op.rect.top == chart.GetBarRect(index).top - 2) return &op;
        return nullptr;
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const PaintOp* label = labelOf(i);
        if (cases[i].place == None) {
            EXPECT_EQ(label, nullptr) << label->text << " at " << label->rect.left;
            continue;
        }
        ASSERT_NE(label, nullptr);
        const Rect bar = chart.GetBarRect(i);
        EXPECT_GE(label->rect.left, area.left);
        EXPECT_LE(label->rect.right, area.right);
        switch (cases[i].place) {
        case Right:
            EXPECT_EQ(label->rect.left, bar.right + 5);
            EXPECT_EQ(label->text.GetLength(), 23);
            break;
        case Left:
            EXPECT_EQ(label->rect.right, bar.left - 5);
            EXPECT_EQ(label->text.GetLength(), 23);
            break;
        case OverTheBar: {
            const int seenLeft = std::max(bar.left, area.left), seenRight = std::min(bar.right, area.right);
            EXPECT_EQ(label->rect.Width(), 276);
            EXPECT_EQ(label->rect.left - seenLeft, (seenRight - seenLeft - 276) / 2);
            break;
        }
        case Shortened:
            EXPECT_EQ(label->rect.left, bar.right + 5);
            EXPECT_EQ(label->text, CString(L"2024-03-01 - 20\u2026"));  // 16 characters, 192 of the 203 pixels
            break;
        case None: break;
        }
    }
}
