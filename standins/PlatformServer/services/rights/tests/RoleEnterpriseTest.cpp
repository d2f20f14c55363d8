// Roles belong to an enterprise: every role call of one enterprise's administrator against a role
// of the other, in both directions, over the demo store in process.
#include <gtest/gtest.h>

#include <functional>

#include "PlatformServer/DemoSeed.h"
#include "PlatformServer/OrganModule.h"
#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/RightsModule.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"
#include "PlatformServer/UserModule.h"
#include "PlatformServer/UserService.h"
#include "ServerTestKit/TestStore.h"
#include "TestKit/TempFolder.h"

using namespace platform_server;

namespace {

class RoleEnterpriseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        const ServiceModules modules = {&UserModule(), &ProjectModule(), &OrganModule(), &RightsModule()};
        ASSERT_TRUE(OpenStore(store_, ServerTestKit::NewTestStore(dir_.Path() + "/store.db"), modules, error)) << error;
        ASSERT_TRUE(SeedDemo(store_, modules, error)) << error;
        // An administrator of 1002, and in each enterprise a role nobody holds.
        auto use = store_.Write();
        ASSERT_TRUE(Statement(store_, "INSERT INTO users (name, password_hash) VALUES ('boss1002', '')").Run());
        ASSERT_TRUE(AddDemoMember(store_, "boss1002", "1002", "系统管理员"));
        ASSERT_TRUE(Statement(store_,
                              "INSERT INTO role (enterprise_id, name, rights, remarks) SELECT id, code || '专用', "
                              "'01001001', '无人担任' FROM enterprise")
                        .Run());
    }
    void TearDown() override { store_.Close(); }

    std::int64_t Number(const std::string& sql)
    {
        auto use = store_.Read();
        Statement s(store_, sql.c_str());
        return s.Step() ? s.Int(0) : -1;
    }
    std::int64_t EnterpriseId(const std::string& code)
    {
        return Number("SELECT id FROM enterprise WHERE code = '" + code + "'");
    }
    std::int64_t RoleId(const std::string& code, const std::string& name)
    {
        return Number("SELECT r.id FROM role r JOIN enterprise e ON e.id = r.enterprise_id WHERE e.code = '" + code +
                      "' AND r.name = '" + name + "'");
    }
    std::int64_t UserId(const std::string& name) { return Number("SELECT id FROM users WHERE name = '" + name + "'"); }
    std::string SessionOf(const std::string& user, const std::string& code)
    {
        return sessions_.Open(UserId(user), EnterpriseId(code), "127.0.0.1");
    }
    // The roles and memberships of one enterprise, and every account, as text.
    std::string Rows(const std::string& code)
    {
        auto use = store_.Read();
        Statement s(store_,
                    "SELECT 'role ' || r.id || ' ' || r.name || ' ' || r.rights || ' ' || r.may_admin_users || ' ' || "
                    "r.permissions || ' ' || r.remarks FROM role r JOIN enterprise e ON e.id = r.enterprise_id "
                    "WHERE e.code = ?1 UNION ALL SELECT 'member ' || m.user_id || ' ' || COALESCE(m.role_id, '-') FROM "
                    "membership m JOIN enterprise e ON e.id = m.enterprise_id WHERE e.code = ?1 UNION ALL "
                    "SELECT 'user ' || id || ' ' || name || ' ' || password_hash FROM users ORDER BY 1");
        s.Bind(1, code);
        std::string rows;
        while (s.Step()) rows += s.Text(0) + "\n";
        return rows;
    }

    TestKit::TempFolder dir_{"RoleEnterpriseTest"};
    Store store_;
    SessionTable sessions_{std::chrono::minutes(30)};
    RightsService rights_{store_, sessions_};
    UserService users_{store_, sessions_};
};

// What one call of the caller's administrator is given and what it answers.
struct Target {
    std::string sid;
    std::int64_t unheldRole = 0;  // a role of the other enterprise nobody holds
    std::int64_t heldRole = 0;    // a role of the other enterprise some member holds
    std::string otherCode;
    std::int64_t ownRole = 0;     // a role of the caller's enterprise estimator does not hold yet
    std::int64_t sharedUser = 0;  // estimator, a member of both
};

