#include <gtest/gtest.h>

#include "DbLink/DbLink.h"

namespace {
struct Cal {
    Cal() : p(GetDateCalInterface()) {}
    ~Cal() { ReleaseDateCalInterface(p); }
    IDateCalInterface* p;
};
}  // namespace

TEST(DateCal, DaysBetween)
{
    Cal c;
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int days;
    } cases[] = {
        {L"2016-02-28", L"2016-03-01", 2},
        {L"2015-02-28", L"2015-03-01", 1},
        {L"2000-02-28", L"2000-03-01", 2},
        {L"1900-02-28", L"1900-03-01", 1},
        {L"2015-12-31", L"2016-01-01", 1},
        {L"2015-01-15", L"2015-01-20", 5},
        {L"2016-01-02", L"2016-01-01", -1},
        {L"2016-01-01", L"2016-01-01", 0},
        {L"", L"2016-01-01", 0},
        {L"2016-01-01", L"", -1},
        {L"2015-9-30", L"2015-10-01", -1},
        {L"2014-03-01", L"2016-03-01", 731},
        // The order is that of UTF-16 code units: a surrogate pair sorts before U+E000 (no dates: 0 days).
        {L"\U00010000", L"\uE000", 0},
        {L"\uE000", L"\U00010000", -1},
    };
    for (const auto& k : cases) EXPECT_EQ(c.p->GetDaysBetween(k.a, k.b), k.days) << k.a << " " << k.b;
}

TEST(DateCal, DateBeforeAndAfter)
{
    Cal c;
    struct Case {
        int n;
        const wchar_t* date;
        const wchar_t* result;
    } cases[] = {
        {10, L"2015-03-05", L"2015-02-23"},
        {1, L"2016-03-01", L"2016-02-29"},
        {1, L"2015-01-01", L"2014-12-31"},
        {4, L"2015-03-15", L"2015-03-11"},
        {5, L"2015-03-05", L"2015-02-28"},
        {-1, L"2015-12-31", L"2016-01-01"},
        {-1, L"2016-02-28", L"2016-02-29"},
        {-1, L"2015-02-28", L"2015-03-01"},
        {-5, L"2016-01-30", L"2016-02-04"},
        {0, L"2015-3-5", L"2015-3-5"},
        {7, L"", L""},
        {365, L"2016-12-31", L"2016-01-01"},
    };
    for (const auto& k : cases) {
        std::wstring r = L"old";
        c.p->GetDateBefore(r, k.n, k.date);
        EXPECT_EQ(r, k.result) << k.n << " " << k.date;
    }
}

TEST(DateCal, SecondsBetween)
{
    Cal c;
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int seconds;
    } cases[] = {{L"08:30:15", L"09:10:05", 2390},
                 {L"23:00:00", L"01:00:00", 7200},
                 {L"23:59:59", L"24:00:00", 1},
                 {L"12:00:00", L"12:00:00", 0},
                 // Ordered by UTF-16 code unit, as the days: not over midnight.
                 {L"\U00010000", L"\uE000", 0}};
    for (const auto& k : cases) {
        int s = -99;
        c.p->GetSecondsBetween(k.a, s, k.b);
        EXPECT_EQ(s, k.seconds) << k.a << " " << k.b;
    }
    ReleaseDateCalInterface(nullptr);
}
