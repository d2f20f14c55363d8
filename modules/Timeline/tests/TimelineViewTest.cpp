#include <gtest/gtest.h>

#include "uikit/Application.h"

#include <algorithm>

#include "FakeTimelineData.h"
#include "os/TextCodec.h"
#include "plan/Reservoir.h"
#include "uikit/Clipboard.h"
#include "uikit/Prompter.h"
#include "view/TimelineView.h"

using namespace Timeline;

namespace {

StTPLTask Done(StTPLTask t, COleDateTime factStart, COleDateTime factEnd)
{
    t.factBeginDate = factStart;
    t.factEndDate = factEnd;
    return t;
}

// The root shows (two children): S1 with five tasks of every delay kind, and T6 on its own.
struct ViewFixture : ::testing::Test {
    FakeTimelineData data;
    std::vector<StTPLPlanRecord*> records;
    CTPLReservoir pool;
    CTimelineView view;
    const COleDateTime unset = GetUnsetDate();

    void SetUp() override
    {
        data.plans[7] = {{5, 0, L"主体", L"", L"", L"admin", L""}};
        data.planModels = {{5, 11}};
        data.tasks = {
            Task(L"S1", L"", L"主体结构", unset, unset, 1),
            Done(Task(L"T1", L"S1", L"一层", Day(2024, 3, 1), Day(2024, 3, 10)), Day(2024, 3, 1), Day(2024, 3, 13)),
            Done(Task(L"T2", L"S1", L"二层", Day(2024, 3, 11), Day(2024, 3, 20)), Day(2024, 3, 12), Day(2024, 3, 18)),
            Done(Task(L"T3", L"S1", L"三层", Day(2024, 3, 21), Day(2024, 3, 25)), Day(2024, 3, 21), Day(2024, 3, 25)),
            Done(Task(L"T4", L"S1", L"四层", Day(2024, 3, 26), Day(2024, 3, 30)), Day(2024, 3, 26), unset),
            Task(L"T5", L"S1", L"五层", unset, unset),
            Task(L"T6", L"", L"屋面", Day(2024, 4, 1), Day(2024, 4, 3)),
        };
        for (int i = 0; i < static_cast<int>(data.tasks.size()); ++i) data.tasks[static_cast<size_t>(i)].itemOrder = i;
        data.relations = {{L"R1", 11, 5, L"A", L"T2"}};
        CTPLocalData& local = CTPLocalData::GetInstance();
        local.Reset();
        local.SetTimelineData(&data);
        ASSERT_TRUE(local.GetDeptPlans({7}, records));
        pool.SetMode(0);
        ASSERT_TRUE(pool.Load(*records[0]));
        view.SetClientSize(uikit::Size{1100, 600});
        view.AttachPlan(&pool);
    }
    void TearDown() override { CTPLocalData::GetInstance().Reset(); }

    CString Text(int row, int column)
    {
        uikit::GridRow* r = view.GetGrid().GetRow(row);
        return r && r->GetItem(column) ? r->GetItem(column)->GetLabel() : CString(L"<none>");
    }
    CTimelineGridItem* Cell(int row, int column)
    {
        return dynamic_cast<CTimelineGridItem*>(view.GetGrid().GetRow(row)->GetItem(column));
    }
    int RowOf(const wchar_t* id)
    {
        for (int r = 0; r < view.GetItemCount(); ++r)
            if (view.TaskOfRow(r) && view.TaskOfRow(r)->id == id) return r;
        return -1;
    }
    bool Edit(int row, int column, const CString& text)
    {
        EXPECT_TRUE(view.GetGrid().EditItem(row, column)) << row << "," << column;
        view.GetGrid().TypeInPlace(text);
        return view.GetGrid().EndEditItem(true);
    }
};

}  // namespace

