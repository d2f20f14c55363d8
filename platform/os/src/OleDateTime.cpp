/*
 * Keeps a date and time as a double counting days from 1899-12-30, where the size of the fraction
 * gives the time of day, even for negative counts. SetDateTime checks calendar fields and encodes
 * them; both constructors and ParseDateTime store their results through it. Split decodes, and the
 * getters, GetAsTime and Format read through it, so they share its rounding to the second and its
 * refusal of invalid counts. The comparisons work on SplitCount directly.
 */
#include "os/OleDateTime.h"

#include <cmath>
#include <cwctype>

namespace {

constexpr long long kSecondsPerDay = 86400;
// 1899-12-30 counted from 1970-01-01.
constexpr long long kOleEpochFrom1970 = -25569;
// The last moment local-time conversion takes: 3000-12-31 23:59:59 UTC.
constexpr long long kLastConvertibleMoment = 32535215999LL;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years run from March here, so January and February count with the year before and the leap
    // day falls last. 1970-01-01 gives era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
    // - 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first to get the floor, which
    // keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil, over the same 400-year eras of 146097 days and years starting in
// March. Month index 0 is March, so 10 and 11 are January and February, which belong to the next
// civil year.
void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Needs m from 1 to 12, since it indexes the table unchecked; SetDateTime tests the month before
// it calls this.
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The day number and the second of the day of a day count, rounded to the nearest second.
void SplitCount(double dt, long long& day, long long& second)
{
    // Truncation, not floor: the fraction counts forward from midnight on both sides of zero, so
    // -1.25 is day -1 at 06:00.
    day = static_cast<long long>(std::trunc(dt));
    second = std::llround(std::fabs(dt - static_cast<double>(day)) * kSecondsPerDay);
    // Rounding can reach a full day: 0.999999 gives second 86400, which becomes day 1, second 0.
    // The next day is one higher for negative counts too.
    if (second >= kSecondsPerDay) {
        second -= kSecondsPerDay;
        ++day;
    }
}

// Reads an unsigned decimal of at most `maxDigits` digits.
bool ReadNumber(const wchar_t*& p, int maxDigits, int& value)
{
    int digits = 0;
    value = 0;
    while (*p >= L'0' && *p <= L'9' && digits < maxDigits) {
        value = value * 10 + (*p - L'0');
        ++p;
        ++digits;
    }
    // A digit left over after maxDigits is a failure, so "20155" is no four-digit year. The
    // pointer has moved even when this returns false.
    return digits > 0 && !(*p >= L'0' && *p <= L'9');
}

void SkipBlanks(const wchar_t*& p)
{
    while (*p && std::iswspace(static_cast<wint_t>(*p))) ++p;
}

}  // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(std::time_t when)
{
    std::tm local{};
    if (when < 0 || static_cast<long long>(when) > kLastConvertibleMoment || !localtime_r(&when, &local)) {
        m_status = invalid;
        return;
    }
    SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

// Returns 0 on success, 1 for fields out of range, which also resets the count to 0 and marks it
// invalid.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const long long dayNumber =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpochFrom1970;
    const double fraction = static_cast<double>(hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Before day 0 the time is subtracted, as SplitCount expects: 1899-12-29 06:00 is day -1 with
    // fraction 0.25, stored as -1.25.
    m_dt = dayNumber >= 0 ? static_cast<double>(dayNumber) + fraction : static_cast<double>(dayNumber) - fraction;
    m_status = valid;
    return 0;
}

bool COleDateTime::Split(Fields& out) const
{
    // Infinities and NaN must stop here, because SplitCount converts the count to an integer.
    if (m_status != valid || !std::isfinite(m_dt)) return false;
    long long day = 0;
    long long second = 0;
    SplitCount(m_dt, day, second);
    CivilFromDays(day + kOleEpochFrom1970, out.year, out.month, out.day);
    if (out.year < 100 || out.year > 9999) return false;
    out.hour = static_cast<int>(second / 3600);
    out.minute = static_cast<int>(second / 60 % 60);
    out.second = static_cast<int>(second % 60);
    // Remainders of negative days are brought into 0 to 6 first. Day 0 gives 7 and day 1 gives 1,
    // so Sunday is 1.
    out.dayOfWeek = static_cast<int>(((day % 7 + 7) % 7 + 6) % 7) + 1;  // day 0 was a Saturday
    return true;
}

// Like the other getters, decodes the whole count on each call and answers -1 when Split refuses
// it.
int COleDateTime::GetYear() const
{
    Fields f;
    return Split(f) ? f.year : -1;
}
int COleDateTime::GetMonth() const
{
    Fields f;
    return Split(f) ? f.month : -1;
}
int COleDateTime::GetDay() const
{
    Fields f;
    return Split(f) ? f.day : -1;
}
int COleDateTime::GetHour() const
{
    Fields f;
    return Split(f) ? f.hour : -1;
}
int COleDateTime::GetMinute() const
{
    Fields f;
    return Split(f) ? f.minute : -1;
}
int COleDateTime::GetSecond() const
{
    Fields f;
    return Split(f) ? f.second : -1;
}
int COleDateTime::GetDayOfWeek() const
{
    Fields f;
    return Split(f) ? f.dayOfWeek : -1;
}

bool COleDateTime::GetAsTime(std::time_t& when) const
{
    Fields f;
    if (!Split(f)) return false;
    std::tm local{};
    local.tm_year = f.year - 1900;
    local.tm_mon = f.month - 1;
    local.tm_mday = f.day;
    local.tm_hour = f.hour;
    local.tm_min = f.minute;
    local.tm_sec = f.second;
    // A negative value lets mktime work out whether daylight saving time applies to this local
    // time.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // mktime answers -1 both for 1969-12-31 23:59:59 UTC and for a failure; the fields tell which.
    if (t == static_cast<std::time_t>(-1) && local.tm_year != f.year - 1900) return false;
    when = t;
    return true;
}

CString COleDateTime::Format(const wchar_t* format) const
{
    Fields f;
    if (!format || !Split(f)) return CString();
    CString out;
    const long long dayOfYear = DaysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) -
                                DaysFromCivil(f.year, 1, 1) + 1;
    for (const wchar_t* p = format; *p; ++p) {
        // A percent sign that ends the format is copied as is, so the switch below always has a
        // character to read.
        if (*p != L'%' || !p[1]) {
            out += *p;
            continue;
        }
        wchar_t buffer[16];
        switch (*++p) {
        case L'Y': swprintf(buffer, 16, L"%04d", f.year); break;
        case L'y': swprintf(buffer, 16, L"%02d", f.year % 100); break;
        case L'm': swprintf(buffer, 16, L"%02d", f.month); break;
        case L'd': swprintf(buffer, 16, L"%02d", f.day); break;
        case L'H': swprintf(buffer, 16, L"%02d", f.hour); break;
        case L'M': swprintf(buffer, 16, L"%02d", f.minute); break;
        case L'S': swprintf(buffer, 16, L"%02d", f.second); break;
        case L'j': swprintf(buffer, 16, L"%03lld", dayOfYear); break;
        case L'%': swprintf(buffer, 16, L"%%"); break;
        // An unknown specifier is written back with its percent sign.
        default: swprintf(buffer, 16, L"%%%lc", static_cast<wint_t>(*p)); break;
        }
        out += buffer;
    }
    return out;
}

