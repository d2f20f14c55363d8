// The dispatch lock from the wire, against two server processes on one store and files folder: the lock lives in
// the store and stands on its holder's session, which the store keeps too, so each process sees the other's.
#include <gtest/gtest.h>

#include <string>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/SignIn.h"
#include "ServerTestKit/StoreQuery.h"
#include "SoapWire.h"
#include "TestHttpClient.h"

namespace {

using platform_server::PasswordHash::WireDigest;
constexpr const char* kDispatchPath = "/qx/webservice/pm/dispService";
constexpr const char* kDemoSeries = "1";  // 1001's

// The answer's body to `call` of the dispatch service with the session `cookie`.
std::string Call(const ServerTestKit::ServerProcess& server, const std::string& cookie, const std::string& call)
{
    const std::string body = test_http::SoapEnvelope("http://dispService.webservice.platform/", call);
    return test_http::Connection(server.Port())
        .Request("POST", kDispatchPath, {{"Content-Type", "text/xml; charset=utf-8"}, {"Cookie", cookie}}, body, false)
        .body;
}

// "granted", or "held by <user>", or the fault's text.
std::string Lock(const ServerTestKit::ServerProcess& server, const std::string& cookie)
{
    const std::string body = Call(
        server, cookie, std::string("<ns1:lockDispatch><proxyId>") + kDemoSeries + "</proxyId></ns1:lockDispatch>");
    if (const std::string fault = test_http::TextOf(body, "faultstring"); !fault.empty()) return fault;
    return test_http::TextOf(body, "BIsSuccess") == "true" ? "granted"
                                                           : "held by " + test_http::TextOf(body, "strUserName");
}

TEST(DispatchLockWire, ALockTakenOnOneProcessHoldsOnAnother)
{
    const ServerTestKit::ServerProcess first;
    ASSERT_TRUE(first.Ok()) << first.Error();
    const ServerTestKit::ServerProcess other(first.Beside());
    ASSERT_TRUE(other.Ok()) << other.Error();
    const std::string admin = ServerTestKit::SignInCookie(first.Port(), "admin", WireDigest("admin123"), "1001");
    const std::string builder = ServerTestKit::SignInCookie(other.Port(), "builder", WireDigest("builder123"), "1001");
    ASSERT_FALSE(admin.empty() || builder.empty());

    EXPECT_EQ(Lock(first, admin), "granted");
    EXPECT_EQ(Lock(other, builder), "held by admin");
    EXPECT_EQ(Lock(other, admin), "granted");  // the holder again, on the other process
    // Let go on the other process, the lock is free on both.
    EXPECT_EQ(test_http::TextOf(Call(other, admin, "<ns1:unlockDispatch/>"), "return"), "true");
    EXPECT_EQ(Lock(first, builder), "granted");
    EXPECT_EQ(Lock(other, admin), "held by builder");
    // A holder signed out on one process holds nothing on the other.
    const std::string signOut = test_http::SoapEnvelope("http://userService.webservice.platform/",
                                                        "<ns1:exitOrOnline><status>1</status></ns1:exitOrOnline>");
    test_http::Connection(first.Port())
        .Request("POST", "/qx/webservice/sys/userService",
                 {{"Content-Type", "text/xml; charset=utf-8"}, {"Cookie", builder}}, signOut, false);
    EXPECT_EQ(Lock(other, admin), "granted");
    // The store holds the holder's session key, not the id its cookie carries.
    EXPECT_EQ(ServerTestKit::QueryStore(first.DbPath(), "SELECT COUNT(*) FROM disp_lock WHERE session_id = '" +
                                                            admin.substr(admin.find('=') + 1) + "'"),
              "0;");
}

}  // namespace