TEST_F(ViewFixture, ModeThreeRowsPairsBordersSerialsAndDelays)
{
    ASSERT_EQ(view.GetItemCount(), 2 * 8);  // root, S1, T1-T5, T6
    EXPECT_EQ(RowOf(L""), 0);
    EXPECT_EQ(Text(0, CTimelineView::kName), CString(L"主体总进度"));
    // Summary and root names are drawn bold, task names not.
    auto nameIsBold = [&](int row) {
        for (const uikit::PaintOp& op : view.GetGrid().PaintCell(row, CTimelineView::kName))
            if (op.kind == uikit::PaintOp::Text) return op.bold;
        return false;
    };
    EXPECT_TRUE(nameIsBold(0));
    EXPECT_TRUE(nameIsBold(2));           // S1
    EXPECT_EQ(view.GetItem(2).level, 1);  // S1 below the root
    EXPECT_EQ(view.GetItem(4).level, 2);  // T1 below S1
    // Serial numbers: tasks only, the same on both rows of a task.
    std::vector<CString> serials;
    for (int r = 0; r < view.GetItemCount(); ++r) serials.push_back(Text(r, CTimelineView::kSerial));
    EXPECT_EQ(serials, (std::vector<CString>{L"", L"", L"", L"", L"1", L"1", L"2", L"2", L"3", L"3", L"4", L"4", L"5",
                                             L"5", L"6", L"6"}));
    EXPECT_EQ(view.GetGrid().GetMergedRange(5, CTimelineView::kName), std::make_pair(4, 5));
    // The plan row's dates and the actual row's dates; durations blank for 0.
    const int t1 = RowOf(L"T1");
    EXPECT_EQ(t1 % 2, 0);
    EXPECT_FALSE(nameIsBold(t1));
    EXPECT_FALSE(nameIsBold(t1 + 1));
    EXPECT_EQ(Text(t1, CTimelineView::kDays), CString(L"10"));
    EXPECT_EQ(Text(t1 + 1, CTimelineView::kDays), CString(L"13"));
    EXPECT_EQ(Text(t1, CTimelineView::kPlanEnd), CString(L"2024-03-10"));
    EXPECT_EQ(Text(t1 + 1, CTimelineView::kFactEnd), CString(L"2024-03-13"));
    EXPECT_EQ(Text(RowOf(L"T5"), CTimelineView::kDays), CString());
    // Delays: 3 red, -2 green, 0, blank with one end, blank with none.
    struct Delay {
        const wchar_t* task;
        const wchar_t* text;
        uikit::Colour colour;
    } delays[] = {{L"T1", L"3", uikit::Rgb(255, 0, 0)},
                  {L"T2", L"-2", uikit::Rgb(0, 255, 0)},
                  {L"T3", L"0", uikit::CLR_DEFAULT},
                  {L"T4", L"", uikit::CLR_DEFAULT},
                  {L"T5", L"", uikit::CLR_DEFAULT}};
    for (const Delay& d : delays) {
        const int row = RowOf(d.task);
        EXPECT_EQ(Text(row, CTimelineView::kDelay), CString(d.text)) << os::text::ToUtf8(d.task);
        EXPECT_EQ(Cell(row, CTimelineView::kDelay)->GetTextColour(), d.colour) << os::text::ToUtf8(d.task);
    }
    // Boxes around each pair: thick bottoms under the plan row's first columns and the actual row's.
    EXPECT_TRUE(Cell(t1, CTimelineView::kName)->thickBottom);
    EXPECT_TRUE(Cell(t1, CTimelineView::kFactEnd)->thickRight);
    EXPECT_FALSE(Cell(t1, CTimelineView::kPlanStart)->thinBottom);
    EXPECT_TRUE(Cell(t1 + 1, CTimelineView::kPlanStart)->thickBottom);
    EXPECT_TRUE(Cell(t1 + 1, CTimelineView::kFactEnd)->thickRight);
    // The status column is hidden; T2 has a model relation.
    EXPECT_FALSE(view.GetGrid().GetColumnVisible(CTimelineView::kStatus));
    EXPECT_EQ(view.GetStatusImage(RowOf(L"T2")), 0);
    EXPECT_EQ(view.GetStatusImage(t1), -1);
    // A bar reaches 23:59:59 of its end day; a task without dates has a bar of no length.
    EXPECT_EQ(view.GetItem(t1).finish.Format(), CString(L"2024-03-10 23:59:59"));
    EXPECT_TRUE(IsEmptyBar(view.GetItem(RowOf(L"T5"))));
    const auto& items = view.GetGrid().GetColumnsInfo().HeaderItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, CString(L"计划"));
}

