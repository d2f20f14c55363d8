#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "uikit/DateTimeCtrl.h"
#include "uikit/SpinButton.h"

using namespace uikit;

TEST(DateTimeCtrl, DisplayFormats)
{
    DateTimeCtrl picker;
    picker.SetTime(COleDateTime(2015, 3, 7, 14, 5, 9));
    struct Case {
        const wchar_t* format;
        const wchar_t* shown;
    } cases[] = {
        {L"yyyy-MM-dd", L"2015-03-07"}, {L"yyyy-MM-dd HH:mm:ss", L"2015-03-07 14:05:09"}, {L"yy/M/d", L"15/3/7"},
        {L"hh:mm tt", L"02:05 PM"},     {L"yyyy'年'MM'月'dd'日'", L"2015年03月07日"},
    };
    for (const Case& c : cases) {
        picker.SetFormat(c.format);
        EXPECT_EQ(picker.GetDisplayText(), CString(c.shown)) << picker.GetFormat();
    }
}

// The month by name in the user's language (here the plain locale's): shown, and read back without
// regard to case; the user's short date format in the picker's notation.
TEST(DateTimeCtrl, MonthNamesOfTheUsersLanguage)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    DateTimeCtrl picker;
    picker.SetTime(COleDateTime(2015, 3, 7, 14, 5, 9));
    struct Case {
        const wchar_t* format;
        const wchar_t* shown;
        const wchar_t* typed;
        int month;
    } cases[] = {
        {L"dd MMMM yyyy", L"07 March 2015", L"01 september 2015", 9},
        {L"dd-MMM-yy", L"07-Mar-15", L"01-DEC-15", 12},
        {L"MMMM", L"March", L"May", 5},
    };
    for (const Case& c : cases) {
        picker.SetFormat(c.format);
        EXPECT_EQ(picker.GetDisplayText(), CString(c.shown)) << picker.GetFormat();
        COleDateTime read;
        ASSERT_TRUE(picker.ParseDisplayText(c.typed, read)) << picker.GetFormat();
        EXPECT_EQ(read.GetMonth(), c.month) << picker.GetFormat();
        EXPECT_FALSE(picker.ParseDisplayText(L"07 Marchy 2015", read)) << picker.GetFormat();
    }
    EXPECT_EQ(MonthName(13, true), CString());
    EXPECT_EQ(UserShortDateFormat(), CString(L"MM/dd/yy"));
    if (saved) setenv("LC_ALL", before.c_str(), 1);
    else unsetenv("LC_ALL");
}

TEST(DateTimeCtrl, TheHiddenTimeOfDayStaysAndCountsInComparisons)
{
    // Two pickers showing the same date: the start is later than the end by its time of day.
    DateTimeCtrl start, end;
    start.SetFormat(L"yyyy-MM-dd");
    end.SetFormat(L"yyyy-MM-dd");
    start.SetTime(COleDateTime(2024, 5, 1, 18, 0, 0));
    end.SetTime(COleDateTime(2024, 5, 1, 9, 30, 0));
    EXPECT_EQ(start.GetDisplayText(), end.GetDisplayText());
    EXPECT_GT(start.GetTime(), end.GetTime());
    // Typing a date keeps the time of day the picker does not show.
    ASSERT_TRUE(start.Type(L"2024-04-30"));
    EXPECT_EQ(start.GetTime().Format(), CString(L"2024-04-30 18:00:00"));
    EXPECT_LT(start.GetTime(), end.GetTime());
    // So does a day chosen from the drop-down calendar.
    end.PickDate(2024, 4, 30);
    EXPECT_EQ(end.GetTime().Format(), CString(L"2024-04-30 09:30:00"));
    EXPECT_GT(start.GetTime(), end.GetTime());
}

