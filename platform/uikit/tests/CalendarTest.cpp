/*
 * Checks that day picking follows the same rules in three places: the bare month calendar, the
 * date picker that drops it down, and the grid cell that edits through the picker. Clicks are
 * aimed at rectangles the calendar itself reports, so the tests don't depend on its pixel layout.
 * Settings travel downwards, as the picker hands its range, first weekday and date to the calendar
 * it opens; a picked day travels back up, closes the calendar and ends the cell's edit. Many steps
 * build on the state left by the step before, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "uikit/Calendar.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Grid.h"
#include "uikit/GridDateItem.h"

using namespace uikit;

namespace {

// Midnight gives a whole-number m_dt, so days can be compared through m_dt with no time of day in
// the way.
COleDateTime Day(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

// One-character captions, as a plan's calendar draws them.
struct ShortCaptions : Calendar {
    // Mutable because the hook below is const but still has to record its calls.
    mutable std::vector<std::pair<int, int>> months;
    void OnBeforeDrawMonth(int year, int month, std::vector<CString>& captions) const override
    {
        months.emplace_back(year, month);
        // Drops the first character in place, so 周日 becomes 日; the calendar then uses the edited
        // captions both for painting and in GetWeekdayCaptions.
        for (CString& c : captions) c = c.Mid(1);
    }
};

// Replaces the calendar through the picker's factory method, so the hook can be seen working on a
// calendar the picker opened itself.
struct ShortCaptionPicker : DateTimeCtrl {
    std::unique_ptr<Calendar> CreateCalendar() override { return std::make_unique<ShortCaptions>(); }
};

bool HasText(const std::vector<PaintOp>& ops, const CString& text)
{
    // Compares the whole text of a paint operation, not a part of it; otherwise 日 would also be
    // found inside 周日 and the check for short captions would prove nothing.
    return std::any_of(ops.begin(), ops.end(),
                       [&](const PaintOp& op) { return op.kind == PaintOp::Text && op.text == text; });
}

}  // namespace

TEST(Calendar, WeeksFromTheFirstDayOfTheWeekAndCaptionsThroughTheHook)
{
    Calendar calendar;
    calendar.SetToday(Day(2024, 3, 12));
    calendar.SetSelection(Day(2024, 3, 5));
    // March 2024 starts on a Friday. Monday first: 26 Feb; Sunday first: 25 Feb; a month starting in
    // the first column (September 2024 on a Sunday) shows the week before it.
    struct Case {
        // Counts from 0 for Monday to 6 for Sunday. 1 March 2024 is a Friday, 4: with 6 as first
        // day the sheet goes back (4 - 6 + 7) % 7 = 5 days to 25 February. With 4 the distance is
        // 0, and a full week is shown instead, from 23 February.
        int firstDay;
        int year, month;
        COleDateTime first;
        const wchar_t* firstCaption;
    } cases[] = {
        {0, 2024, 3, Day(2024, 2, 26), L"周一"},
        {6, 2024, 3, Day(2024, 2, 25), L"周日"},
        {6, 2024, 9, Day(2024, 8, 25), L"周日"},
        {4, 2024, 3, Day(2024, 2, 23), L"周五"},
    };
    for (const Case& c : cases) {
        calendar.SetFirstDayOfWeek(c.firstDay);
        calendar.ShowMonth(c.year, c.month);
        EXPECT_DOUBLE_EQ(calendar.GetFirstShownDay().m_dt, c.first.m_dt) << c.firstDay << " " << c.month;
        EXPECT_EQ(calendar.GetWeekdayCaptions().front(), CString(c.firstCaption));
    }
    ShortCaptions plan;
    plan.SetFirstDayOfWeek(6);
    plan.ShowMonth(2024, 3);
    auto ops = plan.PaintCalendar();
    EXPECT_EQ(plan.GetWeekdayCaptions(), (std::vector<CString>{L"日", L"一", L"二", L"三", L"四", L"五", L"六"}));
    EXPECT_TRUE(HasText(ops, L"日"));
    EXPECT_FALSE(HasText(ops, L"周日"));
    EXPECT_TRUE(HasText(ops, L"2024年3月"));
    // Stops the test before back() is called on an empty vector. Just the last call is compared,
    // so the hook may run more than once.
    ASSERT_FALSE(plan.months.empty());
    EXPECT_EQ(plan.months.back(), std::make_pair(2024, 3));
}

TEST(Calendar, ClicksOnArrowsDaysAndTodayWithinTheRange)
{
    Calendar calendar;
    calendar.SetToday(Day(2024, 3, 12));
    calendar.SetSelection(Day(2024, 3, 5));
    // The minimum itself can be picked: below, 28 February is taken and 27 February is not.
    calendar.SetRange(Day(2024, 2, 28), Day(2024, 3, 20));
    std::vector<COleDateTime> picked;
    calendar.SetPickHandler([&](const COleDateTime& d) { picked.push_back(d); });

    auto centre = [](Rect r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    calendar.LButtonDown(centre(calendar.GetDayRect(Day(2024, 3, 8))));
    calendar.LButtonDown(centre(calendar.GetDayRect(Day(2024, 2, 27))));  // before the minimum
    calendar.LButtonDown(centre(calendar.GetDayRect(Day(2024, 3, 21))));  // after the maximum
    // Comes last of the four because a successful pick turns the sheet to February and so moves
    // the rectangles the other clicks rely on.
    calendar.LButtonDown(centre(calendar.GetDayRect(Day(2024, 2, 28))));  // the neighbour month, in range
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_DOUBLE_EQ(picked[0].m_dt, Day(2024, 3, 8).m_dt);
    EXPECT_DOUBLE_EQ(picked[1].m_dt, Day(2024, 2, 28).m_dt);
    EXPECT_EQ(calendar.GetMonth(), 2);  // a pick shows the picked day's month

    // The arrows are not held by the range: two steps from February reach April, although the
    // maximum is 20 March. The rectangle is asked for again before each click.
    calendar.LButtonDown(centre(calendar.GetNextRect()));
    calendar.LButtonDown(centre(calendar.GetNextRect()));
    EXPECT_EQ(calendar.GetMonth(), 4);
    calendar.LButtonDown(centre(calendar.GetPrevRect()));
    EXPECT_EQ(calendar.GetMonth(), 3);
    EXPECT_EQ(calendar.GetTodayText(), CString(L"今天：2024-03-12"));
    // The today line counts as a pick like a click on a day: it calls the handler, giving the
    // third entry, and moves the selection to 12 March.
    calendar.LButtonDown(centre(calendar.GetTodayRect()));
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_DOUBLE_EQ(calendar.GetSelection().m_dt, Day(2024, 3, 12).m_dt);
    // A day not shown has no rectangle; December to January crosses the year.
    EXPECT_EQ(calendar.GetDayRect(Day(2024, 6, 1)).Width(), 0);
    calendar.ShowMonth(2024, 12);
    calendar.NextMonth();
    EXPECT_EQ(calendar.GetYear(), 2025);
    EXPECT_EQ(calendar.GetMonth(), 1);
}

TEST(DateTimeCtrl, RangeDrawHookAndTheDroppedCalendar)
{
    ShortCaptionPicker picker;
    // The late hour is deliberate: typing 31 March keeps 23:59:59, which is numerically past the
    // maximum of 31 March at midnight, yet must be accepted because the range is compared by day.
    picker.SetTime(COleDateTime(2024, 3, 5, 23, 59, 59));
    picker.SetFirstDayOfWeek(6);
    picker.SetRange(Day(2024, 3, 1), Day(2024, 3, 31));
    int changes = 0, closed = 0;
    picker.SetChangeHandler([&] { ++changes; });
    picker.SetCloseUpHandler([&] { ++closed; });
    EXPECT_FALSE(picker.Type(L"2024-04-01"));
    EXPECT_TRUE(picker.Type(L"2024-03-31"));  // the last day counts whatever its hour
    EXPECT_EQ(picker.GetTime().GetHour(), 23);
    // One change for two typed texts: the refused one sends no notice.
    EXPECT_EQ(changes, 1);

    // There is no calendar until the first drop-down, so settings made before it have to be kept
    // by the picker and passed on.
    EXPECT_EQ(picker.GetCalendar(), nullptr);
    picker.DropDown();
    Calendar* calendar = picker.GetCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetFirstDayOfWeek(), 6);
    // The selection arrives as a plain day, without the picker's 23:59:59.
    EXPECT_DOUBLE_EQ(calendar->GetSelection().m_dt, Day(2024, 3, 31).m_dt);
    EXPECT_EQ(calendar->GetWeekdayCaptions().front(), CString(L"日"));
    // A refused day leaves the calendar open, so the next pick still works and close-up is counted
    // once.
    EXPECT_FALSE(calendar->PickDay(Day(2024, 4, 2)));
    EXPECT_TRUE(calendar->PickDay(Day(2024, 3, 9)));
    EXPECT_EQ(picker.GetDisplayText(), CString(L"2024-03-09"));
    EXPECT_EQ(picker.GetTime().GetHour(), 23);
    EXPECT_FALSE(picker.IsDroppedDown());
    EXPECT_EQ(closed, 1);

    // The hook may rewrite the shown text but leaves the value alone; it also runs for a date
    // passed to GetShownText that is not the picker's own.
    picker.SetDrawHook([](const COleDateTime& value, CString& shown) {
        if (value.GetYear() >= 2200) shown.Empty();
    });
    EXPECT_EQ(picker.GetShownText(), CString(L"2024-03-09"));
    EXPECT_EQ(picker.GetShownText(COleDateTime(2200, 1, 1, 0, 0, 0)), CString());
    picker.ShowDropButton(false);
    EXPECT_FALSE(picker.HasDropButton());
}

TEST(GridDateItem, EditedByTypingAndByTheCalendar)
{
    GridCtrl grid(1);
    grid.InsertColumn(0, L"计划开始", 90);
    // Set before the rows are added; the cast below confirms that the row's cell came from this
    // factory.
    grid.SetColumnItemFactory(0, [] { return std::make_unique<GridDateItem>(); });
    grid.AddRow();
    grid.AddRow();
    auto* cell = dynamic_cast<GridDateItem*>(grid.GetRow(0)->GetItem(0));
    ASSERT_NE(cell, nullptr);
    cell->SetDate(COleDateTime(2024, 3, 1, 8, 0, 0));
    EXPECT_EQ(cell->GetLabel(), CString(L"2024-03-01"));
    cell->GetPicker().SetRange(Day(2024, 1, 1), Day(2024, 12, 31));

    // The cases run in order on one cell: a refused text must leave the label of the last accepted
    // one, so 2024-03-05 stays through three refusals.
    struct Case {
        const wchar_t* typed;
        bool taken;
        const wchar_t* label;
    } cases[] = {
        {L"2024-03-05", true, L"2024-03-05"},
        {L"2024-13-05", false, L"2024-03-05"},
        {L"abc", false, L"2024-03-05"},
        {L"2025-01-01", false, L"2024-03-05"},  // past the maximum
        {L"", true, L""},                       // an empty text empties the cell
        {L"2024-06-30", true, L"2024-06-30"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(grid.EditItem(0, 0)) << c.typed;
        grid.TypeInPlace(c.typed);
        // Returns whether the text was taken. After a refusal the next round must still be able to
        // start a new edit.
        EXPECT_EQ(grid.EndEditItem(true), c.taken) << c.typed;
        EXPECT_EQ(cell->GetLabel(), CString(c.label)) << c.typed;
    }
    EXPECT_TRUE(cell->HasDate());

    // The drop button: the calendar on the cell's date; a picked day goes into the editor and ends it.
    ASSERT_TRUE(grid.EditItem(0, 0));
    EXPECT_TRUE(cell->HasButton());
    ASSERT_TRUE(grid.ClickInPlaceButton());
    Calendar* calendar = cell->GetPicker().GetCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetMonth(), 6);
    // No EndEditItem follows: the pick alone has to store the date and close the editor.
    calendar->PickDay(Day(2024, 7, 2));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(cell->GetLabel(), CString(L"2024-07-02"));

    // An empty cell's calendar opens where the picker stands; the other row is untouched.
    auto* empty = dynamic_cast<GridDateItem*>(grid.GetRow(1)->GetItem(0));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->HasDate());
    EXPECT_EQ(empty->GetDate().GetStatus(), COleDateTime::null);
    EXPECT_EQ(empty->GetLabel(), CString());
}
