/*
 * Spreads chart values over months, quarters and years, and turns period names into sequences,
 * labels, filter values and date ranges. A name is "2024-3" for a month or quarter and "2024" for
 * a year. AggregateEvPeriods and EnumeratePeriods must write the names alike, without leading
 * zeros, because they are compared as text. Nothing is kept between calls.
 */
#include "Scrutiny/Conversions.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace Scrutiny {

namespace {

// The numbers of a period name split at "-"; a missing second number is -1.
std::pair<int, int> PeriodNumbers(const CString& name)
{
    const int dash = name.Find(L'-');
    const int first = static_cast<int>(std::wcstol(name.c_str(), nullptr, 10));
    const int second = dash < 0 ? -1 : static_cast<int>(std::wcstol(name.c_str() + dash + 1, nullptr, 10));
    return {first, second};
}

// Sorts the periods by number, as text order would put "2024-10" before "2024-2"; within a period
// the series keep the map's order.
std::vector<EVPeriodValue> Flatten(const std::map<CString, std::map<CString, double>>& table)
{
    std::vector<EVPeriodValue> list;
    for (const auto& period : table)
        for (const auto& series : period.second) list.push_back({series.first, period.first, series.second});
    std::stable_sort(list.begin(), list.end(),
                     [](const EVPeriodValue& a, const EVPeriodValue& b) { return PeriodLess(a.period, b.period); });
    return list;
}

}  // namespace

// With a second number missing on either side, names of the same year count as equal, so a list to
// be sorted must not mix years with months or quarters.
bool PeriodLess(const CString& a, const CString& b)
{
    const auto na = PeriodNumbers(a);
    const auto nb = PeriodNumbers(b);
    if (na.first != nb.first) return na.first < nb.first;
    return na.second >= 0 && nb.second >= 0 && na.second < nb.second;
}

EVPeriodLists AggregateEvPeriods(const std::vector<KVX_SCRUTINY::EVChartRecord>& records)
{
    std::map<CString, std::map<CString, double>> months, quarters, years;
    for (const KVX_SCRUTINY::EVChartRecord& r : records) {
        // Both end days count: 300 from 30 January to 1 February, at the same time of day, gives 3
        // shares of 100, so 200 for January and 100 for February. With the end before the start
        // the loop adds nothing.
        const double days = std::trunc(r.endDate.m_dt - r.startDate.m_dt);
        const double share = r.value / (days + 1);
        // The days + 1 steps from the start's own time of day: the shares add up to the value, also when the
        // end's time of day is earlier than the start's.
        for (double d = r.startDate.m_dt; d <= r.endDate.m_dt; d += 1) {
            const COleDateTime day(d);
            const int y = day.GetYear();
            const int m = day.GetMonth();
            months[CString::Formatted(L"%d-%d", y, m)][r.seriesKey] += share;
            quarters[CString::Formatted(L"%d-%d", y, (m - 1) / 3 + 1)][r.seriesKey] += share;
            years[CString::Formatted(L"%d", y)][r.seriesKey] += share;
        }
    }
    return EVPeriodLists{Flatten(months), Flatten(quarters), Flatten(years)};
}

// Includes the periods without values: by month, "2023-11" to "2024-2" gives 2023-11, 2023-12,
// 2024-1 and 2024-2. An unknown kind gives the first name alone.
std::vector<CString> EnumeratePeriods(const CString& kind, const CString& first, const CString& last)
{
    std::vector<CString> names{first};
    const bool year = kind == L"ByYear";
    const int per = kind == L"ByMonth" ? 12 : kind == L"ByQuarter" ? 4 : 0;
    if (!year && per == 0) return names;
    auto [y, s] = PeriodNumbers(first);
    if (year) s = 0;
    CString current = first;
    while (current != last) {
        if (year) {
            ++y;
            current = CString::Formatted(L"%d", y);
        } else {
            if (s >= per) {
                s = 1;
                ++y;
            } else {
                ++s;
            }
            current = CString::Formatted(L"%d-%d", y, s);
        }
        // A last name out of step (or before the first) ends the walk instead of running on.
        if (PeriodLess(last, current)) break;
        names.push_back(current);
    }
    return names;
}

