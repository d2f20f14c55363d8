/*
 * Turns a serial day number into date and time text by walking a section's tokens. FormatDate
 * rounds the value once to the finest unit shown, splits it into a day and a time of day, and
 * hands the day to SerialToDate and WeekDay. The tokens must already have been through
 * ResolveDateTokens, which makes the Minute and SubSecond kinds handled here. Nothing is kept
 * between calls.
 */
#include "DateSection.h"

#include <algorithm>
#include <cmath>

#include "NumberText.h"

namespace sheet::format {
namespace {

// Serial day number to calendar date in the 1900 system with its 29 February 1900, or in 1904.
void SerialToDate(long long serial, bool date1904, int& year, int& month, int& day)
{
    long long days;  // days since 1970-01-01
    if (date1904) {
        days = serial - 24107;  // 1904-01-01
    } else if (serial == 0) {
        // Serial 0 shows as day 0 of January 1900, and serial 60 as the 29 February that the real
        // calendar lacks; neither can come out of the arithmetic below.
        year = 1900, month = 1, day = 0;
        return;
    } else if (serial == 60) {
        year = 1900, month = 2, day = 29;
        return;
    } else {
        // The offset grows by one after the extra day: serial 1 gives -25567 (1900-01-01) and
        // serial 61 gives -25508 (1900-03-01).
        days = serial - (serial < 60 ? 25568 : 25569);
    }
    // Counts from 1 March of year 0, so a leap day falls at the end of a counted year, and works
    // in 400-year eras of 146097 days. Serial 61 gives 693960: era 4, day 109572 of it, year 300,
    // day 0 of that year, hence 1 March 1900. January and February belong to the next calendar
    // year, which the last line adds.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

// Needs a serial of 0 or more, since the result indexes kDays; FormatNumber turns negative values
// away first.
int WeekDay(long long serial, bool date1904)
{
    // 0 = Sunday. Serial 1 of 1900 was a Sunday by the program's count; 1904-01-01 was a Friday.
    return date1904 ? static_cast<int>((serial + 5) % 7) : static_cast<int>((serial + 6) % 7);
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Two(long long v) { return PadLeft(std::to_string(v), 2, '0'); }

}  // namespace

std::string FormatDate(double value, const std::vector<Token>& tokens, bool date1904)
{
    int subDigits = 0;
    bool ampm = false;
    for (const auto& t : tokens) {
        if (t.kind == Kind::SubSecond) subDigits = std::max(subDigits, t.count);
        if (t.kind == Kind::AmPm) ampm = true;
    }
    const long long unitsPerSecond = subDigits == 0 ? 1 : subDigits == 1 ? 10 : subDigits == 2 ? 100 : 1000;
    const long long unitsPerDay = 86400LL * unitsPerSecond;
    // Rounding before the split lets a carry reach every part: 0.999999 under "h:mm:ss" becomes
    // 86400 seconds, so it shows 0:00:00 of the next day and never a 60th second.
    long long units = std::llround(value * static_cast<double>(unitsPerDay));
    const long long serial = units / unitsPerDay;
    const long long inDay = units % unitsPerDay;
    const long long seconds = inDay / unitsPerSecond;
    const long long fraction = inDay % unitsPerSecond;
    int year = 0, month = 0, day = 0;
    SerialToDate(serial, date1904, year, month, day);
    const long long hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;

    std::string out;
    for (const auto& t : tokens) {
        switch (t.kind) {
        case Kind::Literal: out += t.text; break;
        case Kind::Year: out += t.count <= 2 ? Two(year % 100) : std::to_string(year); break;
        case Kind::Month:
            out += t.count == 1   ? std::to_string(month)
                   : t.count == 2 ? Two(month)
                   : t.count == 3 ? std::string(kMonths[month - 1], 3)
                   : t.count == 5 ? std::string(kMonths[month - 1], 1)
                                  : std::string(kMonths[month - 1]);
            break;
        case Kind::Day:
            if (t.count <= 2) out += t.count == 1 ? std::to_string(day) : Two(day);
            else
                out += t.count == 3 ? std::string(kDays[WeekDay(serial, date1904)], 3)
                                    : std::string(kDays[WeekDay(serial, date1904)]);
            break;
        case Kind::Hour: {
            long long h = hour;
            // On a 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
            if (ampm) h = h % 12 == 0 ? 12 : h % 12;
            out += t.count == 1 ? std::to_string(h) : Two(h);
            break;
        }
        case Kind::Minute: out += t.count == 1 ? std::to_string(minute) : Two(minute); break;
        case Kind::Second: out += t.count == 1 ? std::to_string(second) : Two(second); break;
        case Kind::SubSecond:
            // The fraction is padded to the widest run in the section, then cut to this token's
            // digits: 7 thousandths pads to "007".
            out += "." + PadLeft(std::to_string(fraction), static_cast<size_t>(subDigits), '0').substr(0, t.count);
            break;
        case Kind::AmPm:
            out += t.count == 2   ? (hour < 12 ? "上午" : "下午")
                   : t.count == 1 ? (hour < 12 ? "A" : "P")
                                  : (hour < 12 ? "AM" : "PM");
            break;
        case Kind::ElapsedHours:
            // Elapsed kinds count from the whole value, not the time of day, so 1.5 under "[h]"
            // gives 36.
            out += PadLeft(std::to_string(units / (3600 * unitsPerSecond)), static_cast<size_t>(t.count), '0');
            break;
        case Kind::ElapsedMinutes:
            out += PadLeft(std::to_string(units / (60 * unitsPerSecond)), static_cast<size_t>(t.count), '0');
            break;
        case Kind::ElapsedSeconds:
            out += PadLeft(std::to_string(units / unitsPerSecond), static_cast<size_t>(t.count), '0');
            break;
        default: break;
        }
    }
    return out;
}

}  // namespace sheet::format
