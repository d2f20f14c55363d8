// The user service's server half, driven over HTTP through the client proxy generated from the
// same interface header, against the PlatformServer program with the demo data.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SessionTable.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/SignIn.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/StoreRelay.h"
#include "ServerTestKit/TestStore.h"
#include "SoapWire.h"
#include "TestHttpClient.h"
#include "TestKit/TempFolder.h"
#include "UserSoapTestKit/SignInCycle.h"

namespace {

using Proxy = UserSoapTestKit::Proxy;
using platform_server::PasswordHash::WireDigest;
constexpr const char* kPath = "/qx/webservice/sys/userService";
constexpr const char* kSignedInElsewhere = "账号在别处登录,被迫下线.";
constexpr const char* kSignInAgain = "请重新登录.";

// One client: a proxy (one SOAP context, keeping the cookies its replies set) and its calls.
class Client {
public:
    explicit Client(const std::string& url) : url_(url), proxy_(SOAP_C_UTFSTRING) {}

    Proxy& proxy() { return proxy_; }
    std::string FaultString() { return soap_fault_string(proxy_.soap) ? soap_fault_string(proxy_.soap) : ""; }
    std::string FaultCode()
    {
        const char** c = soap_faultcode(proxy_.soap);
        return c && *c ? *c : "";
    }

    // status and the enterprises as "id:name" pairs
    std::string ValidInfo(const std::string& name, const std::string& password,
                          std::vector<std::string>* companies = nullptr)
    {
        std::string n = name, p = WireDigest(password);
        UserSoap::ns1__ValidInfo req;
        req.userName = &n;
        req.password = &p;
        UserSoap::ns1__ValidInfoResponse res;
        if (proxy_.ValidInfo(url_.c_str(), "", &req, res) != SOAP_OK) return "fault:" + FaultString();
        if (!res.return_ || !res.return_->status) return "no status";
        for (auto* c : res.return_->companyList)
            if (companies) companies->push_back(*c->enterpriseId + ":" + *c->enterpriseName);
        return *res.return_->status;
    }

    // status; on success the user id, time-out, role and rights are kept
    std::string Login(const std::string& name, const std::string& password, const std::string& enterprise)
    {
        UserSoap::ns1__loginResponse res;
        if (UserSoapTestKit::Login(proxy_, url_, name, WireDigest(password), enterprise, res) != SOAP_OK)
            return "fault:" + FaultString();
        if (!res.return_ || !res.return_->status) return "no status";
        if (res.return_->userId) userId = std::stoi(*res.return_->userId);
        if (res.return_->sessionTimeout) timeout = *res.return_->sessionTimeout;
        if (res.return_->rolename) role = *res.return_->rolename;
        if (res.return_->upconfig) rights = *res.return_->upconfig;
        return *res.return_->status;
    }

    // "ok" or "fault:<text>"
    std::string ExitOrOnline(const std::string& status)
    {
        return UserSoapTestKit::ExitOrOnline(proxy_, url_, status) == SOAP_OK ? "ok" : "fault:" + FaultString();
    }

    std::string AddUser(const std::string& name, int roleId, const std::string& password, const char* dept = nullptr,
                        const std::string& remarks = "备注")
    {
        std::string n = name, p = WireDigest(password), d = dept ? dept : "", r = remarks;
        UserSoap::ns1__addUser req;
        req.name = &n;
        req.roleId = roleId;
        req.password = &p;
        if (dept) req.deptId = &d;
        req.remarks = &r;
        UserSoap::ns1__addUserResponse res;
        if (proxy_.addUser(url_.c_str(), "", &req, res) != SOAP_OK) return "fault:" + FaultString();
        return res.return_ ? *res.return_ : "";
    }

    std::string EditPassword(int id, const std::string& oldPassword, const std::string& newPassword)
    {
        std::string o = WireDigest(oldPassword), n = WireDigest(newPassword);
        UserSoap::ns1__editPassword req;
        req.userId = id;
        req.oldPassword = &o;
        req.newPassword = &n;
        UserSoap::ns1__editPasswordResponse res;
        if (proxy_.editPassword(url_.c_str(), "", &req, res) != SOAP_OK) return "fault:" + FaultString();
        return res.return_ ? *res.return_ : "";
    }

