#include "PlatformServer/DemoSeed.h"

#include "PlatformServer/PasswordHash.h"

namespace platform_server {

const char* const kAllRights =
    "01001001;01001002;01001003;01001004;01001005;01004001;01004002;01003001;"
    "01005001;01006001;01001006;01002001;01007001;01008001;01000100";

namespace {

struct DemoEnterprise {
    const char* code;
    const char* name;
};
const DemoEnterprise kEnterprises[] = {
    {"1001", "演示建设集团有限公司"},
    {"1002", "示范工程咨询有限公司"},
};

struct DemoDepartment {
    const char* enterprise;
    const char* name;
};
const DemoDepartment kDepartments[] = {
    {"1001", "工程部"},
    {"1001", "预算部"},
    {"1002", "咨询部"},
};

struct DemoRole {
    const char* name;
    const char* rights;
    int mayAdminUsers;
};
const DemoRole kRoles[] = {
    {"系统管理员", nullptr, 1},  // every right
    {"预算员", "01001001;01001002;01001004;01001005;01003001;01002001", 0},
    {"访客", "", 0},
    {"项目经理", "01001001;01001002;01001006;01002001;01006001;01007001", 0},
};

struct DemoUser {
    const char* name;
    const char* password;
    const char* role;
    int maySignIn;
    const char* enterprises[2];
    const char* departments[2];  // one in each enterprise, or null
    const char* remarks;
};
const DemoUser kUsers[] = {
    {"admin", "admin123", "系统管理员", 1, {"1001", nullptr}, {"工程部", nullptr}, "演示管理员"},
    {"estimator", "estimator123", "预算员", 1, {"1001", "1002"}, {"预算部", "咨询部"}, "两个企业的预算员"},
    {"loner", "loner123", "预算员", 1, {nullptr, nullptr}, {nullptr, nullptr}, "不属于任何企业"},
    {"locked", "locked123", "预算员", 0, {"1001", nullptr}, {nullptr, nullptr}, "没有登录权限"},
    {"张工", "zhang123", "预算员", 1, {"1001", nullptr}, {"工程部", nullptr}, "中文用户名"},
    {"guest", "guest123", "访客", 1, {"1002", nullptr}, {"咨询部", nullptr}, "没有任何功能权限"},
    {"manager", "manager123", "项目经理", 1, {"1001", nullptr}, {"工程部", nullptr}, "项目经理"},
    {"editor", "editor123", "项目经理", 1, {"1001", nullptr}, {"工程部", nullptr}, "也可编辑项目节点"},
};

}  // namespace

bool SeedDemoRoles(Store& store, const std::string& enterpriseCode)
{
    bool ok = true;
    for (const auto& r : kRoles) {
        Statement s(store,
                    "INSERT INTO role (enterprise_id, name, rights, may_admin_users) "
                    "SELECT id, ?, ?, ? FROM enterprise WHERE code = ? ON CONFLICT DO NOTHING");
        ok = ok && s.Bind(1, std::string(r.name))
                       .Bind(2, std::string(r.rights ? r.rights : kAllRights))
                       .Bind(3, r.mayAdminUsers)
                       .Bind(4, enterpriseCode)
                       .Run();
    }
    return ok;
}

bool AddDemoMember(Store& store, const std::string& userName, const std::string& enterpriseCode,
                   const std::string& roleName)
{
    Statement m(store,
                "INSERT INTO membership (user_id, enterprise_id, role_id) "
                "SELECT u.id, e.id, (SELECT r.id FROM role r WHERE r.enterprise_id = e.id AND r.name = ?) "
                "FROM users u, enterprise e WHERE u.name = ? AND e.code = ? ON CONFLICT DO NOTHING");
    return m.Bind(1, roleName).Bind(2, userName).Bind(3, enterpriseCode).Run();
}

bool SeedDemo(Store& store, std::string& error)
{
    auto lock = store.Write();
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    bool ok = true;
    for (const auto& e : kEnterprises) {
        Statement s(store, "INSERT INTO enterprise (code, name) VALUES (?, ?) ON CONFLICT DO NOTHING");
        ok = ok && s.Bind(1, std::string(e.code)).Bind(2, std::string(e.name)).Run();
    }
    for (const auto& d : kDepartments) {
        Statement s(store,
                    "INSERT INTO department (enterprise_id, name) SELECT e.id, ? FROM enterprise e WHERE e.code = ? "
                    "AND NOT EXISTS (SELECT 1 FROM department x WHERE x.enterprise_id = e.id AND x.name = ?)");
        ok = ok && s.Bind(1, std::string(d.name)).Bind(2, std::string(d.enterprise)).Bind(3, std::string(d.name)).Run();
    }
    for (const auto& e : kEnterprises) ok = ok && SeedDemoRoles(store, e.code);
    for (const auto& u : kUsers) {
        Statement exists(store, "SELECT 1 FROM users WHERE name = ?");
        exists.Bind(1, std::string(u.name));
        if (exists.Step()) continue;
        Statement s(store, "INSERT INTO users (name, password_hash, may_sign_in, remarks) VALUES (?, ?, ?, ?)");
        ok = ok && s.Bind(1, std::string(u.name))
                       .Bind(2, PasswordHash::Make(PasswordHash::WireDigest(u.password)))
                       .Bind(3, u.maySignIn)
                       .Bind(4, std::string(u.remarks))
                       .Run();
        for (const char* code : u.enterprises)
            if (code) ok = ok && AddDemoMember(store, u.name, code, u.role);
        for (int i = 0; i < 2; ++i) {
            if (!u.departments[i] || !u.enterprises[i]) continue;
            Statement d(store,
                        "INSERT INTO user_department (user_id, department_id) "
                        "SELECT u.id, d.id FROM users u, department d JOIN enterprise e ON e.id = d.enterprise_id "
                        "WHERE u.name = ? AND d.name = ? AND e.code = ? ON CONFLICT DO NOTHING");
            ok = ok && d.Bind(1, std::string(u.name))
                           .Bind(2, std::string(u.departments[i]))
                           .Bind(3, std::string(u.enterprises[i]))
                           .Run();
        }
    }
    if (!ok || !change.Commit(&error)) {
        if (error.empty()) error = "the demo data could not be written";
        return false;
    }
    return true;
}

}  // namespace platform_server
