#include <gtest/gtest.h>

#include "PlatformServer/Forwarded.h"

using platform_server::ApplyForwarded;
using platform_server::HttpRequest;
using platform_server::PublicRoot;

namespace {

const std::vector<std::string> kTrusted = {"127.0.0.9", "::1"};

struct ForwardedCase {
    const char* what;
    std::string connection;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string peer;
    bool secure;
};

}  // namespace

TEST(Forwarded, BelievesTheBalancerAlone)
{
    const ForwardedCase cases[] = {
        {"a direct caller", "127.0.0.1", {}, "127.0.0.1", false},
        {"a stranger naming another address and TLS",
         "127.0.0.1",
         {{"X-Forwarded-For", "10.1.1.1"}, {"X-Forwarded-Proto", "https"}},
         "127.0.0.1",
         false},
        {"the balancer's client over TLS",
         "127.0.0.9",
         {{"X-Forwarded-For", "10.1.1.1"}, {"x-forwarded-proto", "HTTPS"}},
         "10.1.1.1",
         true},
        {"the balancer's client over plain HTTP",
         "127.0.0.9",
         {{"X-Forwarded-For", "10.1.1.1"}, {"X-Forwarded-Proto", "http"}},
         "10.1.1.1",
         false},
        // What the client sent first is its own word; the balancer's item comes last.
        {"a client that sent its own header, in one line",
         "127.0.0.9",
         {{"X-Forwarded-For", "6.6.6.6, 10.1.1.2"}},
         "10.1.1.2",
         false},
        {"a client that sent its own header, in two lines",
         "127.0.0.9",
         {{"X-Forwarded-For", "6.6.6.6"}, {"X-Forwarded-For", " 10.1.1.3 "}},
         "10.1.1.3",
         false},
        {"the balancer's health check", "127.0.0.9", {}, "127.0.0.9", false},
        {"no address in the header", "127.0.0.9", {{"X-Forwarded-For", "unknown"}}, "127.0.0.9", false},
        {"an IPv6 client", "::1", {{"X-Forwarded-For", "2001:DB8::7"}}, "2001:db8::7", false},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.headers = c.headers;
        request.peer = "left from the connection's last request";
        request.secure = true;
        ApplyForwarded(kTrusted, c.connection, request);
        EXPECT_EQ(request.peer, c.peer) << c.what;
        EXPECT_EQ(request.secure, c.secure) << c.what;
    }
}

TEST(Forwarded, RootOfTheAddressesHandedOut)
{
    HttpRequest request;
    request.headers = {{"Host", "cost.office:8443"}};
    EXPECT_EQ(PublicRoot(request), "http://cost.office:8443");
    request.secure = true;
    EXPECT_EQ(PublicRoot(request), "https://cost.office:8443");
}