    // The user list's first page of up to 100 users; the engine's status.
    int UserList(UserSoap::ns1__getUserInfoResponse& res)
    {
        UserSoap::ns1__getUserInfo req;
        req.page = 1;
        req.pageSize = 100;
        return proxy_.getUserInfo(url_.c_str(), "", &req, res);
    }

    static constexpr const char* kSessionCookie = "KVXSESSIONID";
    int userId = 0;
    int timeout = 0;
    std::string role;
    std::string rights;

private:
    std::string url_;
    Proxy proxy_;
};

class UserSoapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new ServerTestKit::ServerProcess(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->Ok()) << server_->Error(); }

    std::string Url() const { return server_->BaseUrl() + kPath; }

    static ServerTestKit::ServerProcess* server_;
};
ServerTestKit::ServerProcess* UserSoapTest::server_ = nullptr;

TEST_F(UserSoapTest, ValidInfoListsTheEnterprisesOrTellsWhyNot)
{
    struct Case {
        const char* name;
        const char* password;
        const char* status;
        std::vector<std::string> companies;
    };
    const Case cases[] = {
        {"admin", "admin123", "0", {"1001:演示建设集团有限公司"}},
        {"estimator", "estimator123", "0", {"1001:演示建设集团有限公司", "1002:示范工程咨询有限公司"}},
        {"loner", "loner123", "0", {}},
        {"张工", "zhang123", "0", {"1001:演示建设集团有限公司"}},
        {"nobody", "x", "1", {}},
        {"admin", "wrong", "2", {}},
        {"locked", "locked123", "3", {}},
        {"locked", "wrong", "2", {}},
    };
    Client c(Url());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> companies;
        EXPECT_EQ(c.ValidInfo(k.name, k.password, &companies), k.status);
        EXPECT_EQ(companies, k.companies);
    }
}

TEST_F(UserSoapTest, LoginAnswersEachRefusalWithItsStatus)
{
    Client c(Url());
    EXPECT_EQ(c.Login("nobody", "x", "1001"), "1");
    EXPECT_EQ(c.Login("admin", "wrong", "1001"), "2");
    EXPECT_EQ(c.Login("locked", "locked123", "1001"), "3");
    EXPECT_EQ(c.Login("admin", "admin123", "1002"), "3");  // not one of the user's enterprises
    EXPECT_EQ(c.Login("loner", "loner123", ""), "3");
    EXPECT_EQ(c.ExitOrOnline("2"), std::string("fault:") + kSignInAgain);  // no session was made

    ASSERT_EQ(c.Login("张工", "zhang123", "1001"), "0");
    EXPECT_GT(c.userId, 0);
    EXPECT_EQ(c.timeout, 30);
    EXPECT_EQ(c.role, "预算员");
    EXPECT_NE(c.rights.find("01001001"), std::string::npos);
    EXPECT_EQ(c.rights.find("01005001"), std::string::npos);
    EXPECT_EQ(c.ExitOrOnline("2"), "ok");
    EXPECT_EQ(c.ExitOrOnline("1"), "ok");
}

TEST_F(UserSoapTest, SessionsFollowTheCookieAndASecondSignInForcesTheFirstOut)
{
    Client first(Url());
    ASSERT_EQ(first.Login("estimator", "estimator123", "1001"), "0");
    const char* cookie = soap_cookie_value(first.proxy().soap, Client::kSessionCookie, nullptr, nullptr);
    ASSERT_NE(cookie, nullptr);
    EXPECT_EQ(std::string(cookie).size(), 64u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first.ExitOrOnline("2"), "ok");  // keep-alive with the cookie

    Client second(Url());
    ASSERT_EQ(second.Login("estimator", "estimator123", "1002"), "0");
    EXPECT_EQ(first.ExitOrOnline("2"), std::string("fault:") + kSignedInElsewhere);
    EXPECT_EQ(first.FaultCode(), "SOAP-ENV:Server");
    EXPECT_EQ(second.ExitOrOnline("2"), "ok");

    // Signing out ends the session; the cookie is then worth nothing.
    EXPECT_EQ(second.ExitOrOnline("1"), "ok");
    EXPECT_EQ(second.ExitOrOnline("2"), std::string("fault:") + kSignInAgain);
    EXPECT_EQ(second.ExitOrOnline("3"), "fault:Unknown status: 3");
    EXPECT_EQ(second.FaultCode(), "SOAP-ENV:Client");
}

