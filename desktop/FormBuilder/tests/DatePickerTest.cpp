/*
 * Checks the calendar's day names, where it is placed on screen, and the date field's drop button.
 * The names are compared with the real weekday of each shown date, so a shift between captions and
 * dates fails for whichever first day is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "FormBuilder/DatePicker.h"
#include "RectPrint.h"

// Each one-character name stands over the column of its weekday, whatever day the week starts on
// (0 Monday .. 6 Sunday, as the calendar numbers its columns).
TEST(DatePicker, DayNamesUnderAChineseLocaleStandOverTheirWeekdays)
{
    setenv("LC_ALL", "zh_CN.utf8", 1);
    // GetDayOfWeek counts from 1 for Sunday, hence the minus 1. 6 May 2024, a Monday, gives 2 and
    // so index 1, "一".
    const CString bySunday[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
    GUI::GUICalendar calendar;
    calendar.ShowMonth(2024, 5);
    for (int first = 0; first < 7; ++first) {
        calendar.SetFirstDayOfWeek(first);
        const std::vector<CString> captions = calendar.GetWeekdayCaptions();
        ASSERT_EQ(captions.size(), 7u);
        const COleDateTime shown = calendar.GetFirstShownDay();
        for (int column = 0; column < 7; ++column) {
            const COleDateTime day(shown.m_dt + column);
            EXPECT_EQ(captions[column], bySunday[day.GetDayOfWeek() - 1])
                << "first day " << first << ", column " << column;
        }
    }
    calendar.SetFirstDayOfWeek(0);
    EXPECT_EQ(calendar.DayNames().front(), L"一") << "a week starting on Monday";
    EXPECT_EQ(calendar.GetTodayText(), CString(L"今天"));
    const std::vector<uikit::PaintOp> drawn = calendar.PaintCalendar();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const uikit::PaintOp& op) { return op.text == L"今天"; }))
        << "the today button shows it";
    unsetenv("LC_ALL");
}

TEST(DatePicker, TheCalendarStaysInsideTheWorkArea)
{
    const uikit::Rect work{0, 0, 1280, 1000};
    const uikit::Size size{220, 200};
    // Under the first field the left edge is 420 - 220 = 200. Under the second the bottom would be
    // 974 + 200 = 1174, past 1000, so the top becomes 800, even though this covers the field.
    // Under the third the left edge would be 100 - 220 = -120 and becomes 0.
    struct Case {
        uikit::Rect owner;
        uikit::Rect placed;
    } cases[] = {
        {{300, 100, 420, 124}, {200, 124, 420, 324}},       // right-aligned under the field
        {{1100, 950, 1280, 974}, {1060, 800, 1280, 1000}},  // bottom-right corner: moved up
        {{0, 100, 100, 124}, {0, 124, 220, 324}},           // left edge: moved right
    };
    for (const auto& c : cases) EXPECT_EQ(GUI::GUICalendar::PlaceUnder(c.owner, size, work), c.placed);
}

TEST(DatePicker, TheDropButtonClosesAnOpenCalendar)
{
    GUI::GUIDateTimeCtrl date;
    date.PressDropButton();
    ASSERT_TRUE(date.IsDroppedDown());
    // GetCalendar returns a base pointer; the cast proves that the field opens the calendar class
    // tested above.
    EXPECT_NE(dynamic_cast<GUI::GUICalendar*>(date.GetCalendar()), nullptr);
    date.PressDropButton();
    EXPECT_FALSE(date.IsDroppedDown());
}