TEST_F(ViewFixture, EditsOfDurationAndDatesWithTheirRefusals)
{
    uikit::ScriptedPrompter prompter;
    const int t1 = RowOf(L"T1");
    const int s1 = RowOf(L"S1");
    // Editors closed on the text they opened with change nothing: no task is marked changed, and the
    // blank duration of an undated task asks no question.
    const int t5 = RowOf(L"T5");
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{t1, CTimelineView::kName},
                                                                      {t1 + 1, CTimelineView::kName},
                                                                      {t1, CTimelineView::kPlanStart},
                                                                      {t1 + 1, CTimelineView::kFactEnd},
                                                                      {t5, CTimelineView::kDays}}) {
        ASSERT_TRUE(view.GetGrid().EditItem(row, column)) << row << "," << column;
        EXPECT_TRUE(view.GetGrid().EndEditItem(true)) << row << "," << column;
    }
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_EQ(pool.FindTask(L"T1")->state, 0);
    EXPECT_EQ(pool.FindTask(L"T5")->state, 0);
    ASSERT_TRUE(Edit(t1, CTimelineView::kDays, L"5"));
    EXPECT_EQ(Text(t1, CTimelineView::kPlanEnd), CString(L"2024-03-05"));
    EXPECT_EQ(view.GetItem(t1).finish.Format(), CString(L"2024-03-05 23:59:59"));
    EXPECT_EQ(pool.FindTask(L"T1")->state, 3);
    // The summary above follows (the edit recalculation of the pool).
    EXPECT_EQ(Text(s1, CTimelineView::kPlanStart), CString(L"2024-03-01"));

    prompter.ExpectBox(L"输入工期不合法！", uikit::IDOK)
        .ExpectBox(L"输入工期不合法！", uikit::IDOK)
        .ExpectBox(L"结束时间小于开始时间！", uikit::IDOK)
        .ExpectBox(L"开始时间大于结束时间！", uikit::IDOK);
    EXPECT_FALSE(Edit(t1, CTimelineView::kDays, L"0"));
    EXPECT_FALSE(Edit(t1, CTimelineView::kDays, L"-3"));
    EXPECT_FALSE(Edit(t1, CTimelineView::kPlanEnd, L"2024-02-28"));
    EXPECT_FALSE(Edit(t1, CTimelineView::kPlanStart, L"2024-03-06"));
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_EQ(Text(t1, CTimelineView::kPlanEnd), CString(L"2024-03-05"));
    EXPECT_EQ(Text(t1, CTimelineView::kDays), CString(L"5"));

    // An actual-row edit changes the actual dates; the delay cell refuses edits.
    ASSERT_TRUE(Edit(t1 + 1, CTimelineView::kFactEnd, L"2024-03-20"));
    EXPECT_EQ(Text(t1 + 1, CTimelineView::kDays), CString(L"20"));
    EXPECT_FALSE(view.GetGrid().EditItem(t1, CTimelineView::kDelay));
    ASSERT_TRUE(Edit(t1, CTimelineView::kName, L"一层结构"));
    EXPECT_EQ(pool.FindTask(L"T1")->values.taskName, CString(L"一层结构"));
}

TEST_F(ViewFixture, DeleteClearsADateOnlyInAnEditablePlan)
{
    const int t3 = RowOf(L"T3");
    view.GetGrid().SetCurSel(t3, CTimelineView::kPlanEnd);
    view.GetGrid().KeyDown(46);
    EXPECT_EQ(Text(t3, CTimelineView::kPlanEnd), CString());
    EXPECT_EQ(Text(t3, CTimelineView::kDays), CString());
    EXPECT_EQ(Text(t3, CTimelineView::kPlanStart), CString(L"2024-03-21"));
    EXPECT_TRUE(IsEmptyBar(view.GetItem(t3)));

    pool.SetMode(1);
    view.ApplyReadOnly();
    const int t2 = RowOf(L"T2");
    view.GetGrid().SetCurSel(t2, CTimelineView::kPlanEnd);
    view.GetGrid().KeyDown(46);
    EXPECT_EQ(Text(t2, CTimelineView::kPlanEnd), CString(L"2024-03-20"));
    EXPECT_FALSE(view.GetGrid().EditItem(t2, CTimelineView::kDays));
}

