#include <gtest/gtest.h>

#include "Vedivov/VedivovCalendar.h"
#include "os/TextCodec.h"

using namespace VedivovCalendar;

namespace {

COleDateTime D(int y, int m, int d, int h = 0) { return COleDateTime(y, m, d, h, 0, 0); }

}  // namespace

TEST(VedivovCalendar, MonthsQuartersAndYears)
{
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2012, 2), 29);
    EXPECT_EQ(DaysInMonth(2013, 13), 0);
    EXPECT_EQ(DaysInMonth(2013, 4), 30);
    const int quarters[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(QuarterOf(D(2015, m, 5)), quarters[m - 1]) << m;
    EXPECT_EQ(QuarterStart(2015, 3), D(2015, 7, 1));
    EXPECT_EQ(QuarterEnd(2015, 1), D(2015, 3, 31));
    EXPECT_EQ(MonthEnd(2016, 2), D(2016, 2, 29));
    EXPECT_EQ(YearStart(2015), D(2015, 1, 1));
    EXPECT_EQ(YearEnd(2015), D(2015, 12, 31));
    EXPECT_EQ(NextQuarter(D(2015, 11, 20), 1, true), D(2016, 3, 31));
    EXPECT_EQ(PreviousQuarter(D(2015, 2, 1), 1, false), D(2014, 10, 1));
    EXPECT_EQ(NextQuarter(D(2015, 2, 1), 5, false), D(2016, 4, 1));
}

TEST(VedivovCalendar, MovingByPeriods)
{
    const struct {
        COleDateTime from;
        int count, unit;
        bool add;
        COleDateTime to;
    } cases[] = {
        {D(2015, 1, 31), 1, kMonth, true, D(2015, 2, 28)},
        {D(2015, 12, 15), 1, kMonth, true, D(2016, 1, 15)},
        {D(2016, 2, 29), 1, kYear, true, D(2017, 2, 28)},
        {D(2015, 3, 31), 1, kMonth, false, D(2015, 2, 28)},
        {D(2015, 1, 10), 11, kMonth, false, D(2014, 2, 10)},
        {D(2015, 5, 6, 13), 1, kQuarter, true, D(2015, 5, 6)},  // a quarter moves nothing, the time goes
        {D(2015, 5, 6, 13), 3, kDay, true, D(2015, 5, 9, 13)},  // days keep the time
        {D(2015, 5, 6, 13), 10, kDay, false, D(2015, 4, 26, 13)},
        // Any month count wraps into the years.
        {D(2015, 11, 30), 27, kMonth, true, D(2018, 2, 28)},
        {D(2015, 1, 31), 25, kMonth, false, D(2012, 12, 31)},
        {D(2015, 1, 15), 12, kMonth, false, D(2014, 1, 15)},
    };
    for (const auto& c : cases) {
        const COleDateTime got = c.add ? AddPeriods(c.from, c.count, c.unit) : SubtractPeriods(c.from, c.count, c.unit);
        EXPECT_EQ(got, c.to) << os::text::ToUtf8(c.from.Format()) << " " << c.count << " " << c.unit << " "
                             << os::text::ToUtf8(got.Format());
    }
}