TEST_F(UserSoapTest, ExitByUserNameEndsTheSessionOfThatUser)
{
    Client c(Url());
    ASSERT_EQ(c.Login("guest", "guest123", "1002"), "0");
    auto exitBy = [&](const std::string& name) {
        Proxy p(SOAP_C_UTFSTRING);
        std::string n = name;
        UserSoap::ns1__exitByUserName req;
        req.arg0 = &n;
        UserSoap::ns1__exitByUserNameResponse res;
        EXPECT_EQ(p.exitByUserName(Url().c_str(), "", &req, res), SOAP_OK);
        return res.return_;
    };
    EXPECT_FALSE(exitBy("nobody"));
    EXPECT_TRUE(exitBy("guest"));
    EXPECT_FALSE(exitBy("guest"));  // nothing left to end
    EXPECT_EQ(c.ExitOrOnline("2"), std::string("fault:") + kSignInAgain);
}

TEST_F(UserSoapTest, AdministrationNeedsTheRightAndNeverHandsOutPasswords)
{
    Client estimator(Url());
    ASSERT_EQ(estimator.Login("estimator", "estimator123", "1001"), "0");
    EXPECT_EQ(estimator.AddUser("someone", 1, "pw"), "fault:Permission denied");

    Client admin(Url());
    ASSERT_EQ(admin.Login("admin", "admin123", "1001"), "0");
    EXPECT_EQ(admin.AddUser("admin", 1, "pw"), "SAMENAME");
    EXPECT_EQ(admin.AddUser("newbie", 999, "pw"), "NOTDEF");         // no such role
    EXPECT_EQ(admin.AddUser("newbie", 2, "pw", "99999"), "NOTDEF");  // no such department
    std::string id = admin.AddUser("李四", 2, "lisi123", "1,2");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(std::all_of(id.begin(), id.end(), ::isdigit)) << id;

    // The new user signs in; the list shows it with its departments and no password.
    Client lisi(Url());
    EXPECT_EQ(lisi.ValidInfo("李四", "lisi123"), "0");
    UserSoap::ns1__getUserInfoResponse res;
    ASSERT_EQ(admin.UserList(res), SOAP_OK) << admin.FaultString();
    ASSERT_NE(res.return_, nullptr);
    EXPECT_EQ(res.return_->pageCount, 1);
    bool found = false;
    for (auto* u : res.return_->user2list) {
        ASSERT_NE(u->password, nullptr);
        EXPECT_EQ(*u->password, "");
        if (u->name && *u->name == "李四") {
            found = true;
            EXPECT_EQ(*u->remarks, "备注");
            std::vector<int> depts;
            for (auto* d : res.return_->deptList)
                if (*d->usrid == *u->userId) depts.push_back(*d->deptid);
            EXPECT_EQ(depts, (std::vector<int>{1, 2}));
        }
    }
    EXPECT_TRUE(found);
    UserSoap::ns1__getUserInfoResponse denied;
    EXPECT_NE(estimator.UserList(denied), SOAP_OK);
    EXPECT_EQ(estimator.FaultString(), "Permission denied");

    // The own password only, and only with the right old one.
    ASSERT_EQ(lisi.Login("李四", "lisi123", "1001"), "0");
    EXPECT_EQ(lisi.EditPassword(lisi.userId, "wrong", "new456"), "INVALPWD");
    EXPECT_EQ(lisi.EditPassword(admin.userId, "admin123", "new456"), "fault:Permission denied");
    EXPECT_EQ(lisi.EditPassword(lisi.userId, "lisi123", "new456"), "TRUE");
    EXPECT_EQ(lisi.ValidInfo("李四", "lisi123"), "2");
    EXPECT_EQ(lisi.ValidInfo("李四", "new456"), "0");

    // Deleting ends the account and its session; the caller's own id is not deleted.
    std::string ids = id + "," + std::to_string(admin.userId);
    UserSoap::ns1__batDelUser del;
    del.ids = &ids;
    UserSoap::ns1__batDelUserResponse delRes;
    ASSERT_EQ(admin.proxy().batDelUser(Url().c_str(), "", &del, delRes), SOAP_OK) << admin.FaultString();
    ASSERT_NE(delRes.return_, nullptr);
    EXPECT_EQ(*delRes.return_->ids, id);
    EXPECT_FALSE(delRes.return_->operateStatus);
    EXPECT_EQ(lisi.ExitOrOnline("2"), std::string("fault:") + kSignInAgain);
    EXPECT_EQ(lisi.ValidInfo("李四", "new456"), "1");
    EXPECT_EQ(admin.ExitOrOnline("2"), "ok");
}

