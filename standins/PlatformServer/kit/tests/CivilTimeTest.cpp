#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformServer/CivilTime.h"
#include "stdsoap2.h"

using namespace platform_server;

namespace {

std::string Strftime(const std::tm& t, const char* format)
{
    char text[128];
    return std::string(text, std::strftime(text, sizeof text, format, &t));
}

// Times around the calendar's edges: the epoch, leap days and the centuries that are and are not leap years,
// times before 1970 and the ends of the years the records hold.
const std::time_t kTimes[] = {0,           -1,         1,          59,         86399,        86400,        951782400,
                              951868799,   951868800,  4107542399, 4107542400, -2208988800,  -2203891200,  -2145916801,
                              -2145916800, 1700000000, 1735689599, 1767225600, 253402300799, -62135596800, 2147483647,
                              -2147483648, 1583020800, 1521939599, 1521939600, 1711846799,   1711846800,   1710053999,
                              1710054000};
// The last of a year of three digits and the first of four, the last of four and the first of five: their text is
// written another way.
const std::time_t kYearDigits[] = {-30610224001, -30610224000, 253402300799, 253402300800};

// The calendar of our own agrees with the C library's for UTC, and the engine's dateTime text is the engine's
// own, byte for byte.
TEST(CivilTimeTest, TheCalendarAndTheEnginesTextAgreeWithTheLibrary)
{
    using EngineText = const char* (*)(struct soap*, time_t);
    const auto engines = reinterpret_cast<EngineText>(::dlsym(RTLD_NEXT, "soap_dateTime2s"));
    ASSERT_NE(engines, nullptr);
    struct soap* soap = soap_new();
    std::vector<std::time_t> times(std::begin(kTimes), std::end(kTimes));
    times.insert(times.end(), std::begin(kYearDigits), std::end(kYearDigits));
    for (const std::time_t when : times) {
        SCOPED_TRACE(when);
        std::tm utc{};
        ASSERT_TRUE(gmtime_r(&when, &utc));
        const CivilTime t = CivilOf(when);
        EXPECT_EQ(t.year, utc.tm_year + 1900LL);
        EXPECT_EQ(t.month, utc.tm_mon + 1);
        EXPECT_EQ(t.day, utc.tm_mday);
        EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second, utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec);
        const std::string theirs = engines(soap, when);
        EXPECT_EQ(soap_dateTime2s(soap, when), theirs);
    }
    soap_free(soap);
    // The engine's own calls reach this text, not its own.
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_dateTime2s"), reinterpret_cast<void*>(&soap_dateTime2s));
}

