/*
 * Checks a date value held as a count of days in a double, with day 0 at 1899-12-30. Values are
 * made from calendar fields, from a day count, from a time_t or from text, and read back as
 * fields, as formatted text or as a time_t. Input that names no date must leave the object with
 * the invalid status, and its Format then gives an empty string.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "os/OleDateTime.h"

namespace {

TEST(OleDateTime, CalendarFieldsMapToTheDayCountAndBack)
{
    struct Case {
        int y, mo, d, h, mi, s;
        double count;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},      {1899, 12, 31, 0, 0, 0, 1.0},
        {1899, 12, 29, 6, 0, 0, -1.25},  // before the epoch the fraction still counts forward
        {1900, 1, 1, 12, 0, 0, 2.5},       {1970, 1, 1, 0, 0, 0, 25569.0},
        {2016, 2, 29, 18, 0, 0, 42429.75}, {2200, 1, 1, 0, 0, 0, 109575.0},
    };
    for (const auto& c : cases) {
        COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid) << c.y;
        // For 1899-12-29 06:00 the whole part is -1 and the quarter day is added to its size,
        // which gives -1.25; plain addition would give -0.75.
        EXPECT_DOUBLE_EQ(t.m_dt, c.count) << c.y << "-" << c.mo << "-" << c.d;
        COleDateTime back(c.count);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
        EXPECT_EQ(back.GetMinute(), c.mi);
        EXPECT_EQ(back.GetSecond(), c.s);
    }
    // A default value is day 0. The days are numbered from Sunday as 1 to Saturday as 7.
    EXPECT_EQ(COleDateTime().GetDayOfWeek(), 7);  // 1899-12-30 was a Saturday
    EXPECT_EQ(COleDateTime(2024, 3, 10, 0, 0, 0).GetDayOfWeek(), 1);
}

TEST(OleDateTime, FieldsThatMakeNoDateGiveAnInvalidValue)
{
    const int cases[][6] = {
        {2016, 2, 30, 0, 0, 0}, {2015, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0}, {99, 1, 1, 0, 0, 0},    {10000, 1, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0},
        {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
    };
    for (const auto& c : cases) {
        COleDateTime t;
        // The 1 returned means failure. The object has to show it as well: status invalid, year -1
        // and no text.
        EXPECT_EQ(t.SetDateTime(c[0], c[1], c[2], c[3], c[4], c[5]), 1) << c[0] << "-" << c[1] << "-" << c[2];
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(t.GetYear(), -1);
        EXPECT_TRUE(t.Format().IsEmpty());
    }
}

TEST(OleDateTime, MomentsBecomeLocalTimeWithinTheConvertibleRange)
{
    // Tests run in Asia/Shanghai (UTC+8, no daylight saving).
    COleDateTime t(static_cast<std::time_t>(0));
    // The moment 0 is midnight UTC, hence eight in the morning here.
    EXPECT_EQ(t.Format(), CString(L"1970-01-01 08:00:00"));
    std::time_t back = 0;
    ASSERT_TRUE(t.GetAsTime(back));
    EXPECT_EQ(back, 0);

    COleDateTime noon(static_cast<std::time_t>(1718611200));  // 2024-06-17 08:00 UTC
    EXPECT_EQ(noon.Format(L"%Y/%m/%d %H时"), CString(L"2024/06/17 16时"));

    EXPECT_EQ(COleDateTime(static_cast<std::time_t>(-1)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(static_cast<std::time_t>(32535216000LL)).GetStatus(), COleDateTime::invalid);
    // This is the last second of the year 3000 in UTC; the case above, one second later, is
    // refused, as is a negative moment.
    EXPECT_EQ(COleDateTime(static_cast<std::time_t>(32535215999LL)).GetStatus(), COleDateTime::valid);
}

TEST(OleDateTime, ParsesTheWireFormWhateverTheLocale)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* formatted;
    } cases[] = {
        {L"2024-03-01 08:30:05", true, L"2024-03-01 08:30:05"},
        {L"  2024-3-1  ", true, L"2024-03-01 00:00:00"},
        {L"2024/03/01 8:30", true, L"2024-03-01 08:30:00"},
        {L"2016-02-30", false, L""},
        {L"2024-03-01x", false, L""},
        {L"2024-03/01", false, L""},
        {L"x", false, L""},
        {L"", false, L""},
        {L"2024-03-01 25:00:00", false, L""},
        {L"12024-03-01", false, L""},
        {L"2015年3月5日", true, L"2015-03-05 00:00:00"},
        {L"2015年03月05日 08:30", true, L"2015-03-05 08:30:00"},
        {L"2015年3月5", false, L""},
        {L"2015年3-5日", false, L""},
        {L"2015年2月30日", false, L""},
    };
    // The numeric form must keep to one separator, - or /, and the Chinese form needs its closing
    // 日. Digits may lack their leading zero, but a fifth digit in the year or text after the date
    // fails. A time left out counts as midnight.
    for (const auto& c : cases) {
        COleDateTime t;
        EXPECT_EQ(t.ParseDateTime(c.text), c.ok) << c.text;
        EXPECT_EQ(t.GetStatus(), c.ok ? COleDateTime::valid : COleDateTime::invalid) << c.text;
        EXPECT_EQ(t.Format(), CString(c.formatted)) << c.text;
    }
}

TEST(OleDateTime, ComparesByTheMomentItNames)
{
    const COleDateTime a(2024, 1, 1, 0, 0, 0), b(2024, 1, 1, 0, 0, 1), before(1899, 12, 29, 6, 0, 0);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(before < COleDateTime());
    // The raw counts would say the opposite: midnight of that day is -1.0 and six o'clock is
    // -1.25. Comparing has to turn the count into a moment first.
    EXPECT_TRUE(COleDateTime(1899, 12, 29, 0, 0, 0) < before);
    // A tenth of a second apart counts as equal, while the full second between a and b does not.
    EXPECT_EQ(a, COleDateTime(a.m_dt + 0.1 / 86400));  // within half a second
    EXPECT_NE(a, b);
}

}  // namespace