TEST_F(UserSoapTest, ConcurrentClientsKeepTheirOwnSessions)
{
    // Each client signs in as a user of its own (added by the administrator), keeps its session
    // alive and signs out, over and over, all at once.
    constexpr int kClients = 12;
    constexpr int kCycles = 15;
    Client admin(Url());
    ASSERT_EQ(admin.Login("admin", "admin123", "1001"), "0");
    for (int i = 0; i < kClients; ++i) {
        std::string r = admin.AddUser("load" + std::to_string(i), 2, "pw" + std::to_string(i));
        ASSERT_TRUE(!r.empty() && std::isdigit(static_cast<unsigned char>(r[0]))) << r;
    }
    std::vector<UserSoapTestKit::LoadUser> users;
    for (int i = 0; i < kClients; ++i)
        users.push_back({"load" + std::to_string(i), WireDigest("pw" + std::to_string(i))});
    const UserSoapTestKit::LoadResult result = UserSoapTestKit::RunLoad(
        Url(), users, "1001", kCycles, 2, [](Proxy& proxy) { soap_set_mode(proxy.soap, SOAP_C_UTFSTRING); });
    EXPECT_EQ(result.cycles, kClients * kCycles);
}

// The answer to a keep-alive (status "2") or sign-out ("1") that carries `cookie` (as SignInCookie gives it) to the
// server on `port`, from the address `from` (empty: 127.0.0.1).
test_http::Response CookieCall(int port, const std::string& cookie, const char* status = "2",
                               const std::string& from = std::string())
{
    const std::string body =
        test_http::SoapEnvelope("http://userService.webservice.platform/",
                                std::string("<ns1:exitOrOnline><status>") + status + "</status></ns1:exitOrOnline>");
    test_http::Connection c(port, from);
    return c.Request("POST", kPath, {{"Content-Type", "text/xml; charset=utf-8"}, {"Cookie", cookie}}, body, false);
}

// "ok", or "fault:" and the fault's text, of CookieCall.
std::string WithCookie(int port, const std::string& cookie, const char* status = "2")
{
    const auto res = CookieCall(port, cookie, status);
    const std::string fault = test_http::TextOf(res.body, "faultstring");
    return res.status == 200 && fault.empty() ? "ok" : "fault:" + fault;
}

// An answer's status, fault and Retry-After ("503 the store is unavailable, again after 1").
std::string StatusAndFault(const test_http::Response& res)
{
    const std::string again = res.Header("retry-after");
    return std::to_string(res.status) + " " + test_http::TextOf(res.body, "faultstring") +
           (again.empty() ? "" : ", again after " + again);
}
// A balancer in front of the servers that trust it (--trusted-proxy), on an address of the loopback of its own.
constexpr const char* kBalancer = "127.0.0.44";
// The answer to a call the store could not serve, nothing of which was done: to the balancer, 503, which it sends
// to another process; to a client, the fault as SOAP engines read one.
struct RefusedCase {
    const char* from;
    const char* answer;
};
constexpr RefusedCase kRefusedCases[] = {
    {kBalancer, "503 the store is unavailable, again after 1"},
    {"127.0.0.1", "500 the store is unavailable"},
};

