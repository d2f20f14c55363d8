/*
 * Starts the server program through ServerProcess and checks that it serves files from its store,
 * and that a failed start is reported through Ok() and Error().
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ServerTestKit/ServerProcess.h"
#include "TestHttpClient.h"

TEST(ServerProcess, StartsTheProgramAndServesItsStore)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    EXPECT_EQ(server.Host(), "127.0.0.1");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // request.
    std::ofstream(server.StorePath() + "/hello.txt") << "hello";
    auto r = test_http::Get(server.Port(), "/mirror1/hello.txt");
    EXPECT_EQ(r.status, 200u);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(server.FileUrl("hello.txt", "/mirror2"), server.BaseUrl() + "/mirror2/hello.txt");
}

TEST(ServerProcess, ReportsABadCommandLine)
{
    ServerTestKit::ServerProcessOptions o;
    o.extraArgs = {"--no-such-option"};
    ServerTestKit::ServerProcess server(o);
    EXPECT_FALSE(server.Ok());
    EXPECT_FALSE(server.Error().empty());
}
