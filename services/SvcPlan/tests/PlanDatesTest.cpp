// The time and date conversions between the wire's seconds and the records' texts and dates
// (the tests run at UTC+8).
#include <gtest/gtest.h>

#include "PlanDates.h"
#include "os/TextCodec.h"

namespace {

using namespace svcplan;

COleDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return COleDateTime(y, mo, d, h, mi, s); }

TEST(PlanDates, FormatLocalTimeWritesLocalTimeWithFixedWidths)
{
    EXPECT_EQ(FormatLocalTime(nullptr), L"");
    const time_t epoch = 0;
    EXPECT_EQ(FormatLocalTime(&epoch), L"1970-01-01 08:00:00");
    const time_t t = 1453877940;  // 2016-01-27 06:59:00 UTC
    EXPECT_EQ(FormatLocalTime(&t), L"2016-01-27 14:59:00");
}

TEST(PlanDates, ParseDateTextKeepsTheDayOfThreeDashParts)
{
    struct Case {
        const wchar_t* text;
        COleDateTime expected;
        bool valid;
    } cases[] = {
        {L"2016-01-27 14:59:00", At(2016, 1, 27), true},
        {L"2016-1-5", At(2016, 1, 5), true},
        {L"", At(2200, 1, 1), true},
        {L"2016-01", At(2200, 1, 1), true},
        {L"2016-01-27-", At(2016, 1, 27), true},  // an empty last part is no part
        {L"2016-01-27-03", At(2200, 1, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.text));
        const COleDateTime date = ParseDateText(c.text);
        EXPECT_EQ(date.GetStatus() == COleDateTime::valid, c.valid);
        EXPECT_EQ(date, c.expected);
    }
    EXPECT_NE(ParseDateText(L"2016-02-30").GetStatus(), COleDateTime::valid);
}

TEST(PlanDates, DateToTimeRefusesWhatTheWireCannotCarry)
{
    struct Case {
        const char* name;
        COleDateTime date;
        bool ok;
        time_t expected;
    } cases[] = {
        {"zero date", COleDateTime(), true, 0},
        {"before 1900", At(1850, 3, 1), true, 0},
        {"1900", At(1900, 1, 1), false, 0},
        {"1950", At(1950, 6, 1), false, 0},
        {"1960", At(1960, 5, 1), false, 0},
        {"local epoch", At(1970, 1, 1, 8, 0, 0), true, 0},
        {"before the local epoch", At(1970, 1, 1), false, 0},
        {"a day", At(2016, 1, 27), true, 1453824000},
        {"no date", At(2200, 1, 1), true, 7258089600},
        {"3000", At(3000, 12, 31), true, 32535100800},
        {"after 3000", At(3001, 1, 1), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        time_t when = -7;
        EXPECT_EQ(DateToTime(c.date, when), c.ok);
        if (c.ok) {
            EXPECT_EQ(when, c.expected);
        }
    }
    // The status does not matter, the day count does.
    COleDateTime invalid = At(2016, 1, 27);
    invalid.SetStatus(COleDateTime::invalid);
    time_t when = 0;
    EXPECT_TRUE(DateToTime(invalid, when));
    EXPECT_EQ(when, 1453824000);
}

}  // namespace