// The zone's offsets read once are the C library's at every change of a zone and between them, in zones with
// summer time, with half-hour steps and with a change of its standard offset.
TEST(CivilTimeTest, TheZonesOffsetsAreTheLibrarys)
{
    const char* kept = std::getenv("TZ");
    const std::string before = kept ? kept : "";
    for (const char* zone :
         {"Europe/Berlin", "America/New_York", "Asia/Shanghai", "Australia/Lord_Howe", "Pacific/Apia", "UTC"}) {
        SCOPED_TRACE(zone);
        ::setenv("TZ", zone, 1);
        ::tzset();
        const ZoneOffsets offsets;
        if (std::string(zone) != "UTC") {
            EXPECT_GT(offsets.Changes(), 0u);
        }
        auto expect = [&](std::time_t when) {
            std::tm local{};
            ASSERT_TRUE(localtime_r(&when, &local));
            ASSERT_EQ(offsets.Offset(when), local.tm_gmtoff) << when;
        };
        for (std::time_t when = -2145916800 + 3600; when < 4102444800; when += 86400 * 7 + 3607) expect(when);
        for (const std::time_t when : kTimes) expect(when);
    }
    if (kept) {
        ::setenv("TZ", before.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// Runs `body` under each zone, TZ as it was afterwards.
void UnderZones(std::initializer_list<const char*> zones, const std::function<void(const char*)>& body)
{
    const char* kept = std::getenv("TZ");
    const std::string before = kept ? kept : "";
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        ::setenv("TZ", zone, 1);
        ::tzset();
        body(zone);
    }
    if (kept) {
        ::setenv("TZ", before.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// The server's text of a local date is the C library's, in a zone without summer time and in zones with it (the
// hours around each change among the times).
TEST(CivilTimeTest, TheLocalDateTextIsTheLibrarys)
{
    UnderZones({"Asia/Shanghai", "Europe/Berlin", "America/New_York"}, [](const char*) {
        std::vector<std::time_t> times(std::begin(kTimes), std::end(kTimes));
        // Summer time in Shanghai (1986-1991), Berlin and New York: an hour either side of the changes of 2024.
        for (const std::time_t change : {515527200L, 1711846800L, 1729990800L, 1710054000L, 1730613600L})
            for (std::time_t d = -3600; d <= 3600; d += 900) times.push_back(change + d);
        for (const std::time_t when : times) {
            if (when < -2145916800 || when >= 4102444800) continue;
            std::tm local{};
            ASSERT_TRUE(localtime_r(&when, &local));
            EXPECT_EQ(LocalDateText(when), Strftime(local, "%Y-%m-%d %H:%M:%S")) << when;
        }
    });
}

// The engine reads a dateTime through our timegm: the C library's seconds and normalised fields for every
// calendar, fields out of their range among them (as the engine leaves them after a zone's offset).
TEST(CivilTimeTest, TheUtcReadingIsTheLibrarys)
{
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_timegm"), reinterpret_cast<void*>(&soap_timegm));
    struct Calendar {
        int year, month, day, hour, minute, second;  // tm_year, tm_mon, ... as the C library counts them
    };
    const Calendar kCalendars[] = {
        {70, 0, 1, 0, 0, 0},       {69, 11, 31, 23, 59, 59},     {100, 1, 29, 12, 0, 0},     {100, 1, 30, 0, 0, 0},
        {0, 1, 29, 0, 0, 0},       {-1900, 0, 1, 0, 0, 0},       {-1899, 1, 29, 0, 0, 0},    {1, 0, 1, 0, 0, 0},
        {124, 1, 29, 23, 59, 60},  {200, 1, 29, 0, 0, 0},        {8099, 11, 31, 23, 59, 59}, {138, 0, 19, 3, 14, 8},
        {1, 11, 13, 20, 45, 52},   {124, 12, 1, 0, 0, 0},        {124, -1, 1, 0, 0, 0},      {124, -25, 1, 0, 0, 0},
        {124, 2, 0, 0, 0, 0},      {124, 0, 32, 0, 0, 0},        {124, 0, 1, -1, 0, 0},      {124, 0, 1, 24, -61, 0},
        {123, 11, 31, 23, 59, 61}, {-100, 5, 15, 10, 30, -3601}, {70, 0, 1, 0, 0, -1},       {50, 0, 400, 0, 0, 0},
    };
    for (const Calendar& c : kCalendars) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour << ':' << c.minute
                                        << ':' << c.second);
        std::tm ours{};
        ours.tm_year = c.year;
        ours.tm_mon = c.month;
        ours.tm_mday = c.day;
        ours.tm_hour = c.hour;
        ours.tm_min = c.minute;
        ours.tm_sec = c.second;
        ours.tm_isdst = -1;
        std::tm theirs = ours;
        EXPECT_EQ(soap_timegm(&ours), timegm(&theirs));
        EXPECT_EQ(ours.tm_year, theirs.tm_year);
        EXPECT_EQ(ours.tm_mon, theirs.tm_mon);
        EXPECT_EQ(ours.tm_mday, theirs.tm_mday);
        EXPECT_EQ(ours.tm_hour, theirs.tm_hour);
        EXPECT_EQ(ours.tm_min, theirs.tm_min);
        EXPECT_EQ(ours.tm_sec, theirs.tm_sec);
        EXPECT_EQ(ours.tm_wday, theirs.tm_wday);
        EXPECT_EQ(ours.tm_yday, theirs.tm_yday);
        EXPECT_EQ(ours.tm_isdst, theirs.tm_isdst);
        EXPECT_EQ(ours.tm_gmtoff, theirs.tm_gmtoff);
        EXPECT_STREQ(ours.tm_zone, theirs.tm_zone);
    }
    // The engine's texts of one time with a zone, read under a local zone with summer time and one without.
    UnderZones({"Asia/Shanghai", "America/New_York"}, [](const char*) {
        struct soap* soap = soap_new();
        for (const char* text : {"2024-02-29T20:00:00+08:00", "2024-02-29T12:00:00Z", "2024-02-29T07:00:00-05:00",
                                 "2024-02-29T12:00:00.250Z", "2024-03-01T01:30:00+13:30"}) {
            time_t when = 0;
            ASSERT_EQ(soap_s2dateTime(soap, text, &when), SOAP_OK) << text;
            EXPECT_EQ(when, 1709208000) << text;
        }
        soap_free(soap);
    });
}

}  // namespace
