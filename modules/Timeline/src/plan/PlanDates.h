#pragma once

#include "os/CString.h"
#include "os/OleDateTime.h"

// Plan dates: the unset date 2200-01-01 00:00:00 stands for "no date"; texts are "%Y-%m-%d" with the
// unset date as the empty text; spans count the first and the last day.
namespace Timeline {

COleDateTime GetUnsetDate();
// The date type's equality (within half a second) with the unset date.
bool IsUnsetDate(const COleDateTime& date);
CString FormatPlanDate(const COleDateTime& date);
// The date parser over a cleared date: a text that does not read gives an invalid date, not the
// unset one.
COleDateTime ParsePlanDate(const CString& text);
// 0 when either date is unset; else the whole days of end - start (toward zero), plus 1 when not
// negative and minus 1 when negative: one day for the same day, -2 for an end the day before.
int GetDaySpan(const COleDateTime& start, const COleDateTime& end);
bool IsZeroReal(double x);

}  // namespace Timeline
