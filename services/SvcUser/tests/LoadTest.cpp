#include <gtest/gtest.h>

#include <cstdio>

#include "LoadCycle.h"
#include "ServerTestKit/ServerProcess.h"

namespace {

// A short run of the load for every test pass; SvcUserBench runs the full one (50 x 200).
TEST(SvcUserLoad, ConcurrentClientsLoseNoCallAndNoSession)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string url = server.BaseUrl() + "/qx/webservice/sys/userService";
    const auto users = svcuser_load::CreateLoadUsers(url, 8);
    ASSERT_EQ(users.size(), 8u);
    const auto result = svcuser_load::RunLoad(url, users, 10);
    EXPECT_EQ(result.calls, 8 * 10 * 3);
    EXPECT_EQ(result.failedCalls, 0);
    EXPECT_EQ(result.lostSessions, 0);
    std::printf("%ld calls in %.2f s: %.0f calls per second\n", result.calls, result.seconds,
                result.calls / result.seconds);
}

}  // namespace
