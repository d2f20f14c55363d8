#include <gtest/gtest.h>

#include <cstdlib>

#include "FormBuilder/DatePicker.h"
#include "RectPrint.h"

TEST(DatePicker, DayNamesUnderAChineseLocaleAndTheFirstDayOfTheWeek)
{
    setenv("LC_ALL", "zh_CN.utf8", 1);
    GUI::GUICalendar calendar;
    std::vector<CString> names = calendar.DayNames();
    EXPECT_EQ(names, (std::vector<CString>{L"日", L"一", L"二", L"三", L"四", L"五", L"六"}));
    calendar.SetFirstDayOfWeek(1);
    EXPECT_EQ(calendar.DayNames().front(), L"一") << "a week starting on Monday";
    EXPECT_EQ(calendar.GetWeekdayCaptions().back(), L"日");
    unsetenv("LC_ALL");
}

TEST(DatePicker, TheCalendarStaysInsideTheWorkArea)
{
    const uikit::Rect work{0, 0, 1280, 1000};
    const uikit::Size size{220, 200};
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
    EXPECT_NE(dynamic_cast<GUI::GUICalendar*>(date.GetCalendar()), nullptr);
    date.PressDropButton();
    EXPECT_FALSE(date.IsDroppedDown());
}