TEST_F(ViewFixture, ModesAndTheRootWithOneChild)
{
    view.SetDisplayMode(0);
    EXPECT_EQ(view.GetItemCount(), 0);
    for (int c = CTimelineView::kPlanStart; c <= CTimelineView::kDelay; ++c)
        EXPECT_FALSE(view.GetGrid().GetColumnVisible(c)) << c;
    view.SetDisplayMode(1);
    EXPECT_EQ(view.GetItemCount(), 8);
    EXPECT_TRUE(view.GetGrid().GetColumnVisible(CTimelineView::kPlanEnd));
    EXPECT_FALSE(view.GetGrid().GetColumnVisible(CTimelineView::kFactEnd));
    EXPECT_EQ(Text(RowOf(L"T6"), CTimelineView::kSerial), CString(L"6"));
    view.SetDisplayMode(2);
    EXPECT_EQ(Text(RowOf(L"T1"), CTimelineView::kDays), CString(L"13"));

    // Without T6 the root has one child: no root row, S1 at level 0.
    pool.DeleteTasks({L"T6"});
    view.SetDisplayMode(3);
    EXPECT_EQ(view.GetItemCount(), 2 * 6);
    EXPECT_EQ(view.TaskOfRow(0)->id, CString(L"S1"));
    EXPECT_EQ(view.GetItem(0).level, 0);
}