// Sessions live in the store: a restart of the server keeps every signed-in user signed in, a second server
// process on the same store (and files folder) accepts the sessions the first handed out and sees its sign-outs,
// and a signed-out or timed-out session is refused with the texts it was refused with before.
// A sign-in whose session the store refuses answers a fault and sets no cookie: an empty session handed out as a
// success was refused by every later call.
TEST(UserSessions, ASessionTheStoreRefusesIsNoSignIn)
{
    if (ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "the refusal is an SQLite trigger";
    TestKit::TempFolder work("UserSessionRefused");
    ServerTestKit::ServerProcessOptions options;
    options.workDir = work.Path();
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    std::string error;
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(),
                                         "CREATE TRIGGER refuse_sessions BEFORE INSERT ON sessions BEGIN "
                                         "SELECT RAISE(ABORT, 'refused'); END",
                                         &error))
        << error;
    EXPECT_EQ(ServerTestKit::SignInCookie(server.Port(), "admin", WireDigest("admin123"), "1001"), "");
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "DROP TRIGGER refuse_sessions", &error)) << error;
    const std::string cookie = ServerTestKit::SignInCookie(server.Port(), "admin", WireDigest("admin123"), "1001");
    EXPECT_GT(cookie.size(), cookie.find('=') + 1) << cookie;
    EXPECT_EQ(WithCookie(server.Port(), cookie), "ok");
}

// A store that cannot read its users is no wrong name or password: ValidInfo and the sign-in answer a fault
// (a client tells the user the service failed, not that the name is unknown), and the throttle counts no failure
// against the name, so the right password signs in at once once the store reads again.
TEST(UserSessions, AStoreThatCannotReadItsUsersAnswersAFaultNotAWrongName)
{
    TestKit::TempFolder work("UserStoreUnread");
    ServerTestKit::ServerProcessOptions options;
    options.workDir = work.Path();
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    std::string error;
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "ALTER TABLE users RENAME TO users_away", &error)) << error;
    Client c(server.BaseUrl() + kPath);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.ValidInfo("admin", "admin123"), "fault:the store is unavailable");
        EXPECT_EQ(c.Login("admin", "admin123", "1001"), "fault:the store is unavailable");
    }
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "ALTER TABLE users_away RENAME TO users", &error)) << error;
    EXPECT_EQ(c.Login("admin", "admin123", "1001"), "0");
}

// A signed-in call the store cannot check the session of is answered a fault, not "请重新登录.": the session is
// still there once the store reads again, and the client keeps it.
TEST(UserSessions, AStoreThatCannotReadItsSessionsAnswersAFaultNotSignInAgain)
{
    TestKit::TempFolder work("SessionStoreUnread");
    ServerTestKit::ServerProcessOptions options;
    options.workDir = work.Path();
    options.extraArgs = {"--trusted-proxy", kBalancer};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    Client c(server.BaseUrl() + kPath);
    ASSERT_EQ(c.Login("admin", "admin123", "1001"), "0");
    ASSERT_EQ(c.ExitOrOnline("2"), "ok");
    const std::string cookie =
        ServerTestKit::SignInCookie(server.Port(), "estimator", WireDigest("estimator123"), "1001");
    std::string error;
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "ALTER TABLE sessions RENAME TO sessions_away", &error))
        << error;
    EXPECT_EQ(c.ExitOrOnline("2"), "fault:the store is unavailable");
    for (const RefusedCase& refused : kRefusedCases)
        EXPECT_EQ(StatusAndFault(CookieCall(server.Port(), cookie, "2", refused.from)), refused.answer) << refused.from;
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "ALTER TABLE sessions_away RENAME TO sessions", &error))
        << error;
    EXPECT_EQ(c.ExitOrOnline("2"), "ok");
}

