// The web commands' pages over HTTP against the program: each answers its page, titled after its
// command, to a caller without a sign-in; HEAD gives the head alone and other paths stay unknown.
#include <gtest/gtest.h>

#include <string>

#include "PlatformServer/WebPagesModule.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestHttpClient.h"

namespace {

using platform_server::kWebPages;

TEST(WebPages, EachCommandHasItsPage)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    for (const auto& page : kWebPages) {
        SCOPED_TRACE(page.path);
        const test_http::Response got = test_http::Get(server.Port(), page.path);
        EXPECT_EQ(got.status, 200u);
        EXPECT_EQ(got.Header("content-type"), "text/html; charset=utf-8");
        EXPECT_NE(got.body.find(std::string("<title>") + page.title + "</title>"), std::string::npos) << got.body;
        const test_http::Response head = test_http::Connection(server.Port()).Request("HEAD", page.path);
        EXPECT_EQ(head.status, 200u);
        EXPECT_TRUE(head.body.empty());
        EXPECT_EQ(head.Header("content-length"), std::to_string(got.body.size()));
    }
    for (const char* other : {"/web", "/web/home/x"})
        EXPECT_EQ(test_http::Get(server.Port(), other).status, 404u) << other;
}

}  // namespace
