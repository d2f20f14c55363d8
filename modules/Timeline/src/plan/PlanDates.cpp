/*
 * Converts, compares and measures plan dates around one shared sentinel date that means no date.
 */
#include "plan/PlanDates.h"

#include <cmath>

namespace Timeline {

namespace {

const COleDateTime& Unset()
{
    static const COleDateTime unset(2200, 1, 1, 0, 0, 0);
    return unset;
}

}  // namespace

COleDateTime GetUnsetDate() { return Unset(); }

bool IsUnsetDate(const COleDateTime& date) { return date == Unset(); }

CString FormatPlanDate(const COleDateTime& date) { return IsUnsetDate(date) ? CString() : date.Format(L"%Y-%m-%d"); }

COleDateTime ParsePlanDate(const CString& text)
{
    COleDateTime date;
    date.ParseDateTime(text.c_str());
    return date;
}

int GetDaySpan(const COleDateTime& start, const COleDateTime& end)
{
    if (IsUnsetDate(start) || IsUnsetDate(end)) return 0;
    // The subtraction gives days with a fraction: from the 1st at 18:00 to the 3rd at 10:00 is
    // about 1.67, cut to 1 and returned as 2.
    int days = static_cast<int>(std::trunc(end.m_dt - start.m_dt));
    return days >= 0 ? days + 1 : days - 1;
}

bool IsZeroReal(double x) { return x >= -0.000001 && x <= 0.000001; }

}  // namespace Timeline
