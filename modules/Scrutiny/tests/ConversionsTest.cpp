/*
 * Fixes the results of the conversion functions with literal input: spreading a value over the
 * days of its span and summing it by month, quarter and year, ordering and walking period names,
 * splitting model keys, and writing axis labels and range captions. Every test stands alone and
 * keeps no state between calls. Period names are plain text without leading zeros, such as
 * "2024-1", and one name can mean a month or a quarter depending on the list or kind it belongs
 * to.
 */
#include <gtest/gtest.h>

#include "Scrutiny/Conversions.h"

using namespace Scrutiny;

namespace {

KVX_SCRUTINY::EVChartRecord Span(const CString& key, COleDateTime from, COleDateTime to, double value)
{
    KVX_SCRUTINY::EVChartRecord r;
    r.seriesKey = key;
    r.startDate = from;
    r.endDate = to;
    r.value = value;
    return r;
}

// Gives -1 when the list has no entry for the period and key, so a test can tell a missing entry
// from one of zero. Expected values must therefore not be -1 themselves.
double ValueOf(const std::vector<EVPeriodValue>& list, const CString& period, const CString& key)
{
    for (const EVPeriodValue& v : list)
        if (v.period == period && v.seriesKey == key) return v.value;
    return -1;
}

}  // namespace

TEST(AggregateEvPeriods, SpreadsEachValueOverItsDays)
{
    const EVPeriodLists lists =
        AggregateEvPeriods({Span(L"K", COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 1, 31, 0, 0, 0), 31),
                            Span(L"L", COleDateTime(2024, 6, 30, 0, 0, 0), COleDateTime(2024, 7, 1, 0, 0, 0), 10)});
    // The end day takes a share as well. L runs from 30 June to 1 July, two days, so its 10 splits
    // into 5 for the second quarter and 5 for the third; K stays within January and keeps its 31
    // whole.
    EXPECT_DOUBLE_EQ(ValueOf(lists.byMonth, L"2024-1", L"K"), 31);
    EXPECT_DOUBLE_EQ(ValueOf(lists.byQuarter, L"2024-1", L"K"), 31);
    EXPECT_DOUBLE_EQ(ValueOf(lists.byYear, L"2024", L"K"), 31);
    EXPECT_DOUBLE_EQ(ValueOf(lists.byQuarter, L"2024-2", L"L"), 5);
    EXPECT_DOUBLE_EQ(ValueOf(lists.byQuarter, L"2024-3", L"L"), 5);
    // An end earlier in its day than the start: one whole day, two shares of half the value, none on the
    // end's calendar day.
    const EVPeriodLists timed =
        AggregateEvPeriods({Span(L"T", COleDateTime(2024, 3, 30, 10, 0, 0), COleDateTime(2024, 4, 1, 9, 0, 0), 8)});
    // The two shares of 4 fall on 30 and 31 March, so March holds all 8 and April has no entry at
    // all.
    EXPECT_DOUBLE_EQ(ValueOf(timed.byMonth, L"2024-3", L"T"), 8);
    EXPECT_DOUBLE_EQ(ValueOf(timed.byMonth, L"2024-4", L"T"), -1);
    EXPECT_DOUBLE_EQ(ValueOf(timed.byYear, L"2024", L"T"), 8);
    // An end before the start adds nothing; no records, no periods.
    EXPECT_TRUE(
        AggregateEvPeriods({Span(L"K", COleDateTime(2024, 2, 1, 0, 0, 0), COleDateTime(2024, 1, 1, 0, 0, 0), 9)})
            .byMonth.empty());
    EXPECT_TRUE(AggregateEvPeriods({}).byYear.empty());
}

TEST(AggregateEvPeriods, MonthsSortByNumberNotByText)
{
    const EVPeriodLists lists =
        AggregateEvPeriods({Span(L"K", COleDateTime(2024, 2, 1, 0, 0, 0), COleDateTime(2024, 10, 31, 0, 0, 0), 100)});
    // February to October makes nine months. Sorted as text, "2024-10" would come before "2024-2"
    // and take the front.
    ASSERT_EQ(lists.byMonth.size(), 9u);
    EXPECT_EQ(lists.byMonth.front().period, L"2024-2");
    EXPECT_EQ(lists.byMonth.back().period, L"2024-10");
}

TEST(PeriodLess, Table)
{
    // Equal names give false both ways, as a sort needs, and a year is not less than a month
    // within it.
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool less;
    } cases[] = {{L"2024-2", L"2024-10", true}, {L"2024-10", L"2024-2", false}, {L"2023-12", L"2024-1", true},
                 {L"2024", L"2025", true},      {L"2024", L"2024-1", false},    {L"2024-3", L"2024-3", false}};
    for (const auto& c : cases) EXPECT_EQ(PeriodLess(c.a, c.b), c.less) << std::wstring(c.a) << " " << c.b;
}