// A server whose path to its PostgreSQL store is cut (its connections closed, new ones refused): a signed-in call,
// ValidInfo and a sign-in are each answered the fault "the store is unavailable" (to the balancer as a call
// nothing of which was done, 503), the first within the call's bound, the others at once; the health check fails, with no wait; once the
// path is back a probe finds the store, the health check says ok again, and the session the user had still holds.
TEST(UserSessions, AServerCutOffFromItsStoreRefusesEachCallAsNotServedUntilTheStoreIsBack)
{
    if (!ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "a PostgreSQL store's path to its database";
    ServerTestKit::StoreRelay relay;
    ASSERT_TRUE(relay.Ok());
    ServerTestKit::PostgresqlTestServer& postgresql = ServerTestKit::PostgresqlTestServer::Get();
    std::string error;
    const std::string demo = postgresql.DemoDatabase(&error);
    const std::string database = demo.empty() ? demo : postgresql.NewDatabase(demo, &error);
    ASSERT_FALSE(database.empty()) << error;
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.database = relay.Address(database);
    options.extraArgs = {"--trusted-proxy", kBalancer};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string cookie = ServerTestKit::SignInCookie(server.Port(), "admin", WireDigest("admin123"), "1001");
    ASSERT_EQ(WithCookie(server.Port(), cookie), "ok");

    relay.Cut();
    for (const RefusedCase& refused : kRefusedCases)
        EXPECT_EQ(StatusAndFault(CookieCall(server.Port(), cookie, "2", refused.from)), refused.answer) << refused.from;
    Client c(server.BaseUrl() + kPath);
    c.proxy().soap->recv_timeout = 10;  // a refusal that took longer is no answer
    EXPECT_EQ(c.ValidInfo("admin", "admin123"), "fault:the store is unavailable");
    EXPECT_EQ(c.Login("admin", "admin123", "1001"), "fault:the store is unavailable");
    const auto health = test_http::Get(server.Port(), "/health");
    EXPECT_EQ(health.status, 503u);
    EXPECT_EQ(health.body, "store unreachable\n");

    relay.Lift();
    bool back = false;
    for (int i = 0; i < 50 && !back; ++i) {
        back = test_http::Get(server.Port(), "/health").status == 200;
        if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(back) << "the health check did not find the store again";
    EXPECT_EQ(WithCookie(server.Port(), cookie), "ok");
}

TEST(UserSessions, ARestartAndASecondProcessKeepEverySession)
{
    TestKit::TempFolder work("UserSessions");
    ServerTestKit::ServerProcessOptions options;
    options.workDir = work.Path();
    std::string admin, estimator, guest, stale, db;
    {
        ServerTestKit::ServerProcess before(options);
        ASSERT_TRUE(before.Ok()) << before.Error();
        db = before.DbPath();
        admin = ServerTestKit::SignInCookie(before.Port(), "admin", WireDigest("admin123"), "1001");
        estimator = ServerTestKit::SignInCookie(before.Port(), "estimator", WireDigest("estimator123"), "1002");
        guest = ServerTestKit::SignInCookie(before.Port(), "guest", WireDigest("guest123"), "1002");
        stale = ServerTestKit::SignInCookie(before.Port(), "manager", WireDigest("manager123"), "1001");
        ASSERT_FALSE(admin.empty() || estimator.empty() || guest.empty() || stale.empty());
        EXPECT_EQ(WithCookie(before.Port(), admin), "ok");
        EXPECT_EQ(WithCookie(before.Port(), guest, "1"), "ok");
    }
    // The manager's session was last used an hour ago: past the time-out of 30 minutes.
    std::string error;
    ASSERT_TRUE(ServerTestKit::ExecStore(db,
                                         "UPDATE sessions SET seen_ms = seen_ms - 3600000 WHERE session_key = '" +
                                             platform_server::SessionTable::Key(stale.substr(stale.find('=') + 1)) +
                                             "'",
                                         &error))
        << error;
    ServerTestKit::ServerProcess after(options);
    ASSERT_TRUE(after.Ok()) << after.Error();
    EXPECT_EQ(WithCookie(after.Port(), admin), "ok");
    EXPECT_EQ(WithCookie(after.Port(), estimator), "ok");
    EXPECT_EQ(WithCookie(after.Port(), guest), std::string("fault:") + kSignInAgain);
    EXPECT_EQ(WithCookie(after.Port(), stale), std::string("fault:") + kSignInAgain);

    ServerTestKit::ServerProcess other(after.Beside());
    ASSERT_TRUE(other.Ok()) << other.Error();
    EXPECT_EQ(WithCookie(other.Port(), admin), "ok");
    const std::string again =
        ServerTestKit::SignInCookie(other.Port(), "estimator", WireDigest("estimator123"), "1001");
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(WithCookie(after.Port(), estimator), std::string("fault:") + kSignedInElsewhere);
    EXPECT_EQ(WithCookie(after.Port(), again), "ok");
    EXPECT_EQ(WithCookie(after.Port(), admin, "1"), "ok");
    EXPECT_EQ(WithCookie(other.Port(), admin), std::string("fault:") + kSignInAgain);
}

// The sign-in throttle counts in the store: a name locked out by failures on one server process is locked out on
// another on the same store, while other names sign in there as ever.
TEST(UserSessions, ANameLockedOutOnOneProcessIsLockedOutOnAnother)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--signin-delay-ms", "0"};  // locked out after 10 failures, none held back
    ServerTestKit::ServerProcess first(options);
    ASSERT_TRUE(first.Ok()) << first.Error();
    ServerTestKit::ServerProcess other(first.Beside(options));
    ASSERT_TRUE(other.Ok()) << other.Error();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ServerTestKit::SignInCookie(first.Port(), "guest", WireDigest("guess" + std::to_string(i)), "1002"),
                  "");
    EXPECT_EQ(ServerTestKit::SignInCookie(other.Port(), "guest", WireDigest("guest123"), "1002"), "");
    EXPECT_EQ(ServerTestKit::SignInCookie(first.Port(), "guest", WireDigest("guest123"), "1002"), "");
    EXPECT_NE(ServerTestKit::SignInCookie(other.Port(), "estimator", WireDigest("estimator123"), "1002"), "");
}

