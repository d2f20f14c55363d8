// `PlatformServer admin`: an office's enterprise and users made on a fresh store beside a running server, which
// signs them in; the refusals, each leaving the store as it was.
#include <gtest/gtest.h>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/AdminCommand.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/SignIn.h"
#include "ServerTestKit/StoreQuery.h"
#include "SoapWire.h"
#include "TestHttpClient.h"
#include "UserSoapTestKit/SignInCycle.h"

namespace {

using platform_server::PasswordHash::WireDigest;
using ServerTestKit::RunAdmin;

// The user service's sign-in through the generated client, as every client signs in: its status.
std::string SignInStatus(const ServerTestKit::ServerProcess& server, const std::string& login,
                         const std::string& password, const std::string& enterprise)
{
    UserSoapTestKit::Proxy proxy(SOAP_C_UTFSTRING);
    return UserSoapTestKit::LoginStatus(proxy, server.BaseUrl() + "/qx/webservice/sys/userService", login,
                                        WireDigest(password), enterprise);
}

// A call of the organisation service with a session's cookie, as the client's project tree makes it.
std::string OrganCall(const ServerTestKit::ServerProcess& server, const std::string& cookie, const std::string& call)
{
    return test_http::Connection(server.Port())
        .Request("POST", "/qx/webservice/sys/orgService",
                 {{"Cookie", cookie}, {"Content-Type", "text/xml; charset=utf-8"}},
                 test_http::SoapEnvelope("http://orgService.webservice.platform/", call))
        .body;
}

constexpr const char* kPassword = "Zx9-office pass";
constexpr const char* kDepartments = "<ns1:getOrganizationByUserid><userId></userId></ns1:getOrganizationByUserid>";

class AdminCommandTest : public ::testing::Test {
protected:
    static ServerTestKit::ServerProcessOptions FreshStore()
    {
        ServerTestKit::ServerProcessOptions o;
        o.seedDemo = false;
        return o;
    }
    ServerTestKit::ServerProcess server_{FreshStore()};
};

// A fresh store holds no enterprise; the commands, run while the server runs, make the office's enterprise and its
// administrator, whom the server signs in and whose project tree has its root and department; a password set again,
// a user disabled (its session refused at its next call) and enabled; the list shows each state.
TEST_F(AdminCommandTest, AnOfficeMakesItsEnterpriseAndUsersWhoSignIn)
{
    ASSERT_TRUE(server_.Ok()) << server_.Error();
    EXPECT_EQ(ServerTestKit::QueryStore(server_.DbPath(), "SELECT COUNT(*) FROM enterprise"), "0;");
    ServerTestKit::AdminRun run = RunAdmin(server_, {"enterprise", "add", "2001", "华东造价事务所"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("enterprise 2001 added: 华东造价事务所", 0), 0u) << run.output;
    // What the demo seed gives its enterprises: an organisation root, four roles, the project attributes, a quota.
    EXPECT_EQ(
        ServerTestKit::QueryStore(server_.DbPath(),
                                  "SELECT (SELECT COUNT(*) FROM organisation WHERE parent_id = 0), (SELECT COUNT(*) "
                                  "FROM role), (SELECT COUNT(*) FROM project_attr), (SELECT bytes FROM "
                                  "enterprise_quota)"),
        "1|4|4|21474836480;");
    run = RunAdmin(server_,
                   {"user", "add", "wang", "--name", "王工", "--enterprise", "2001", "--department", "造价部", "--role",
                    "系统管理员"},
                   std::string(kPassword) + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find(kPassword), std::string::npos) << run.output;
    // The store keeps the password as sign-in checks it: neither it nor the client's digest of it.
    const std::string stored = ServerTestKit::QueryStore(server_.DbPath(), "SELECT password_hash FROM users");
    EXPECT_EQ(stored.find(kPassword), std::string::npos);
    EXPECT_EQ(stored.find(WireDigest(kPassword)), std::string::npos);

    EXPECT_EQ(SignInStatus(server_, "wang", kPassword, "2001"), UserSoapTestKit::kSignedIn);
    EXPECT_EQ(SignInStatus(server_, "wang", "Zx9-office", "2001"), "2");  // a wrong password
    const std::string cookie = ServerTestKit::SignInCookie(server_.Port(), "wang", WireDigest(kPassword), "2001");
    ASSERT_FALSE(cookie.empty());
    // What the client's sign-in loads next: the user's department under the enterprise's organisation.
    EXPECT_NE(OrganCall(server_, cookie, kDepartments).find("<deptname>造价部</deptname>"), std::string::npos);
    EXPECT_NE(
        OrganCall(server_, cookie, "<ns1:getOrganInfo></ns1:getOrganInfo>").find("<orgname>华东造价事务所</orgname>"),
        std::string::npos);

    run = RunAdmin(server_, {"user", "passwd", "wang"}, "second-pass\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(SignInStatus(server_, "wang", kPassword, "2001"), "2");
    EXPECT_EQ(SignInStatus(server_, "wang", "second-pass", "2001"), UserSoapTestKit::kSignedIn);

    const std::string session = ServerTestKit::SignInCookie(server_.Port(), "wang", WireDigest("second-pass"), "2001");
    ASSERT_EQ(RunAdmin(server_, {"user", "disable", "wang"}).exitCode, 0);
    EXPECT_EQ(test_http::TextOf(OrganCall(server_, session, kDepartments), "faultstring"),
              platform_server::kFaultSignInAgain);
    EXPECT_EQ(SignInStatus(server_, "wang", "second-pass", "2001"), "3");  // may not sign in
    run = RunAdmin(server_, {"user", "list"});
    EXPECT_EQ(run.output, "wang\t王工\tdisabled\t2001/系统管理员/造价部\n");
    ASSERT_EQ(RunAdmin(server_, {"user", "enable", "wang"}).exitCode, 0);
    EXPECT_EQ(SignInStatus(server_, "wang", "second-pass", "2001"), UserSoapTestKit::kSignedIn);

    // A second user of two enterprises, holding the default role in each.
    ASSERT_EQ(RunAdmin(server_, {"enterprise", "add", "2002", "华南分所", "--quota-gb", "5"}).exitCode, 0);
    run = RunAdmin(server_,
                   {"user", "add", "li", "--name", "李工", "--enterprise", "2001", "--enterprise", "2002",
                    "--department", "预算部"},
                   "li-pass\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(SignInStatus(server_, "li", "li-pass", "2002"), UserSoapTestKit::kSignedIn);
    EXPECT_EQ(RunAdmin(server_, {"user", "list", "--enterprise", "2002"}).output,
              "li\t李工\tmay sign in\t2001/预算员/预算部 2002/预算员/预算部\n");
    EXPECT_EQ(RunAdmin(server_, {"enterprise", "list"}).output,
              "2001\t华东造价事务所\t2 users\t20 GiB\n2002\t华南分所\t1 users\t5 GiB\n");
}

// Each refusal is one line naming what is wrong, and the store is as it was.
TEST_F(AdminCommandTest, ARefusalSaysWhyAndChangesNothing)
{
    ASSERT_TRUE(server_.Ok()) << server_.Error();
    ASSERT_EQ(RunAdmin(server_, {"enterprise", "add", "2001", "华东造价事务所"}).exitCode, 0);
    ASSERT_EQ(
        RunAdmin(server_, {"user", "add", "wang", "--name", "王工", "--enterprise", "2001", "--department", "造价部"},
                 "pw\n")
            .exitCode,
        0);
    const char* const kRows =
        "SELECT (SELECT COUNT(*) FROM enterprise), (SELECT COUNT(*) FROM users), (SELECT COUNT(*) FROM membership), "
        "(SELECT COUNT(*) FROM department), (SELECT COUNT(*) FROM organisation), (SELECT COUNT(*) FROM role), "
        "(SELECT MAX(password_hash) FROM users)";
    const std::string before = ServerTestKit::QueryStore(server_.DbPath(), kRows);
    const std::vector<std::string> wang = {"--name", "王", "--enterprise", "2001", "--department", "造价部"};
    const auto add = [&](const std::string& login, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"user", "add", login};
        args.insert(args.end(), wang.begin(), wang.end());
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {"an existing login", add("wang"), "pw\n", 1, "the login wang exists"},
        {"an unknown enterprise", add("li", {"--enterprise", "2009"}), "pw\n", 1, "no enterprise 2009"},
        {"an unknown role", add("li", {"--role", "老板"}), "pw\n", 1, "no role 老板 in enterprise 2001 (its roles: "},
        {"an empty password", add("li"), "\n", 1, "the password is empty"},
        {"no password at all", add("li"), "", 1, "the password is empty"},
        {"a password on the command line", add("li", {"--password", "pw"}), "pw\n", 2, "unknown option --password"},
        {"a bad code", {"enterprise", "add", "20 01", "x"}, "", 1, "an enterprise code is 1 to 32 letters or digits"},
        {"a code with a slash", {"enterprise", "add", "../2", "x"}, "", 1, "letters or digits: ../2"},
        {"an existing enterprise", {"enterprise", "add", "2001", "又一个"}, "", 1, "the enterprise 2001 exists"},
        {"a password for nobody", {"user", "passwd", "zhao"}, "pw\n", 1, "no user zhao"},
        {"an empty new password", {"user", "passwd", "wang"}, "\n", 1, "the password is empty"},
        {"disabling nobody", {"user", "disable", "zhao"}, "", 1, "no user zhao"},
        {"no department", {"user", "add", "li", "--name", "李", "--enterprise", "2001"}, "pw\n", 1, "--department"},
        {"an unknown command", {"user", "remove", "wang"}, "", 2, "unknown command: user remove"},
        {"an option of another command", {"user", "list", "--quota-gb", "3"}, "", 2, "--quota-gb is no option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ServerTestKit::AdminRun run = RunAdmin(server_, c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(run.output.rfind("PlatformServer admin: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(ServerTestKit::QueryStore(server_.DbPath(), kRows), before);
    }
    EXPECT_EQ(SignInStatus(server_, "wang", "pw", "2001"), UserSoapTestKit::kSignedIn);
}

}  // namespace
