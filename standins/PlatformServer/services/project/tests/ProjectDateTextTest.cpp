// The server's local date text, worked out without the C library's time-zone lock, reads as
// strftime of localtime_r does, across offset changes and before 1970.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "PlatformServer/ProjectService.h"

using platform_server::ProjectService;

namespace {

std::string Expected(std::time_t when)
{
    std::tm local{};
    char text[32];
    localtime_r(&when, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

TEST(ProjectDateText, ReadsAsTheLocalTimeOfTheCLibraryInZonesThatChangeTheirOffset)
{
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    // Lord Howe moves by half an hour; Berlin by an hour; the seed's dates lie in 2024.
    for (const char* zone : {"UTC", "Asia/Shanghai", "Europe/Berlin", "Australia/Lord_Howe", "America/St_Johns"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // Every 7 minutes and 13 seconds over 2024 (both changes of each zone), in a changing
        // order so the per-thread hour is both kept and left; then dates far from now.
        const std::time_t from = 1704067200;  // 2024-01-01 00:00:00 UTC
        for (std::time_t t = from; t < from + 366 * 86400; t += 433) {
            ASSERT_EQ(ProjectService::DateText(t), Expected(t)) << zone << ' ' << t;
            ASSERT_EQ(ProjectService::DateText(t + 7 * 86400), Expected(t + 7 * 86400)) << zone << ' ' << t;
        }
        for (std::time_t t :
             {std::time_t(0), std::time_t(-1), std::time_t(-86401), std::time_t(951782400), std::time_t(4102444799)})
            EXPECT_EQ(ProjectService::DateText(t), Expected(t)) << zone << ' ' << t;
    }
    if (before) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