TEST_F(RoleEnterpriseTest, NoRoleCallReachesARoleOfAnotherEnterprise)
{
    using Call = std::function<std::string(const Target&)>;
    // A call's fault ("fault:" and its text, nothing when answered), and its value (a default one when refused).
    auto refused = [](const auto& r) { return r.ok() ? std::string() : "fault:" + r.fault()->text; };
    auto value = [](const auto& r) { return r.ok() ? *r : std::decay_t<decltype(*r)>(); };
    // editUser of estimator, a member of both, with only the role given.
    auto giveRole = [&](const Target& t, std::int64_t role) {
        UserService::UserFields fields;
        fields.roleId = static_cast<int>(role);
        const auto answer = users_.EditUser(t.sid, t.sharedUser, fields);
        return refused(answer) + value(answer);
    };
    struct Case {
        const char* call;
        Call run;
        const char* answer;
        bool changesOwn;  // the call does something in the caller's enterprise
    };
    const Case cases[] = {
        {"getRoleInfo lists only the own roles",
         [&](const Target& t) {
             std::string answer = "absent";
             const auto roles = rights_.Roles(t.sid);
             for (const auto& r : value(roles))
                 if (r.id == t.unheldRole || r.id == t.heldRole) answer = "listed " + std::to_string(r.id);
             return refused(roles) + answer;
         },
         "absent", false},
        {"addRole of a name only the other enterprise has",
         [&](const Target& t) {
             RightsService::Role role;
             role.name = t.otherCode + "专用";
             const auto added = rights_.AddRole(t.sid, role);
             const std::string answer = value(added);
             return refused(added) + (answer.find_first_not_of("0123456789") == std::string::npos ? "new id" : answer);
         },
         "new id", true},
        {"editRole",
         [&](const Target& t) {
             const auto answer = rights_.EditRole(t.sid, t.unheldRole, "改名", "改过");
             return refused(answer) + value(answer);
         },
         "NOTDEF", false},
        {"editAuthOfRole to nothing",
         [&](const Target& t) {
             const auto set = rights_.SetRoleRights(t.sid, t.heldRole, "");
             return refused(set) + (value(set) ? "true" : "false");
         },
         "false", false},
        {"editAuthOfRole to every right",
         [&](const Target& t) {
             const auto set = rights_.SetRoleRights(t.sid, t.heldRole, kAllRights);
             return refused(set) + (value(set) ? "true" : "false");
         },
         "false", false},
        {"batDelRole",
         [&](const Target& t) {
             std::string deleted;
             const auto all = rights_.DeleteRoles(t.sid, std::to_string(t.unheldRole), deleted);
             return refused(all) + (value(all) ? "true" : "false") + " [" + deleted + "]";
         },
         "false []", false},
        {"addUser holding the other's role",
         [&](const Target& t) {
             UserService::UserFields fields;
             fields.name = "越界用户";
             fields.password = "x";
             fields.roleId = static_cast<int>(t.heldRole);
             const auto answer = users_.AddUser(t.sid, fields);
             return refused(answer) + value(answer);
         },
         "NOTDEF", false},
        {"editUser giving the other's role", [&](const Target& t) { return giveRole(t, t.heldRole); }, "NOTDEF", false},
        {"editUser of a member of both changes the own membership only",
         [&](const Target& t) { return giveRole(t, t.ownRole); }, "TRUE", true},
        {"getUserInfo gives the role in the caller's enterprise",
         [&](const Target& t) {
             std::string answer = "missing";
             const auto page = users_.GetUserInfo(t.sid, 1, 100);
             for (const auto& u : value(page).users)
                 if (u.id == t.sharedUser)
                     answer = u.roleId == t.ownRole ? "own role" : "role " + std::to_string(u.roleId);
             return refused(page) + answer;
         },
         "own role", false},
    };
    const char* const codes[][2] = {{"1001", "1002"}, {"1002", "1001"}};
    for (const auto& [own, other] : codes) {
        Target t;
        t.sid = SessionOf(std::string(own) == "1001" ? "admin" : "boss1002", own);
        t.otherCode = other;
        t.unheldRole = RoleId(other, std::string(other) + "专用");
        t.heldRole = RoleId(other, "预算员");
        t.ownRole = RoleId(own, "项目经理");
        t.sharedUser = UserId("estimator");
        ASSERT_GT(t.unheldRole, 0);
        ASSERT_GT(t.heldRole, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(own) + " against " + other + ": " + c.call);
            const std::string ownBefore = Rows(own), otherBefore = Rows(other);
            EXPECT_EQ(c.run(t), c.answer);
            EXPECT_EQ(Rows(other), otherBefore);
            if (!c.changesOwn) {
                EXPECT_EQ(Rows(own), ownBefore);
            }
        }
    }
}

}  // namespace