// A right password at sign-in clears its name's failures from its address (in the change that opens the session), and
// a name locked out is answered as a wrong password, unchecked, whether or not it names a user.
TEST(UserSessions, ARightSignInClearsTheNamesFailuresAndALockedOutNameIsAWrongPassword)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--signin-lockout-failures", "3", "--signin-delay-ms", "0"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    Client c(server.BaseUrl() + kPath);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(c.Login("admin", "guess", "1001"), "2");
        EXPECT_EQ(c.ValidInfo("admin", "guess"), "2");
        EXPECT_EQ(c.Login("admin", "admin123", "1001"), "0");
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.ValidInfo("nobody", "guess"), "1");
    EXPECT_EQ(c.ValidInfo("nobody", "guess"), "2");
    EXPECT_EQ(c.Login("nobody", "guess", "1001"), "2");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Login("admin", "guess", "1001"), "2");
    EXPECT_EQ(c.Login("admin", "admin123", "1001"), "2");
    EXPECT_EQ(c.ValidInfo("admin", "admin123"), "2");
    EXPECT_EQ(c.Login("estimator", "estimator123", "1001"), "0");
}

TEST_F(UserSoapTest, TheStoreKeepsNoWireDigest)
{
    std::string error;
    const auto rows = ServerTestKit::QueryStoreRows(server_->DbPath(),
                                                    "SELECT password_hash FROM users WHERE name = 'admin'", &error);
    ASSERT_EQ(rows.size(), 1u) << error;
    const std::string stored = rows[0][0];
    EXPECT_EQ(stored.find(WireDigest("admin123")), std::string::npos);
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$", 0), 0u);
}

TEST_F(UserSoapTest, EveryAnswerIsAnEnvelope)
{
    struct Case {
        const char* body;
        const char* faultcode;
    };
    const Case cases[] = {
        {"", "SOAP-ENV:Client"},
        {"not xml at all", "SOAP-ENV:Client"},
        {"<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:ns1=\"http://userService.webservice.platform/\"><SOAP-ENV:Body><ns1:noSuchCall/></SOAP-ENV:Body></"
         "SOAP-ENV:Envelope>",
         "SOAP-ENV:Client"},
    };
    for (const auto& k : cases) {
        auto r = test_http::Connection(server_->Port()).Request("POST", kPath, {{"Content-Type", "text/xml"}}, k.body);
        EXPECT_EQ(r.status, 500u) << k.body;
        EXPECT_NE(r.body.find("<SOAP-ENV:Fault>"), std::string::npos) << r.body;
        EXPECT_NE(r.body.find(k.faultcode), std::string::npos) << r.body;
    }
}

}  // namespace

