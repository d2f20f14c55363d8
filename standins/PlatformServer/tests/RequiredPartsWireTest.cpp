// What an operation cannot do without, from the wire against the program (--seed demo): a request without the field
// an operation names is refused by that name before its caller is looked at, and the cost-estimate service's
// consumption lookup, which no client calls, answers only a caller its service admits (a live session with the right
// to open projects), as every other operation of that service does.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/SignIn.h"
#include "SoapWire.h"
#include "TestHttpClient.h"

namespace {

using platform_server::PasswordHash::WireDigest;

struct Service {
    const char* path;
    const char* ns;
};
const Service kDispatch{"/qx/webservice/pm/dispService", "http://dispService.webservice.platform/"};
const Service kCostEstimate{"/qx/webservice/qx/zjService", "http://zjService.webservice.platform/"};

test_http::Response Ask(int port, const Service& service, const std::string& call, const std::string& cookie)
{
    std::map<std::string, std::string> headers{{"Content-Type", "text/xml; charset=utf-8"}};
    if (!cookie.empty()) headers["Cookie"] = cookie;
    return test_http::Connection(port).Request("POST", service.path, headers, test_http::SoapEnvelope(service.ns, call),
                                               false);
}

TEST(RequiredPartsWire, AMissingFieldIsRefusedByItsNameAndTheLookupAnswersAnAdmittedCallerOnly)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string admin = ServerTestKit::SignInCookie(server.Port(), "admin", WireDigest("admin123"), "1001");
    const std::string guest = ServerTestKit::SignInCookie(server.Port(), "guest", WireDigest("guest123"), "1002");
    ASSERT_FALSE(admin.empty());
    ASSERT_FALSE(guest.empty());
    const std::string none;
    struct Case {
        const char* what;
        const Service& service;
        const char* call;
        const std::string& cookie;
        const char* fault;  // null: answered
    };
    const Case cases[] = {
        {"the lock without its series", kDispatch, "<ns1:lockDispatch></ns1:lockDispatch>", admin, "Missing proxyId"},
        {"the lock without its series or a session", kDispatch, "<ns1:lockDispatch></ns1:lockDispatch>", none,
         "Missing proxyId"},
        {"the lock with its series but no session", kDispatch,
         "<ns1:lockDispatch><proxyId>1</proxyId></ns1:lockDispatch>", none, "请重新登录."},
        {"the tree without its series", kDispatch, "<ns1:getDispatchTreeInfo></ns1:getDispatchTreeInfo>", admin,
         "Missing proxyId"},
        {"a bill without its record", kDispatch,
         "<ns1:addWorkOrders><dispItemInfoList><projqddimkey>010502001</projqddimkey></dispItemInfoList>"
         "</ns1:addWorkOrders>",
         admin, "Missing dispBillInfo"},
        {"the lookup without a session", kCostEstimate, "<ns1:getZjProjConsumption></ns1:getZjProjConsumption>", none,
         "请重新登录."},
        {"the lookup without the right to open projects", kCostEstimate,
         "<ns1:getZjProjConsumption></ns1:getZjProjConsumption>", guest, "Permission denied"},
        {"the lookup of a caller with the right", kCostEstimate,
         "<ns1:getZjProjConsumption></ns1:getZjProjConsumption>", admin, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test_http::Response answer = Ask(server.Port(), c.service, c.call, c.cookie);
        if (c.fault) {
            EXPECT_EQ(test_http::TextOf(answer.body, "faultstring"), c.fault) << answer.body;
        } else {
            EXPECT_EQ(answer.status, 200u) << answer.body;
            EXPECT_NE(answer.body.find("<ns1:getZjProjConsumptionResponse"), std::string::npos) << answer.body;
            EXPECT_EQ(answer.body.find("<return>"), std::string::npos) << answer.body;
        }
    }
}

}  // namespace
