/*
 * Drives a date cell's editor and calendar with simulated mouse input, in a grid that stands
 * beside a customised Gantt chart. A derived control supplies a chart that shifts its bars and
 * rules off its rows in pairs, and six rows are filled before any window exists. The test then
 * goes strictly in order, as each click needs what the last one opened: cell, editor, drop button,
 * calendar, day. It ends by checking the cell's new label.
 */
#include <gtest/gtest.h>

#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Calendar.h"
#include "uikit/Frame.h"
#include "uikit/Gantt.h"
#include "uikit/GridDateItem.h"

using namespace uikit;

namespace {

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

CString PlanShotFile(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// Plan rows (even) drawn 3 pixels up, actual rows (odd) 3 down, a 2-pixel line under each odd row.
struct PairChart : GanttChart {
    void OnLayoutBar(int index, Rect& bar) const override
    {
        // Both edges move by the same amount, so the bar keeps its height: a bar at 10..20 becomes
        // 7..17 in row 0 and 13..23 in row 1.
        int shift = index % 2 == 0 ? -3 : 3;
        bar.top += shift;
        bar.bottom += shift;
    }
    void OnDrawRowBackground(ItemPainter& painter, int index, Rect row) override
    {
        if (index >= 0 && index % 2 == 1)
            painter.FillRect(Rect{row.left, row.bottom - 2, row.right, row.bottom}, Rgb(185, 208, 237));
    }
};

struct PairGantt : GanttCtrl {
    // Being virtual, this is not reached by a call from GanttCtrl's own constructor; the chart has
    // to be made after that.
    std::unique_ptr<GanttChart> CreateChart() override { return std::make_unique<PairChart>(); }
};

}  // namespace

TEST(GanttTimelineOnScreen, DateCellPickedInItsCalendarOverAPairedChart)
{
    Frame frame(L"进度计划");
    View view;
    frame.SetView(&view);
    PairGantt gantt;
    GanttGrid& grid = gantt.GetGrid();
    grid.InsertColumn(0, L"任务名称", 120);
    grid.InsertColumn(1, L"开始时间", 100);
    grid.InsertColumn(2, L"结束时间", 100);
    // Set before the rows are added: the casts to GridDateItem below rely on the cells being made
    // by these factories.
    grid.SetColumnItemFactory(1, [] { return std::make_unique<GridDateItem>(); });
    grid.SetColumnItemFactory(2, [] { return std::make_unique<GridDateItem>(); });
    GanttChart& chart = gantt.GetChart();
    chart.SetReadOnly(true);
    chart.EnableToolTips(false);
    chart.ShowEmptyRows(true);
    chart.ShowCurrentTime(false);
    const wchar_t* names[] = {L"基础施工", L"", L"主体一层", L"", L"主体二层", L""};
    for (int i = 0; i < 6; ++i) {
        GanttItem item;
        // i / 2 is the pair and i % 2 the row within it: rows 2 and 3 run 6 to 11 March and 7 to
        // 13 March.
        item.start = COleDateTime(2024, 3, 1 + i / 2 * 5 + (i % 2), 0, 0, 0);
        item.finish = COleDateTime(2024, 3, 6 + i / 2 * 5 + (i % 2) * 2, 23, 59, 59);
        int row = gantt.AddItem(item);
        grid.GetCell(row, 0) ? grid.GetCell(row, 0)->SetValue(GridValue(names[i])) : void();
        for (int c = 1; c <= 2; ++c) {
            auto* date = dynamic_cast<GridDateItem*>(grid.GetRow(row)->GetItem(c));
            ASSERT_NE(date, nullptr);
            date->SetDate(c == 1 ? item.start : item.finish);
            date->GetPicker().SetFirstDayOfWeek(6);
        }
    }
    gantt.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{1000, 420}));
    gantt.SetSplitterWidths(360, 120);
    ASSERT_TRUE(TestKit::PumpUntilShown(grid));
    WaitUntilPlaced(frame);
    // The day before the earliest start, 1 March.
    chart.GotoDateTime(COleDateTime(2024, 2, 29, 0, 0, 0));
    ASSERT_NE(grid.GetPeer(), nullptr);

    // A click into the start of the third row opens the date editor; its drop button the calendar.
    Rect cell = grid.GetItemRect(2, 1);
    ASSERT_TRUE(SimulateClick(grid, Point{cell.left + 10, cell.top + cell.Height() / 2}));
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetInPlaceEdit().kind, InPlaceEdit::Date);
    Rect button = grid.GetInPlaceButtonRect();
    ASSERT_GT(button.Width(), 0);
    ASSERT_TRUE(SimulateClick(grid, Point{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    auto* date = dynamic_cast<GridDateItem*>(grid.GetRow(2)->GetItem(1));
    ASSERT_NE(date, nullptr);
    TestKit::PumpWhile([&] { return date->GetPicker().GetCalendar() != nullptr; });
    // The calendar's popup up under the cell: the kit does not tell when.
    TestKit::Settle();
    Calendar* calendar = date->GetPicker().GetCalendar();
    ASSERT_NE(calendar, nullptr);
    // Row 2 starts on 6 March, so the calendar opens on that month.
    EXPECT_EQ(calendar->GetMonth(), 3);
    Rect whole = frame.GetWindowRect();
    EXPECT_TRUE(SaveScreenArea(whole, PlanShotFile(L"UiKitGanttTimeline.png")));

    // A real click on 20 March picks it: the editor takes it and the edit ends.
    Rect day = calendar->GetDayRect(COleDateTime(2024, 3, 20, 0, 0, 0));
    // The day's rectangle is relative to the calendar, while this click takes screen coordinates,
    // so the origin is added.
    Point origin = calendar->GetScreenOrigin();
    ASSERT_TRUE(
        SimulateMouseClick(Point{origin.x + (day.left + day.right) / 2, origin.y + (day.top + day.bottom) / 2}));
    TestKit::PumpWhile([&] { return !grid.IsEditing(); });
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(date->GetLabel(), CString(L"2024-03-20"));
    frame.Close();
    PumpEvents();
}