namespace {

TEST_F(UserSoapTest, CompressedRequestsAndAnswersWhenTheClientReadsThem)
{
    // The engine with compressed input on: it asks for gzip answers and reads them.
    Proxy p(SOAP_C_UTFSTRING | SOAP_ENC_ZLIB, SOAP_C_UTFSTRING);
    std::string n = "admin", pw = WireDigest("admin123");
    UserSoap::ns1__ValidInfo req;
    req.userName = &n;
    req.password = &pw;
    UserSoap::ns1__ValidInfoResponse res;
    ASSERT_EQ(p.ValidInfo((server_->BaseUrl() + kPath).c_str(), "", &req, res), SOAP_OK);
    ASSERT_TRUE(res.return_ && res.return_->status);
    EXPECT_EQ(*res.return_->status, "0");
    EXPECT_EQ(res.return_->companyList.size(), 1u);

    // Compressed both ways (a client that gzips its requests too).
    Proxy both(SOAP_C_UTFSTRING | SOAP_ENC_ZLIB, SOAP_C_UTFSTRING | SOAP_ENC_ZLIB);
    UserSoap::ns1__ValidInfoResponse again;
    ASSERT_EQ(both.ValidInfo((server_->BaseUrl() + kPath).c_str(), "", &req, again), SOAP_OK);
    ASSERT_TRUE(again.return_ && again.return_->status);
    EXPECT_EQ(*again.return_->status, "0");

    // Plain HTTP: the answer says it is gzip only when asked for, and only when it is longer than 1024 bytes
    // (SoapReplyTest in the kit has the sizes): this short one goes plain whatever the client reads.
    std::string body =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"http://userService.webservice.platform/\"><SOAP-ENV:Body><ns1:ValidInfo><userName>admin</userName>"
        "</ns1:ValidInfo></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    test_http::Connection c(server_->Port());
    auto plain = c.Request("POST", kPath, {}, body);
    EXPECT_EQ(plain.Header("content-encoding"), "");
    EXPECT_NE(plain.body.find("<status>2</status>"), std::string::npos);
    EXPECT_EQ(c.Request("POST", kPath, {{"Accept-Encoding", "gzip;q=0"}}, body).Header("content-encoding"), "");
    EXPECT_EQ(c.Request("POST", kPath, {{"Accept-Encoding", "deflate, gzip"}}, body).Header("content-encoding"), "");
}

// Long fields are read whole from a body that the server gives back as it reads it: remarks of 3 MiB,
// ASCII alone and with Chinese text at both ends, come back byte for byte.
TEST_F(UserSoapTest, LongFieldsOfALargeBodyAreReadWhole)
{
    Client admin(Url());
    ASSERT_EQ(admin.Login("admin", "admin123", "1001"), "0");
    std::string ascii;
    for (int i = 0; ascii.size() < (3u << 20); ++i) ascii += std::to_string(i) + ' ';
    const struct {
        const char* name;
        std::string remarks;
    } cases[] = {{"long-ascii", ascii}, {"long-mixed", "备注" + ascii + "结束"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = admin.AddUser(c.name, 2, "pw", nullptr, c.remarks);
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(std::all_of(id.begin(), id.end(), ::isdigit)) << id.substr(0, 200);
    }
    UserSoap::ns1__getUserInfoResponse res;
    ASSERT_EQ(admin.UserList(res), SOAP_OK) << admin.FaultString();
    ASSERT_NE(res.return_, nullptr);
    int found = 0;
    for (const auto& c : cases) {
        for (auto* u : res.return_->user2list) {
            if (!u->name || *u->name != c.name) continue;
            ++found;
            ASSERT_NE(u->remarks, nullptr);
            EXPECT_TRUE(*u->remarks == c.remarks)
                << c.name << ": " << u->remarks->size() << " bytes against " << c.remarks.size();
        }
    }
    EXPECT_EQ(found, 2);
}

}  // namespace