TEST_F(ViewFixture, ChartRendererLabelsAndThePairLines)
{
    EXPECT_EQ(CTPGanttRenderer::Lighten(uikit::Rgb(220, 100, 10)), uikit::Rgb(14, 150, 60));
    CTimelineChart& chart = view.Chart();
    EXPECT_EQ(chart.GetDisplayMode(), 3);
    chart.GotoDateTime(Day(2024, 2, 28));
    const int t1 = RowOf(L"T1");
    CString label;
    ASSERT_TRUE(chart.GetBarLabel(t1, label));
    EXPECT_EQ(label, CString(L"2024-03-01 - 2024-03-10"));
    auto ops = chart.PaintChart();
    auto hasText = [&](const CString& text) {
        return std::any_of(ops.begin(), ops.end(), [&](const uikit::PaintOp& op) {
            return op.kind == uikit::PaintOp::Text && op.text == text;
        });
    };
    EXPECT_TRUE(hasText(L"2024-03-01 - 2024-03-10"));
    EXPECT_FALSE(hasText(L"2024-03-01 - 2024-03-30"));  // S1's group bar has none
    // Labels in 宋体 12, one line high; a label whose top is cut keeps its bottom where it was.
    for (const uikit::PaintOp& op : ops) {
        if (op.kind != uikit::PaintOp::Text || op.text.Find(L" - ") < 0) continue;
        EXPECT_EQ(op.face, uikit::MapFontName(L"宋体"));
        EXPECT_EQ(op.rect.Height(), 12);
    }
    // A chart whose area ends inside T1's label: the line stays at its top, cut at the bottom.
    bool cutOne = false;
    for (int height = 120; height < 240 && !cutOne; ++height) {
        view.SetClientSize(uikit::Size{2400, height});
        const uikit::Rect area = chart.GetChartArea(), bar = chart.GetBarRect(t1);
        if (!(bar.top - 2 < area.bottom - 2 && bar.top + 10 > area.bottom)) continue;
        cutOne = true;
        const auto cutOps = chart.PaintChart();
        const auto cut = std::find_if(cutOps.begin(), cutOps.end(), [&](const uikit::PaintOp& op) {
            return op.kind == uikit::PaintOp::Text && op.text == CString(L"2024-03-01 - 2024-03-10");
        });
        ASSERT_NE(cut, cutOps.end()) << height;
        EXPECT_EQ(cut->rect.top, bar.top - 2) << height;
        EXPECT_EQ(cut->rect.bottom, bar.top + 10) << height;
    }
    EXPECT_TRUE(cutOne);
    // A chart whose area ends inside T1's label on the right: the label stands whole left of its bar.
    const auto labelOf = [&](const std::vector<uikit::PaintOp>& painted) {
        const auto at = std::find_if(painted.begin(), painted.end(), [&](const uikit::PaintOp& op) {
            return op.kind == uikit::PaintOp::Text && op.text == CString(L"2024-03-01 - 2024-03-10");
        });
        return at == painted.end() ? uikit::Rect{} : at->rect;
    };
    view.SetClientSize(uikit::Size{2400, 400});
    const int labelWidth = labelOf(chart.PaintChart()).Width();
    ASSERT_GT(labelWidth, 0);
    for (int day = 27; day > 1 && chart.GetBarRect(t1).left < labelWidth + 10; --day)
        chart.GotoDateTime(Day(2024, 2, day));
    bool leftOne = false;
    for (int width = 2400; width > 300 && !leftOne; width -= 2) {
        view.SetClientSize(uikit::Size{width, 400});
        const uikit::Rect area = chart.GetChartArea(), bar = chart.GetBarRect(t1);
        if (bar.right + 5 >= area.right || bar.right + 5 + labelWidth <= area.right) continue;
        leftOne = true;
        const uikit::Rect shown = labelOf(chart.PaintChart());
        EXPECT_EQ(shown.right, bar.left - 5) << width;
        EXPECT_EQ(shown.Width(), labelWidth) << width;
    }
    EXPECT_TRUE(leftOne);
    chart.GotoDateTime(Day(2024, 2, 28));
    view.SetClientSize(uikit::Size{800, 400});
    // Plan bars 3 pixels lower, actual bars 3 higher than the kit's place.
    uikit::Rect plan = chart.GetBarRect(t1), actual = chart.GetBarRect(t1 + 1);
    EXPECT_EQ(plan.top - chart.GetRowRect(t1).top, chart.GetRowHeight() / 4 + 3);
    EXPECT_EQ(actual.top - chart.GetRowRect(t1 + 1).top, chart.GetRowHeight() / 4 - 3);
    // The 2-pixel line under odd rows only.
    auto lineUnder = [&](int row) {
        uikit::Rect r = chart.GetRowRect(row);
        return std::any_of(ops.begin(), ops.end(), [&](const uikit::PaintOp& op) {
            return op.kind == uikit::PaintOp::Fill && op.colour == uikit::Rgb(185, 208, 237) &&
                   op.rect.top == r.bottom - 2 && op.rect.bottom == r.bottom;
        });
    };
    EXPECT_TRUE(lineUnder(1));
    EXPECT_TRUE(lineUnder(3));
    EXPECT_FALSE(lineUnder(0));
    EXPECT_FALSE(lineUnder(2));
    // Clip rules: cut on the right, on the left, and nothing left.
    struct Clip {
        uikit::Rect in;
        int horizontal, vertical;
    } clips[] = {
        {{10, 50, 30, 60}, 1, 1}, {{-5, 50, 30, 60}, 2, 1},   {{10, 50, 5000, 60}, 3, 1},
        {{10, 0, 30, 60}, 1, 4},  {{10, 50, 30, 5000}, 1, 5}, {{-50, 50, -10, 60}, 0, 0},
    };
    for (const Clip& c : clips) {
        uikit::Rect r = c.in;
        int h = -1, v = -1;
        chart.ClipToChartArea(r, h, v);
        EXPECT_EQ(h, c.horizontal) << c.in.left << "," << c.in.right;
        EXPECT_EQ(v, c.vertical) << c.in.top << "," << c.in.bottom;
    }
}

