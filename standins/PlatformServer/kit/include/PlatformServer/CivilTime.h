#pragma once

// Dates for the answers without the C library's conversions: localtime_r and gmtime_r each take the library's one
// process-wide time-zone lock, and a list page converts dozens of dates on every worker at once. The local zone's
// rules are read once into a table of its offsets; the calendar is worked out here.

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace platform_server {

// A calendar date (proleptic Gregorian) and time of day.
struct CivilTime {
    std::int64_t year = 1970;
    int month = 1, day = 1;  // from 1
    int hour = 0, minute = 0, second = 0;
};

// The civil time `seconds` after 1970-01-01 00:00:00 of the same clock (UTC, or a zone's local time).
CivilTime CivilOf(std::int64_t seconds);

// The seconds since 1970-01-01 00:00:00 UTC of a UTC time given as a C library's calendar (`timegm`): fields out
// of their range carry into the next (a month of 12 is January of the next year, an hour of -1 the day before's
// last), and `t` gets the normalised fields, its weekday and day of the year, as `timegm` leaves them.
std::time_t UtcSeconds(std::tm& t);

// The offsets of the zone TZ names when this is built (after tzset), read from the C library over 1902-2100: from
// each start on, the offset until the next start.
class ZoneOffsets {
public:
    ZoneOffsets();
    long Offset(std::time_t when) const;  // outside the years read, the C library is asked
    std::size_t Changes() const { return starts_.size() - 1; }

private:
    std::vector<std::pair<std::time_t, long>> starts_;
};

// The local zone's offset east of UTC at `when`, in seconds, as the C library's rules for TZ give it. The rules
// are read once for each TZ the process runs under (ZoneOffsets); outside their years the C library is asked.
long LocalOffset(std::time_t when);

// "YYYY-MM-DD HH:MM:SS" of `when` in the local zone.
std::string LocalDateText(std::time_t when);

// "YYYY-MM-DDTHH:MM:SSZ", gSOAP's form of an xsd:dateTime from a time_t (soap_dateTime2s, which this server's
// answers use in place of the engine's own), into `out` of at least kDateTimeTextSize bytes.
constexpr std::size_t kDateTimeTextSize = 64;
void UtcDateTimeText(std::time_t when, char* out);

}  // namespace platform_server