TEST(EnumeratePeriods, EachKindAndTheEndsThatNeverMatch)
{
    // Both ends belong to the result, and the walk carries into the next year after month 12 or
    // quarter 4.
    EXPECT_EQ(EnumeratePeriods(L"ByMonth", L"2023-11", L"2024-2"),
              (std::vector<CString>{L"2023-11", L"2023-12", L"2024-1", L"2024-2"}));
    EXPECT_EQ(EnumeratePeriods(L"ByQuarter", L"2023-4", L"2024-2"),
              (std::vector<CString>{L"2023-4", L"2024-1", L"2024-2"}));
    EXPECT_EQ(EnumeratePeriods(L"ByYear", L"2022", L"2024"), (std::vector<CString>{L"2022", L"2023", L"2024"}));
    EXPECT_EQ(EnumeratePeriods(L"ByMonth", L"2024-3", L"2024-3"), (std::vector<CString>{L"2024-3"}));
    // A last name out of step, or before the first, ends the walk instead of running on.
    EXPECT_EQ(EnumeratePeriods(L"ByMonth", L"2024-3", L"2024-03"), (std::vector<CString>{L"2024-3"}));
    EXPECT_EQ(EnumeratePeriods(L"ByMonth", L"2024-3", L"2024-1"), (std::vector<CString>{L"2024-3"}));
    // A kind that is not known has no next period, so the first name is all that comes back.
    EXPECT_EQ(EnumeratePeriods(L"ByWeek", L"2024-3", L"2024-5"), (std::vector<CString>{L"2024-3"}));
}

TEST(ExpandModelKeys, ModelKeysTwiceInPlace)
{
    std::vector<CString> keys = {L"SLYS-ZB", L"SLYS-SLMD", L"SLSG-CB"};
    ExpandModelKeys(keys);
    // The model key gives way to its _Fact and _Plan keys, in that order and at its old position;
    // the keys around it stay as they were.
    EXPECT_EQ(keys, (std::vector<CString>{L"SLYS-ZB", L"SLYS-SLMD_Fact", L"SLYS-SLMD_Plan", L"SLSG-CB"}));
}

TEST(AxisLabels, ValueByMagnitudeAndCategoryByWholePosition)
{
    // Small values get more decimals so that they do not all read 0.00: 0.005 shows three and
    // 0.0001 shows five, as "0.00010". At 5e-8 the label falls back to two decimals and reads
    // "0.00".
    const struct {
        double x;
        const wchar_t* text;
    } values[] = {{0, L"0.00"},        {-3, L"-3.00"},          {12.345, L"12.35"},    {0.005, L"0.005"},
                  {0.0005, L"0.0005"}, {0.0001, L"0.00010"},    {0.00005, L"0.00005"}, {0.000005, L"0.000005"},
                  {12.3456, L"12.35"}, {0.000001, L"0.000001"}, {5e-8, L"0.00"}};
    for (const auto& v : values) EXPECT_EQ(ValueAxisLabel(v.x), v.text) << v.x;
    const std::vector<CString> labels = {L"2024-1", L"2024-2"};
    EXPECT_EQ(CategoryAxisLabel(1, labels), L"2024-2");
    // A tick between two categories gets no text rather than that of a neighbour, and so do
    // positions before the first label or past the last.
    EXPECT_EQ(CategoryAxisLabel(0.5, labels), L"");
    EXPECT_EQ(CategoryAxisLabel(2, labels), L"");
    EXPECT_EQ(CategoryAxisLabel(-1, labels), L"");
}

TEST(PickedPeriods, FilterValuesAndRanges)
{
    // A picked period stands for its last month: quarter 3 gives 3 * 3 = 9 and a year gives 12.
    // There is no quarter 5, so that text passes through unchanged.
    EXPECT_EQ(PeriodFilterValue(L"ByQuarter", L"2019-3"), L"2019-9");
    EXPECT_EQ(PeriodFilterValue(L"ByQuarter", L"2019-5"), L"2019-5");
    EXPECT_EQ(PeriodFilterValue(L"ByYear", L"2019"), L"2019-12");
    EXPECT_EQ(PeriodFilterValue(L"ByMonth", L"2019-7"), L"2019-7");
    // A range runs from the first day of the first period to the last day of the picked one.
    // February shows the leap year rule: 1900 divides by 100 but not by 400 and gets 28 days,
    // while 2000 gets 29. An unknown unit leaves both ends empty, and the caption keeps just the
    // separator.
    const struct {
        const wchar_t* unit;
        const wchar_t* first;
        const wchar_t* picked;
        const wchar_t* caption;
    } cases[] = {
        {L"季度", L"2018-1", L"2019-3", L"按季度:2018-1-1～2019-9-30"},
        {L"月", L"2015-11", L"2016-2", L"按月:2015-11-1～2016-2-29"},
        {L"月", L"1900-1", L"1900-2", L"按月:1900-1-1～1900-2-28"},
        {L"月", L"2000-1", L"2000-2", L"按月:2000-1-1～2000-2-29"},
        {L"年", L"2017", L"2019", L"按年:2017-1-1～2019-12-31"},
        {L"周", L"2017", L"2019", L"按周:～"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildPeriodRange(c.unit, c.first, c.picked).caption, c.caption) << std::wstring(c.caption);
    EXPECT_EQ(BuildPeriodRange(L"月", L"2015-11", L"2016-2").end, L"2016-2-29");
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
}