// Mode 3: the plan bars (even items) lightened with the second fill RGB(61, 152, 213), the actual bars
// (odd items) in the kit's colours.
TEST_F(ViewFixture, PlanBarsOfModeThreeAreLightenedAndActualBarsNot)
{
    CTimelineChart& chart = view.Chart();
    view.SetClientSize(uikit::Size{2400, 600});
    chart.GotoDateTime(Day(2024, 2, 28));
    const auto ops = chart.PaintChart();
    const uikit::GanttBarColours kit;
    const auto fillsOf = [&](int row) {
        const uikit::Rect bar = chart.GetBarRect(row);
        std::vector<uikit::Colour> fills;
        for (const uikit::PaintOp& op : ops)
            if (op.kind == uikit::PaintOp::Fill && op.rect.top == bar.top && op.rect.bottom == bar.bottom &&
                op.rect.left == bar.left)
                fills.push_back(op.colour);
        return fills;
    };
    const int t1 = RowOf(L"T1");
    ASSERT_EQ(RowOf(L"T2"), t1 + 2);
    for (int row = t1; row < t1 + 4; ++row) {
        const bool plan = (row - t1) % 2 == 0;
        const std::vector<uikit::Colour> expected =
            plan ? std::vector<uikit::Colour>{CTPGanttRenderer::Lighten(kit.body), uikit::Rgb(61, 152, 213)}
                 : std::vector<uikit::Colour>{kit.body, kit.complete};
        EXPECT_EQ(fillsOf(row), expected) << row;
    }
}

// A bar of no length takes no click and its row clears the chart's selection; the time locate passes
// over such bars and, with nothing else on view, does nothing.
TEST_F(ViewFixture, BarsOfNoLengthTakeNoClickAndTheTimeLocatePassesThemBy)
{
    CTimelineChart& chart = view.Chart();
    view.SetClientSize(uikit::Size{2400, 600});
    chart.GotoDateTime(Day(2024, 2, 28));
    const int t3 = RowOf(L"T3"), t1 = RowOf(L"T1");
    view.GetGrid().SetCurSel(t3, CTimelineView::kPlanEnd);
    view.GetGrid().KeyDown(46);  // T3's plan bar now has no length
    ASSERT_TRUE(IsEmptyBar(view.GetItem(t3)));
    view.SelectBarOfRow(t1);
    EXPECT_EQ(chart.GetSelectedItem(), t1);
    chart.GotoDateTime(view.GetItem(t3).start);  // where the bar of no length stands
    const uikit::Rect empty = chart.GetBarRect(t3);
    ASSERT_EQ(chart.HitTest(uikit::Point{empty.left, empty.top + 1}), t3);  // the kit would take it
    chart.LButtonDown(uikit::Point{empty.left, empty.top + 1});
    EXPECT_EQ(chart.GetSelectedItem(), t1);
    view.SelectBarOfRow(t3);
    EXPECT_EQ(chart.GetSelectedItem(), -1);

    // The rows on view hold only undated tasks (the dated one lies below them): locating leaves the
    // time axis where it is.
    data.tasks.clear();
    for (int i = 0; i < 30; ++i)
        data.tasks.push_back(Task(CString(L"U") + std::to_wstring(i).c_str(), L"", L"甲", unset, unset));
    data.tasks.push_back(Task(L"D", L"", L"乙", Day(2024, 3, 1), Day(2024, 3, 10)));
    for (int i = 0; i < static_cast<int>(data.tasks.size()); ++i) data.tasks[static_cast<size_t>(i)].itemOrder = i;
    CTPLReservoir undated;
    undated.SetMode(0);
    ASSERT_TRUE(undated.Load(*records[0]));
    CTimelineView blank;
    blank.SetClientSize(uikit::Size{1100, 300});
    blank.AttachPlan(&undated);
    blank.Chart().SetScrollY(4 * blank.Chart().GetRowHeight());                                 // past the root's rows
    blank.Chart().SetScaleIndex(static_cast<int>(uikit::GanttChart::ScaleSteps().size()) - 1);  // a part on view
    blank.Chart().GotoDateTime(Day(2024, 3, 1));
    const auto before = blank.Chart().GetVisibleRange();
    blank.LocateTime();
    EXPECT_EQ(blank.Chart().GetVisibleRange(), before);
}