TEST(DateTimeCtrl, TypedChangesAndDropDownNotify)
{
    DateTimeCtrl picker(3051);
    picker.SetFormat(L"yyyy-MM-dd HH:mm:ss");
    std::vector<CString> events;
    picker.SetChangeHandler([&] { events.push_back(L"change " + picker.GetTime().Format()); });
    picker.SetDropDownHandler([&] { events.push_back(L"drop"); });
    picker.SetCloseUpHandler([&] { events.push_back(L"close"); });
    picker.SetTime(COleDateTime(2024, 3, 1, 0, 0, 0));  // code: no notice
    EXPECT_TRUE(events.empty());
    struct Case {
        const wchar_t* typed;
        bool read;
        const wchar_t* value;
    } cases[] = {
        {L"2024-03-05 12:00:00", true, L"2024-03-05 12:00:00"},
        {L" 2024 - 3 - 6  8:01:02 ", true, L"2024-03-06 08:01:02"},  // blanks and unpadded fields
        {L"2024-02-30 00:00:00", false, L"2024-03-06 08:01:02"},     // no such day
        {L"2024-03-06", false, L"2024-03-06 08:01:02"},              // fields missing
        {L"2024-03-06 08:01:02x", false, L"2024-03-06 08:01:02"},    // trailing text
        {L"abc", false, L"2024-03-06 08:01:02"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picker.Type(c.typed), c.read) << c.typed;
        EXPECT_EQ(picker.GetTime().Format(), CString(c.value)) << c.typed;
    }
    picker.Type(L"2024-03-06 08:01:02");  // the same value: no change notice
    picker.DropDown();
    EXPECT_TRUE(picker.IsDroppedDown());
    picker.PickDate(2024, 3, 9);
    picker.CloseUp();
    std::vector<CString> expected{L"change 2024-03-05 12:00:00", L"change 2024-03-06 08:01:02", L"drop",
                                  L"change 2024-03-09 08:01:02", L"close"};
    EXPECT_EQ(events, expected);
    // Disabled, it takes no input.
    picker.EnableWindow(false);
    EXPECT_FALSE(picker.Type(L"2024-03-10 00:00:00"));
    picker.DropDown();
    EXPECT_FALSE(picker.IsDroppedDown());
    EXPECT_EQ(events.size(), expected.size());
}

TEST(SpinButton, RangeAndArrowDirection)
{
    struct Case {
        int lower, upper, start;
        bool up;
        int delta;  // reported
        int after;
    } cases[] = {
        {100, 0, 0, true, -1, 0},  // the default range runs down: up reports -1, stays at its end
        {100, 0, 5, true, -1, 4}, {100, 0, 5, false, 1, 6}, {1, 10, 5, true, 1, 6},
        {1, 10, 5, false, -1, 4}, {1, 10, 10, true, 1, 10},  // at the end
        {1, 10, 1, false, -1, 1},
    };
    for (const Case& c : cases) {
        SpinButton spin(1031);
        if (c.lower != 100 || c.upper != 0) spin.SetRange(c.lower, c.upper);
        spin.SetPos(c.start);
        SpinNotify seen;
        spin.SetDeltaPosHandler([&](const SpinNotify& n) {
            seen = n;
            return false;
        });
        if (c.up) spin.ClickUp();
        else spin.ClickDown();
        EXPECT_EQ(seen.up, c.up) << c.lower << ".." << c.upper << " at " << c.start;
        EXPECT_EQ(seen.delta, c.delta) << c.lower << ".." << c.upper << " at " << c.start;
        EXPECT_EQ(seen.pos, c.start);
        EXPECT_EQ(spin.GetPos(), c.after) << c.lower << ".." << c.upper << " at " << c.start;
    }
    // A refused step leaves the position; a position set outside the range is clamped; disabled, no steps.
    SpinButton spin;
    spin.SetRange(1, 9);
    spin.SetPos(20);
    EXPECT_EQ(spin.GetPos(), 9);
    spin.SetDeltaPosHandler([](const SpinNotify&) { return true; });
    spin.ClickDown();
    EXPECT_EQ(spin.GetPos(), 9);
    spin.SetDeltaPosHandler(nullptr);
    spin.EnableWindow(false);
    spin.ClickDown();
    EXPECT_EQ(spin.GetPos(), 9);
    spin.EnableWindow(true);
    spin.ClickDown();
    EXPECT_EQ(spin.GetPos(), 8);
}
