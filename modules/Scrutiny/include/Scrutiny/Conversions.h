#pragma once

#include <map>
#include <vector>

#include "Reservoir/IScrutinyData.h"
#include "os/CString.h"
#include "os/Export.h"

namespace Scrutiny {

// A series' value in one period ("%d-%d" month or quarter, "%d" year).
struct EVPeriodValue {
    CString seriesKey;
    CString period;
    double value = 0.0;
};
struct EVPeriodLists {
    std::vector<EVPeriodValue> byMonth;
    std::vector<EVPeriodValue> byQuarter;
    std::vector<EVPeriodValue> byYear;
};

// Spreads each record's value evenly over its days (both ends counted) into months, quarters and
// years, each list sorted by PeriodLess.
KVX_API EVPeriodLists AggregateEvPeriods(const std::vector<KVX_SCRUTINY::EVChartRecord>& records);
// Periods by their numbers: the year, then the month or quarter.
KVX_API bool PeriodLess(const CString& a, const CString& b);
// The names from first to last of a kind ("ByMonth", "ByQuarter", "ByYear"); the walk stops when a
// name passes the last, and another kind gives the first name alone.
KVX_API std::vector<CString> EnumeratePeriods(const CString& kind, const CString& first, const CString& last);
// Each key holding "SLMD" becomes key + "_Fact" and key + "_Plan" at its place.
KVX_API void ExpandModelKeys(std::vector<CString>& keys);
// The value axis' label by magnitude, and the category axis' label of a whole position.
KVX_API CString ValueAxisLabel(double x);
KVX_API CString CategoryAxisLabel(double x, const std::vector<CString>& labels);

// The "month" filter of a picked period: a quarter's last month, a year's December, a month itself.
KVX_API CString PeriodFilterValue(const CString& kind, const CString& period);
// The unit name of a kind: "月", "季度", "年" (empty for another kind).
KVX_API CString PeriodUnitOf(const CString& kind);
KVX_API int DaysInMonth(int year, int month);
// From the first period's first day to the picked period's last: the caption "按%s:%s～%s" and the two
// dates ("%d-%d-%d"); another unit leaves both dates empty.
struct PeriodRange {
    CString caption;
    CString start;
    CString end;
};
KVX_API PeriodRange BuildPeriodRange(const CString& unit, const CString& first, const CString& picked);

}  // namespace Scrutiny
