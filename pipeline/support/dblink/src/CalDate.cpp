/*
 * Does calendar and clock arithmetic on texts such as "2024-03-05" and "08:30:00". Inputs are
 * first ordered as texts, then split into three integers by ReadTriple and counted through month
 * by month. That ordering matches time only when the fields are zero-padded: "2024-9-1" sorts
 * after "2024-10-1".
 */
#include "CalDate.h"

#include <vector>

#include "Utilities/Tools.h"

namespace {

constexpr int kMonthTable[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Three parts separated by `sep`, each read as a leading integer; anything else is 0, 0, 0.
void ReadTriple(const std::wstring& text, const wchar_t* sep, int& a, int& b, int& c)
{
    std::vector<CString> parts;
    KVX_TOOLS::SplitString(text, sep, parts);
    a = b = c = 0;
    if (parts.size() != 3) return;
    a = static_cast<int>(KVX_TOOLS::LeadingInteger(parts[0]));
    b = static_cast<int>(KVX_TOOLS::LeadingInteger(parts[1]));
    c = static_cast<int>(KVX_TOOLS::LeadingInteger(parts[2]));
}

// Seconds from a to b within one day, or -1 if a sorts later. Borrowing runs from seconds up:
// 08:59:50 to 09:00:10 starts as 1 h, -59 m, -40 s and ends as 20 s.
int Difference(const std::wstring& a, const std::wstring& b)
{
    if (os::text::CompareUtf16(a, b) > 0) return -1;
    int h1, m1, s1, h2, m2, s2;
    ReadTriple(a, L":", h1, m1, s1);
    ReadTriple(b, L":", h2, m2, s2);
    int s = s2 - s1, m = m2 - m1, h = h2 - h1;
    if (s < 0) {
        s += 60;
        --m;
    }
    if (m < 0) {
        m += 60;
        --h;
    }
    return h < 0 ? -1 : h * 3600 + m * 60 + s;
}

}  // namespace

CCalDate::CCalDate()
{
    for (int i = 0; i < 12; ++i) m_months[i] = kMonthTable[i];
}

// Months outside 1..12 (texts that are not dates) count as 0 days.
int CCalDate::MonthLength(int year, int month) const
{
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeap(year) ? 29 : m_months[month - 1];
}

// Gives -1 when start sorts after end, and 0 when either is empty.
int CCalDate::GetDaysBetween(std::wstring start, std::wstring end)
{
    if (os::text::CompareUtf16(start, end) > 0) return -1;
    if (start == end || start.empty() || end.empty()) return 0;
    int y1, m1, d1, y2, m2, d2;
    ReadTriple(start, L"-", y1, m1, d1);
    ReadTriple(end, L"-", y2, m2, d2);
    if (y1 == y2 && m1 == m2) return d2 - d1;
    // Rest of the first month, then the whole months between, then d2: 2024-01-30 to 2024-03-02 is
    // 1 + 29 + 2 = 32.
    int days = MonthLength(y1, m1) - d1;
    if (y1 == y2) {
        for (int m = m1 + 1; m < m2; ++m) days += MonthLength(y1, m);
        return days + d2;
    }
    for (int m = m1 + 1; m <= 12; ++m) days += MonthLength(y1, m);
    // Whole years strictly between the two; both end years are counted by months.
    for (int y = y1 + 1; y < y2; ++y) days += IsLeap(y) ? 366 : 365;
    for (int m = 1; m < m2; ++m) days += MonthLength(y2, m);
    return days + d2;
}

// A negative n moves forward. With n = 0 the text is returned as given, without padding.
void CCalDate::GetDateBefore(std::wstring& result, int n, const std::wstring& date)
{
    if (date.empty()) {
        result.clear();
        return;
    }
    if (n == 0) {
        result = date;
        return;
    }
    int y, m, d;
    ReadTriple(date, L"-", y, m, d);
    if (m < 1 || m > 12) {  // not a date: nothing to count with
        result = date;
        return;
    }
    if (n > 0) {
        if (n < d) {
            d -= n;
        } else {
            // `count` is how far back the last day of the month before m lies: 2024-03-05 less 10
            // starts at 5, February makes it 34, and the day is 34 - 10 = 24.
            int count = d;
            for (;;) {
                if (--m < 1) {
                    m = 12;
                    --y;
                }
                count += MonthLength(y, m);
                if (count > n) {
                    d = count - n;
                    break;
                }
            }
        }
    } else {
        long total = static_cast<long>(d) - static_cast<long>(n);
        // A total equal to the month's length is its last day, hence the strict comparison.
        // 2024-01-30 with n = -5 gives 35, less 31, so February 4.
        while (total > MonthLength(y, m)) {
            total -= MonthLength(y, m);
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        d = static_cast<int>(total);
    }
    CString text = CString::Formatted(L"%d-%d-%d", y, m, d);
    // Pads one-digit parts, turning "2024-3-5" into "2024-03-05".
    if (text.GetLength() != 10) {
        std::vector<CString> parts;
        KVX_TOOLS::SplitString(text, L"-", parts);
        CString joined;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i) joined += L"-";
            joined += parts[i].GetLength() == 1 ? L"0" + parts[i] : parts[i];
        }
        text = joined;
    }
    result = text;
}

void CCalDate::GetSecondsBetween(const std::wstring& start, int& seconds, const std::wstring& end)
{
    // Texts in the order of their UTF-16 code units.
    const int order = os::text::CompareUtf16(start, end);
    if (order < 0) seconds = Difference(start, end);
    else if (order == 0) seconds = 0;
    else seconds = Difference(start, L"24:00:00") + Difference(L"00:00:00", end);
}
