#pragma once

#include "os/Export.h"
#include "os/OleDateTime.h"

// Calendar periods for the value curves' time axis. Units: 1 year, 2 quarter, 3 month, 4 day.
// Dates built from numbers are at 00:00:00; numbers that make no date give an invalid value.
namespace VedivovCalendar {

constexpr int kYear = 1;
constexpr int kQuarter = 2;
constexpr int kMonth = 3;
constexpr int kDay = 4;

// 28 to 31; 0 for a month outside 1..12.
KVX_API int DaysInMonth(int year, int month);
KVX_API int QuarterOf(const COleDateTime& date);
KVX_API COleDateTime MonthStart(int year, int month);
KVX_API COleDateTime MonthEnd(int year, int month);
KVX_API COleDateTime QuarterStart(int year, int quarter);
KVX_API COleDateTime QuarterEnd(int year, int quarter);
KVX_API COleDateTime YearStart(int year);
KVX_API COleDateTime YearEnd(int year);
// Days keep the time of day; years and months land at 00:00:00 on the day, lowered to the month's
// length. Any month count wraps into the years.
KVX_API COleDateTime AddPeriods(const COleDateTime& date, int count, int unit);
KVX_API COleDateTime SubtractPeriods(const COleDateTime& date, int count, int unit);
// The quarter count quarters on (back), at its last day or its first.
KVX_API COleDateTime NextQuarter(const COleDateTime& date, int count, bool atEnd);
KVX_API COleDateTime PreviousQuarter(const COleDateTime& date, int count, bool atEnd);

}  // namespace VedivovCalendar
