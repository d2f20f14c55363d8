#pragma once

#include <ctime>

#include "os/CString.h"
#include "os/OleDateTime.h"

// The plan records' time and date conversions: the wire carries seconds since 1970 (UTC), the
// records local-time texts and dates that keep the day only.
namespace svcplan {

// A moment as local "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d"; "" for a null moment.
CString FormatLocalTime(const time_t* when);
// "Y-M-D[ anything]" as that local day at 00:00. Anything but exactly three "-" parts gives
// NoDate(); a day that is not in its month (2016-02-30) gives an invalid date.
COleDateTime ParseDateText(const CString& text);
// A date as seconds since 1970, its fields read as local time. A year before 1900 (the zero date
// among them) gives 0; false for 1900 to 1969 and after the year 3000, which the wire cannot carry.
bool DateToTime(const COleDateTime& date, time_t& when);
// The task date that stands for "no date": 2200-01-01 00:00.
COleDateTime NoDate();

}  // namespace svcplan