// Must run once on a list: a second run would add another suffix to the keys that have one.
void ExpandModelKeys(std::vector<CString>& keys)
{
    std::vector<CString> out;
    for (const CString& key : keys) {
        if (key.Find(L"SLMD") >= 0) {
            out.push_back(key + L"_Fact");
            out.push_back(key + L"_Plan");
        } else {
            out.push_back(key);
        }
    }
    keys = std::move(out);
}

// The last test that holds wins, so their order matters: 0.5 passes the first three and ends as
// "0.50", 0.005 stays at "0.005", 0.00005 gets five decimals, and 0 or a negative value ends with
// two.
CString ValueAxisLabel(double x)
{
    if (std::isnan(x)) return CString();
    CString text;
    if (x >= 0.0001) text = CString::Formatted(L"%.4f", x);
    if (x >= 0.001) text = CString::Formatted(L"%.3f", x);
    if (x >= 0.01) text = CString::Formatted(L"%.2f", x);
    if (x <= 0.0001) text = CString::Formatted(L"%.5f", x);
    if (x <= 0.00001) text = CString::Formatted(L"%.6f", x);
    if (x <= 1e-7) text = CString::Formatted(L"%.2f", x);
    return text;
}

// Labels stand at whole positions alone: 2.5 is cut to 2, differs from it and gets no text.
CString CategoryAxisLabel(double x, const std::vector<CString>& labels)
{
    const CString text = CString::Formatted(L"%.2f", x);
    const long n = std::wcstol(text.c_str(), nullptr, 10);
    if (x == static_cast<double>(n) && n >= 0 && n < static_cast<long>(labels.size()))
        return labels[static_cast<size_t>(n)];
    return CString();
}

// Gives the last month of the period: quarter "2024-2" becomes "2024-6" and year "2024" becomes
// "2024-12". A quarter outside 1 to 4 is returned unchanged.
CString PeriodFilterValue(const CString& kind, const CString& period)
{
    if (kind == L"ByQuarter") {
        const int dash = period.Find(L'-');
        const int quarter = dash < 0 ? 0 : static_cast<int>(std::wcstol(period.c_str() + dash + 1, nullptr, 10));
        if (quarter < 1 || quarter > 4) return period;
        return CString::Formatted(L"%s-%d", period.Left(dash), 3 * quarter);
    }
    if (kind == L"ByYear") return period + L"-12";
    return period;
}

CString PeriodUnitOf(const CString& kind)
{
    if (kind == L"ByMonth") return L"月";
    if (kind == L"ByQuarter") return L"季度";
    if (kind == L"ByYear") return L"年";
    return CString();
}

// 0 stands for a month that does not exist, which BuildPeriodRange passes for a quarter out of
// range.
int DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12) return 0;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    return 31;
}

// Runs from the first day of the first period to the last day of the picked one: quarters "2024-1"
// and "2024-2" give 2024-1-1 to 2024-6-30. An unknown unit leaves both dates empty.
PeriodRange BuildPeriodRange(const CString& unit, const CString& first, const CString& picked)
{
    const auto [y1, s1raw] = PeriodNumbers(first);
    const auto [y2, s2raw] = PeriodNumbers(picked);
    const int s1 = unit == L"年" ? 0 : s1raw;
    const int s2 = unit == L"年" ? 0 : s2raw;
    PeriodRange range;
    if (unit == L"月") {
        range.start = CString::Formatted(L"%d-%d-1", y1, s1);
        range.end = CString::Formatted(L"%d-%d-%d", y2, s2, DaysInMonth(y2, s2));
    } else if (unit == L"季度") {
        const int firstMonth = s1 >= 1 && s1 <= 4 ? 3 * s1 - 2 : 0;
        const int lastMonth = s2 >= 1 && s2 <= 4 ? 3 * s2 : 0;
        range.start = CString::Formatted(L"%d-%d-1", y1, firstMonth);
        range.end = CString::Formatted(L"%d-%d-%d", y2, lastMonth, DaysInMonth(y2, lastMonth));
    } else if (unit == L"年") {
        range.start = CString::Formatted(L"%d-1-1", y1);
        range.end = CString::Formatted(L"%d-12-31", y2);
    }
    range.caption = CString::Formatted(L"按%s:%s～%s", unit, range.start, range.end);
    return range;
}

}  // namespace Scrutiny