bool COleDateTime::ParseDateTime(const wchar_t* text)
{
    // Reset first, so every early return leaves the object invalid with count 0.
    m_dt = 0;
    m_status = invalid;
    if (!text) return false;
    const wchar_t* p = text;
    SkipBlanks(p);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(p, 4, year)) return false;
    const wchar_t separator = *p;
    if (separator == L'\u5E74') {
        // The Chinese long form "2015年3月5日", as a Chinese locale reads it.
        ++p;
        if (!ReadNumber(p, 2, month) || *p != L'\u6708') return false;
        ++p;
        if (!ReadNumber(p, 2, day) || *p != L'\u65E5') return false;
        ++p;
    } else {
        if (separator != L'-' && separator != L'/') return false;
        ++p;
        // Both separators must match: "2015-3/5" is refused.
        if (!ReadNumber(p, 2, month) || *p != separator) return false;
        ++p;
        if (!ReadNumber(p, 2, day)) return false;
    }
    // The time is optional and needs a blank before it; seconds are optional too. "2015-3-5 7:08"
    // reads as 07:08:00, and a date alone as midnight.
    if (*p && std::iswspace(static_cast<wint_t>(*p))) {
        SkipBlanks(p);
        if (*p) {
            if (!ReadNumber(p, 2, hour) || *p != L':') return false;
            ++p;
            if (!ReadNumber(p, 2, minute)) return false;
            if (*p == L':') {
                ++p;
                if (!ReadNumber(p, 2, second)) return false;
            }
            SkipBlanks(p);
        }
    }
    if (*p) return false;
    return SetDateTime(year, month, day, hour, minute, second) == 0;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    // Equal means the same status and the same rounded second, so tiny differences between the
    // doubles don't matter.
    return m_status == other.m_status && !(*this < other) && !(other < *this);
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    // The raw doubles would misorder times before day 0: -1.75 is 18:00 and -1.25 is 06:00 of the
    // same day.
    long long day = 0, second = 0, otherDay = 0, otherSecond = 0;
    SplitCount(m_dt, day, second);
    SplitCount(other.m_dt, otherDay, otherSecond);
    return day != otherDay ? day < otherDay : second < otherSecond;
}
