#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "SvcVedivov/VedivovServices.h"

// The conversions of the cockpit replies into the caller's records.
namespace svcvedivov {

// A wire date as a local date: `absent` when the server sent none; invalid when local time cannot
// hold it (before 1970, after the year 3000).
COleDateTime WireDate(const std::time_t* when, const COleDateTime& absent);

// Spreads `price` evenly over the days from `begin` to `end` (both counted, time of day dropped)
// and hands the share of each calendar month to `share(year, month, amount)`, in month order.
// Nothing when begin is after end. False, with nothing handed out, when either date makes no
// Gregorian calendar date of the years 1400 on.
bool SplitCostByMonth(const COleDateTime& begin, const COleDateTime& end, double price,
                      const std::function<void(int year, int month, double amount)>& share);

// The entity text: records each ending with "#", six fields each of the first five ending with
// "@"; a further "@" in one record replaces field 4, and a last record without "#" counts too.
// Fields are not cleared between records. Appends one new record per record of the text.
void ParseEntityText(const CString& text, std::vector<StEntityInfo*>& entities);

}  // namespace svcvedivov
