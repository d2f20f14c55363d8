#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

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

// The calendar of our own agrees with the C library's for UTC, and the engine's dateTime text is the engine's
// own, byte for byte.
TEST(CivilTimeTest, TheCalendarAndTheEnginesTextAgreeWithTheLibrary)
{
    using EngineText = const char* (*)(struct soap*, time_t);
    const auto engines = reinterpret_cast<EngineText>(::dlsym(RTLD_NEXT, "soap_dateTime2s"));
    ASSERT_NE(engines, nullptr);
    struct soap* soap = soap_new();
    for (const std::time_t when : kTimes) {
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

// The server's text of a local date is the C library's.
TEST(CivilTimeTest, TheLocalDateTextIsTheLibrarys)
{
    for (const std::time_t when : kTimes) {
        if (when < -2145916800 || when >= 4102444800) continue;
        std::tm local{};
        ASSERT_TRUE(localtime_r(&when, &local));
        EXPECT_EQ(LocalDateText(when), Strftime(local, "%Y-%m-%d %H:%M:%S")) << when;
    }
}

}  // namespace
