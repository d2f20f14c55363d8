#include "Vedivov/VedivovCalendar.h"

#include <algorithm>

namespace VedivovCalendar {

namespace {

COleDateTime Date(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

// y-m plus months (either sign), the month kept in 1..12.
void MoveMonths(int& year, int& month, int months)
{
    const int index = year * 12 + (month - 1) + months;
    year = index >= 0 ? index / 12 : (index - 11) / 12;
    month = index - year * 12 + 1;
}

COleDateTime Moved(const COleDateTime& date, int count, int unit)
{
    if (unit == kDay) return COleDateTime(date.m_dt + count);
    int y = date.GetYear(), m = date.GetMonth(), d = date.GetDay();
    if (unit == kYear) y += count;
    else if (unit == kMonth) MoveMonths(y, m, count);
    d = std::min(d, DaysInMonth(y, m));
    return Date(y, m, d);
}

}  // namespace

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 2: return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    default: return 0;
    }
}

int QuarterOf(const COleDateTime& date)
{
    const int m = date.GetMonth();
    return m / 3 + (m % 3 != 0 ? 1 : 0);
}

COleDateTime MonthStart(int year, int month) { return Date(year, month, 1); }
COleDateTime MonthEnd(int year, int month) { return Date(year, month, DaysInMonth(year, month)); }
COleDateTime QuarterStart(int year, int quarter) { return MonthStart(year, 3 * quarter - 2); }
COleDateTime QuarterEnd(int year, int quarter) { return MonthEnd(year, 3 * quarter); }
COleDateTime YearStart(int year) { return Date(year, 1, 1); }
COleDateTime YearEnd(int year) { return Date(year, 12, 31); }

COleDateTime AddPeriods(const COleDateTime& date, int count, int unit) { return Moved(date, count, unit); }
COleDateTime SubtractPeriods(const COleDateTime& date, int count, int unit) { return Moved(date, -count, unit); }

COleDateTime NextQuarter(const COleDateTime& date, int count, bool atEnd)
{
    int y = date.GetYear(), q = QuarterOf(date);
    for (int i = 0; i < count; ++i) {
        if (q == 4) {
            q = 1;
            ++y;
        } else {
            ++q;
        }
    }
    return atEnd ? QuarterEnd(y, q) : QuarterStart(y, q);
}

COleDateTime PreviousQuarter(const COleDateTime& date, int count, bool atEnd)
{
    int y = date.GetYear(), q = QuarterOf(date);
    for (int i = 0; i < count; ++i) {
        if (q == 1) {
            q = 4;
            --y;
        } else {
            --q;
        }
    }
    return atEnd ? QuarterEnd(y, q) : QuarterStart(y, q);
}

}  // namespace VedivovCalendar