TEST_F(ViewFixture, TheDateEditorsCalendarPicksADay)
{
    // T4's actual end is unset: its calendar opens on today with one-character captions.
    const int t4 = RowOf(L"T4");
    ASSERT_TRUE(view.GetGrid().EditItem(t4 + 1, CTimelineView::kFactEnd));
    EXPECT_EQ(view.GetGrid().GetInPlaceEdit().kind, uikit::InPlaceEdit::Date);
    auto* cell = dynamic_cast<CTimelineDateItem*>(view.GetGrid().GetRow(t4 + 1)->GetItem(CTimelineView::kFactEnd));
    // The button opens the calendar and, pressed again, closes it and ends the edit with the date as
    // it was.
    ASSERT_TRUE(view.GetGrid().ClickInPlaceButton());
    EXPECT_TRUE(cell->GetPicker().IsDroppedDown());
    ASSERT_TRUE(view.GetGrid().ClickInPlaceButton());
    EXPECT_FALSE(cell->GetPicker().IsDroppedDown());
    EXPECT_FALSE(view.GetGrid().IsEditing());
    EXPECT_EQ(Text(t4 + 1, CTimelineView::kFactEnd), CString());
    EXPECT_EQ(pool.FindTask(L"T4")->state, 0);
    ASSERT_TRUE(view.GetGrid().EditItem(t4 + 1, CTimelineView::kFactEnd));
    ASSERT_TRUE(view.GetGrid().ClickInPlaceButton());
    uikit::Calendar* calendar = cell->GetPicker().GetCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_DOUBLE_EQ(calendar->GetSelection().m_dt, calendar->GetToday().m_dt);
    for (const CString& caption : calendar->GetWeekdayCaptions()) EXPECT_EQ(caption.GetLength(), 1);
    EXPECT_EQ(calendar->GetWeekdayCaptions().front(), CString(L"一"));
    EXPECT_EQ(cell->GetPicker().GetShownText(GetUnsetDate()), CString());
    calendar->ShowMonth(2024, 4);
    calendar->PickDay(Day(2024, 4, 2));
    EXPECT_FALSE(view.GetGrid().IsEditing());
    EXPECT_EQ(Text(t4 + 1, CTimelineView::kFactEnd), CString(L"2024-04-02"));
    EXPECT_EQ(Text(t4 + 1, CTimelineView::kDays), CString(L"8"));
    EXPECT_EQ(FormatPlanDate(pool.FindTask(L"T4")->values.factEndDate), CString(L"2024-04-02"));
}

TEST_F(ViewFixture, DatesCopiedAndPastedInTheEditorAndSpaceLocatesTheTime)
{
    const int t3 = RowOf(L"T3");
    uikit::GanttGrid& grid = view.GetGrid();
    grid.SetCurSel(t3, CTimelineView::kPlanStart);
    ASSERT_TRUE(grid.EditItem(t3, CTimelineView::kPlanStart));
    grid.KeyDown('C', uikit::MK_CONTROL);
    EXPECT_EQ(uikit::Clipboard::GetText(), CString(L"2024-03-21"));

    // A text that is no date changes nothing; a date is taken into the editor and the edit goes through
    // the view's rules.
    uikit::Clipboard::SetText(L"三月");
    grid.KeyDown('V', uikit::MK_CONTROL);
    EXPECT_EQ(grid.GetInPlaceEdit().text, CString(L"2024-03-21"));
    uikit::Clipboard::SetText(L"2024-03-22");
    grid.KeyDown('V', uikit::MK_CONTROL);
    EXPECT_EQ(grid.GetInPlaceEdit().text, CString(L"2024-03-22"));
    ASSERT_TRUE(grid.EndEditItem(true));
    EXPECT_EQ(Text(t3, CTimelineView::kPlanStart), CString(L"2024-03-22"));
    EXPECT_EQ(Text(t3, CTimelineView::kDays), CString(L"4"));

    // Space: the chart goes back to the earliest start on view.
    view.Chart().GotoDateTime(Day(2030, 1, 1));
    grid.KeyDown(32);
    EXPECT_LE(view.Chart().GetVisibleRange().first, Day(2024, 3, 1));
}
