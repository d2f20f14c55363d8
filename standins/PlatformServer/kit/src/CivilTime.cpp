#include "PlatformServer/CivilTime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "stdsoap2.h"

namespace platform_server {

namespace {

constexpr std::int64_t kDay = 86400;

constexpr std::time_t kFrom = -2145916800;  // 1902-01-01
constexpr std::time_t kTo = 4102444800;     // 2100-01-01

long Ask(std::time_t when)
{
    std::tm local{};
    return localtime_r(&when, &local) ? local.tm_gmtoff : 0;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), the month (0 for January) carried into the year
// first, the day of the month counted on from the first whatever its range: CivilOf's calendar backwards.
std::int64_t DaysFrom(std::int64_t year, std::int64_t month, std::int64_t day)
{
    const std::int64_t carry = month >= 0 ? month / 12 : (month - 11) / 12;
    year += carry;
    month -= carry * 12;
    // Years from March, so that a leap day ends its year.
    const std::int64_t y = month < 2 ? year - 1 : year;
    const std::int64_t fromMarch = month < 2 ? month + 10 : month - 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + (153 * fromMarch + 2) / 5;
    return era * 146097 + doe - 719468 + (day - 1);
}

}  // namespace

CivilTime CivilOf(std::int64_t seconds)
{
    // Days since 1970-01-01 to a civil date (proleptic Gregorian, eras of 400 years).
    const std::int64_t days = seconds >= 0 ? seconds / kDay : (seconds - (kDay - 1)) / kDay;
    const std::int64_t inDay = seconds - days * kDay;
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    CivilTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = yoe + era * 400 + (t.month <= 2 ? 1 : 0);
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    return t;
}

std::time_t UtcSeconds(std::tm& t)
{
    const std::int64_t day = DaysFrom(1900LL + t.tm_year, t.tm_mon, t.tm_mday);
    const std::int64_t seconds =
        day * kDay + static_cast<std::int64_t>(t.tm_hour) * 3600 + static_cast<std::int64_t>(t.tm_min) * 60 + t.tm_sec;
    const CivilTime c = CivilOf(seconds);
    const std::int64_t days = seconds >= 0 ? seconds / kDay : (seconds - (kDay - 1)) / kDay;
    t.tm_year = static_cast<int>(c.year - 1900);
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    t.tm_wday = static_cast<int>((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    t.tm_yday = static_cast<int>(days - DaysFrom(c.year, 0, 1));
    t.tm_isdst = 0;
    t.tm_gmtoff = 0;
    t.tm_zone = "GMT";
    return static_cast<std::time_t>(seconds);
}

// Zones change their offset at most once a day (every zone in use at most twice a year), so a day-by-day walk of
// the C library's conversion finds every change, and a search within the day its second.
ZoneOffsets::ZoneOffsets()
{
    long offset = Ask(kFrom);
    starts_.push_back({kFrom, offset});
    for (std::time_t day = kFrom; day < kTo; day += kDay) {
        const std::time_t next = std::min<std::time_t>(day + kDay, kTo);
        const long then = Ask(next);
        if (then == offset) continue;
        // The first second of (day, next] with the new offset.
        std::time_t low = day, high = next;
        while (high - low > 1) {
            const std::time_t middle = low + (high - low) / 2;
            (Ask(middle) == offset ? low : high) = middle;
        }
        starts_.push_back({high, then});
        offset = then;
    }
}

long ZoneOffsets::Offset(std::time_t when) const
{
    if (when < kFrom || when >= kTo) return Ask(when);
    const auto after =
        std::upper_bound(starts_.begin(), starts_.end(), when,
                         [](std::time_t t, const std::pair<std::time_t, long>& s) { return t < s.first; });
    return std::prev(after)->second;
}

long LocalOffset(std::time_t when)
{
    // The table of the TZ in force, built again only when TZ has changed (tests change it; a server does not).
    // Tables are kept for the life of the process, so a conversion on another thread never loses the one it reads.
    struct Zone {
        bool named;
        std::string tz;
        ZoneOffsets offsets;
    };
    static std::atomic<const Zone*> current{nullptr};
    static std::mutex guard;
    static std::vector<std::unique_ptr<Zone>> built;
    const char* tz = std::getenv("TZ");
    auto fits = [tz](const Zone* zone) { return zone && zone->named == (tz != nullptr) && (!tz || zone->tz == tz); };
    const Zone* zone = current.load(std::memory_order_acquire);
    if (!fits(zone)) {
        std::lock_guard<std::mutex> lock(guard);
        zone = current.load(std::memory_order_acquire);
        if (!fits(zone)) {
            built.push_back(std::make_unique<Zone>(Zone{tz != nullptr, tz ? tz : "", ZoneOffsets()}));
            zone = built.back().get();
            current.store(zone, std::memory_order_release);
        }
    }
    return zone->offsets.Offset(when);
}

namespace {

char* TwoDigits(char* out, int value)
{
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

// "YYYY-MM-DD?HH:MM:SS" of a year of four digits (0 to 9999) at `out`, `between` between the date and the time; the
// end of the text. A list page writes dozens of dates, and the C library's formatting was most of their cost.
char* FourDigitYearText(const CivilTime& t, char between, char* out)
{
    const int year = static_cast<int>(t.year);
    out = TwoDigits(out, year / 100);
    out = TwoDigits(out, year % 100);
    *out++ = '-';
    out = TwoDigits(out, t.month);
    *out++ = '-';
    out = TwoDigits(out, t.day);
    *out++ = between;
    out = TwoDigits(out, t.hour);
    *out++ = ':';
    out = TwoDigits(out, t.minute);
    *out++ = ':';
    return TwoDigits(out, t.second);
}

}  // namespace

std::string LocalDateText(std::time_t when)
{
    const CivilTime t = CivilOf(static_cast<std::int64_t>(when) + LocalOffset(when));
    char text[64];
    if (t.year >= 0 && t.year <= 9999) return std::string(text, FourDigitYearText(t, ' ', text));
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(t.year), t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

void UtcDateTimeText(std::time_t when, char* out)
{
    const CivilTime t = CivilOf(when);
    if (t.year >= 1000 && t.year <= 9999) {  // the engine's year has no leading zeros
        char* end = FourDigitYearText(t, 'T', out);
        end[0] = 'Z';
        end[1] = '\0';
        return;
    }
    std::snprintf(out, kDateTimeTextSize, "%lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(t.year), t.month,
                  t.day, t.hour, t.minute, t.second);
}

}  // namespace platform_server

// The engine's text of an xsd:dateTime, which every answer's time_t field is written through: the engine's own
// converts with gmtime_r, under the C library's time-zone lock. Defined in the program, this one is the one the
// engine calls.
extern "C" __attribute__((visibility("default"))) const char* soap_dateTime2s(struct soap* soap, time_t n)
{
    static_assert(sizeof(soap->tmpbuf) >= platform_server::kDateTimeTextSize);
    platform_server::UtcDateTimeText(n, soap->tmpbuf);
    return soap->tmpbuf;
}

// The engine's reading of an xsd:dateTime with a zone (soap_s2dateTime) ends in this, as the C library's timegm,
// which takes the same lock; a client of this program reads every date of an answer so.
extern "C" __attribute__((visibility("default"))) time_t soap_timegm(struct tm* t)
{
    return platform_server::UtcSeconds(*t);
}
