#include "PlatformServer/UserService.h"

#include <algorithm>
#include <set>

#include "PlatformServer/IdList.h"
#include "PlatformServer/PasswordHash.h"

namespace platform_server {

namespace {

constexpr const char* kStatusSignOut = "1";
constexpr const char* kStatusKeepAlive = "2";

struct UserRecord {
    std::int64_t id = 0;
    std::string passwordHash;
    bool maySignIn = false;
    int userProperty = 0;
};

// The user's columns a statement's first four columns hold: id, password_hash, may_sign_in, user_property.
UserRecord UserOf(const Statement& s)
{
    UserRecord u;
    u.id = s.Int(0);
    u.passwordHash = s.Text(1);
    u.maySignIn = s.Int(2) != 0;
    u.userProperty = static_cast<int>(s.Int(3));
    return u;
}

constexpr const char* kUserByName = "SELECT id, password_hash, may_sign_in, user_property FROM users WHERE name = ?";

// The user named `name`.
std::optional<UserRecord> FindUser(Store& store, const std::string& name)
{
    auto lock = store.Read();
    Statement s(store, kUserByName);
    s.BindKept(1, name);  // a name may be as long as a request body
    if (!s.Step()) return std::nullopt;
    return UserOf(s);
}

// Roles belong to an enterprise: another enterprise's role is no role here.
bool RoleOfEnterprise(Store& store, std::int64_t roleId, std::int64_t enterpriseId)
{
    Statement s(store, "SELECT 1 FROM role WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, roleId).Bind(2, enterpriseId);
    return s.Step();
}

bool NameTaken(Store& store, const std::string& name, std::int64_t exceptUser)
{
    Statement s(store, "SELECT 1 FROM users WHERE name = ? AND id <> ?");
    s.Bind(1, name).Bind(2, exceptUser);
    return s.Step();
}

bool SetDepartments(Store& store, std::int64_t userId, std::int64_t enterpriseId,
                    const std::vector<std::int64_t>& departments)
{
    Statement clear(store,
                    "DELETE FROM user_department WHERE user_id = ? AND department_id IN (SELECT id FROM department "
                    "WHERE enterprise_id = ?)");
    if (!clear.Bind(1, userId).Bind(2, enterpriseId).Run()) return false;
    for (auto d : departments) {
        Statement add(store,
                      "INSERT INTO user_department (user_id, department_id) VALUES (?, ?) ON CONFLICT DO NOTHING");
        if (!add.Bind(1, userId).Bind(2, d).Run()) return false;
    }
    return true;
}

}  // namespace

UserService::ValidInfoResult UserService::ValidInfo(const std::string& userName, const std::string& password,
                                                    SignInAttempt& attempt)
{
    ValidInfoResult result;
    std::optional<UserRecord> user;
    bool storeFailed = false;
    {
        auto lock = store_.Read();
        Statement s(store_, kUserByName);
        s.BindKept(1, userName);  // a name may be as long as a request body
        // The user's enterprises by its name, so that they go with the user's row and the throttle's (one round trip
        // on PostgreSQL); a wrong password is told nothing of them.
        Statement companies(store_,
                            "SELECT e.code, e.name FROM users u JOIN membership m ON m.user_id = u.id "
                            "JOIN enterprise e ON e.id = m.enterprise_id WHERE u.name = ? ORDER BY e.id");
        companies.BindKept(1, userName);
        std::vector<Statement*> sent = attempt.Read();
        sent.push_back(&s);
        sent.push_back(&companies);
        Statement::SendTogether(sent);
        attempt.Take();
        if (s.Step()) user = UserOf(s);
        storeFailed = !s.Ok();
        while (user && companies.Step()) result.companies.push_back({companies.Text(0), companies.Text(1)});
        storeFailed = storeFailed || !companies.Ok();
    }
    // A name locked out from this address is answered as a wrong password, whatever it names.
    if (attempt.Locked() || storeFailed || !user) {
        result.status = attempt.Locked() ? kStatusWrongPassword : storeFailed ? kStatusStoreFailed : kStatusNoSuchUser;
        result.companies.clear();
        return result;
    }
    if (!PasswordHash::Verify(password, user->passwordHash)) {
        result.status = kStatusWrongPassword;
        result.companies.clear();
        return result;
    }
    if (!user->maySignIn) {
        result.status = kStatusMayNotSignIn;
        result.companies.clear();
        return result;
    }
    return result;
}

UserService::LoginResult UserService::Login(const LoginRequest& request, SignInAttempt& attempt)
{
    LoginResult result;
    std::optional<UserRecord> user;
    std::int64_t enterpriseId = 0;
    bool storeFailed = false;
    {
        auto lock = store_.Read();
        // The user and its role in the enterprise signed in to, one read (the role's columns null when the user
        // does not belong to that enterprise).
        Statement s(store_,
                    "SELECT u.id, u.password_hash, u.may_sign_in, u.user_property, m.enterprise_id, "
                    "COALESCE(r.name, ''), COALESCE(r.rights, '') FROM users u "
                    "LEFT JOIN enterprise e ON e.code = ?2 "
                    "LEFT JOIN membership m ON m.user_id = u.id AND m.enterprise_id = e.id "
                    "LEFT JOIN role r ON r.id = m.role_id AND r.enterprise_id = e.id WHERE u.name = ?1");
        s.BindAll(request.userName, request.enterpriseId);
        // With the throttle's read: one round trip on PostgreSQL.
        std::vector<Statement*> sent = attempt.Read();
        sent.push_back(&s);
        Statement::SendTogether(sent);
        attempt.Take();
        if (s.Step()) {
            user = UserOf(s);
            enterpriseId = s.IsNull(4) ? 0 : s.Int(4);
            result.roleName = s.Text(5);
            result.rights = s.Text(6);
        } else {
            storeFailed = !s.Ok();
        }
    }
    // A name locked out from this address is answered as a wrong password, whatever it names.
    if (attempt.Locked() || !user) {
        result.status = attempt.Locked() ? kStatusWrongPassword : storeFailed ? kStatusStoreFailed : kStatusNoSuchUser;
        result.roleName.clear();
        result.rights.clear();
        return result;
    }
    if (!PasswordHash::Verify(request.password, user->passwordHash)) {
        result.status = kStatusWrongPassword;
        result.roleName.clear();
        result.rights.clear();
        return result;
    }
    // Signing in to an enterprise the user does not belong to is refused like a missing right.
    if (!user->maySignIn || enterpriseId == 0) {
        result.status = kStatusMayNotSignIn;
        result.roleName.clear();
        result.rights.clear();
        return result;
    }
    result.userId = user->id;
    result.userProperty = user->userProperty;
    auto timeout = std::chrono::duration_cast<std::chrono::minutes>(sessions_.Timeout() + std::chrono::seconds(59));
    result.sessionTimeoutMinutes = static_cast<int>(std::max<long long>(1, timeout.count()));
    result.sessionId = sessions_.Open(user->id, enterpriseId, request.peer, &attempt);
    return result;
}

OrFault<void> UserService::ExitOrOnline(const std::string& sessionId, const std::string& status)
{
    if (status != kStatusSignOut && status != kStatusKeepAlive) return ServiceFault{"Unknown status: " + status, true};
    Caller caller;
    if (auto fault = Authorize(sessionId, Need::SignedIn(), caller)) return fault;
    if (status == kStatusSignOut) sessions_.Close(caller.sessionId);
    return {};
}

bool UserService::ExitByUserName(const std::string& userName, const std::string& sessionId, const std::string& peer)
{
    auto user = FindUser(store_, userName);
    if (!user) return false;
    SessionTable::Session session;
    if (!sessions_.FindUser(user->id, &session)) return false;
    // The call carries no credentials: only the session's own holder may end it.
    if (session.key != SessionTable::Key(sessionId) && session.peer != peer) return false;
    return sessions_.CloseUser(user->id);
}

bool UserService::IsMember(std::int64_t userId, std::int64_t enterpriseId)
{
    Statement s(store_, "SELECT 1 FROM membership WHERE user_id = ? AND enterprise_id = ?");
    s.Bind(1, userId).Bind(2, enterpriseId);
    return s.Step();
}

bool UserService::ParseDepartments(const std::string& text, std::int64_t enterpriseId, std::vector<std::int64_t>& out)
{
    if (!ParseIds(text, out)) return false;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    for (auto d : out) {
        Statement s(store_, "SELECT 1 FROM department WHERE id = ? AND enterprise_id = ?");
        s.Bind(1, d).Bind(2, enterpriseId);
        if (!s.Step()) return false;
    }
    return true;
}

OrFault<std::string> UserService::AddUser(const std::string& sessionId, const UserFields& f)
{
    Caller caller;
    if (auto refused = Authorize(sessionId, Need::AdminOnly(), caller)) return *refused;
    if (!f.name || f.name->empty() || !f.password || f.password->empty()) return kResultNotDefined;
    std::string hash = PasswordHash::Make(*f.password);

    auto lock = store_.Write();
    if (NameTaken(store_, *f.name, 0)) return kResultSameName;
    std::vector<std::int64_t> departments;
    if (!RoleOfEnterprise(store_, f.roleId, caller.enterpriseId) ||
        (f.deptIds && !ParseDepartments(*f.deptIds, caller.enterpriseId, departments)))
        return kResultNotDefined;
    Store::Transaction change(store_);
    if (!change.Open()) return kResultNotDefined;
    Statement add(store_,
                  "INSERT INTO users (name, password_hash, user_property, remarks) VALUES (?, ?, ?, ?) RETURNING id");
    if (!add.BindAll(*f.name, hash, f.userProperty, f.remarks.value_or("")).Run()) return kResultNotDefined;
    const std::int64_t id = add.Int(0);
    Statement member(store_, "INSERT INTO membership (user_id, enterprise_id, role_id) VALUES (?, ?, ?)");
    const bool ok = member.BindAll(id, caller.enterpriseId, f.roleId).Run() &&
                    SetDepartments(store_, id, caller.enterpriseId, departments);
    if (!ok || !change.Commit()) return kResultNotDefined;
    return std::to_string(id);
}

OrFault<std::string> UserService::EditUser(const std::string& sessionId, std::int64_t userId, const UserFields& f)
{
    Caller caller;
    if (auto refused = Authorize(sessionId, Need::AdminOnly(), caller)) return *refused;
    std::optional<std::string> hash;
    if (f.password && !f.password->empty()) hash = PasswordHash::Make(*f.password);

    auto lock = store_.Write();
    if (!IsMember(userId, caller.enterpriseId)) return kResultNotDefined;
    if (f.name && f.name->empty()) return kResultNotDefined;
    if (f.name && NameTaken(store_, *f.name, userId)) return kResultSameName;
    std::vector<std::int64_t> departments;
    if (!RoleOfEnterprise(store_, f.roleId, caller.enterpriseId) ||
        (f.deptIds && !ParseDepartments(*f.deptIds, caller.enterpriseId, departments)))
        return kResultNotDefined;
    Store::Transaction change(store_);
    if (!change.Open()) return kResultNotDefined;
    Statement edit(store_,
                   "UPDATE users SET name = COALESCE(?, name), password_hash = COALESCE(?, password_hash), "
                   "user_property = ?, remarks = COALESCE(?, remarks) WHERE id = ?");
    edit.BindAll(f.name, hash, f.userProperty, f.remarks, userId);
    // The role given is the user's in the caller's enterprise only.
    Statement role(store_, "UPDATE membership SET role_id = ? WHERE user_id = ? AND enterprise_id = ?");
    const bool ok = edit.Run() && role.BindAll(f.roleId, userId, caller.enterpriseId).Run() &&
                    (!f.deptIds || SetDepartments(store_, userId, caller.enterpriseId, departments));
    if (!ok || !change.Commit()) return kResultNotDefined;
    return kResultTrue;
}

OrFault<std::string> UserService::EditPassword(const std::string& sessionId, std::int64_t userId,
                                               const std::optional<std::string>& oldPassword,
                                               const std::optional<std::string>& newPassword)
{
    Caller caller;
    if (auto refused = Authorize(sessionId, Need::SignedIn(), caller)) return *refused;
    // A user changes only the own password here; administrators set others' through editUser.
    if (userId != caller.userId) {
        return ServiceFault{kFaultPermissionDenied};
    }
    std::string stored;
    {
        auto lock = store_.Read();
        Statement s(store_, "SELECT password_hash FROM users WHERE id = ?");
        s.Bind(1, userId);
        if (!s.Step()) return kResultNotDefined;
        stored = s.Text(0);
    }
    if (!PasswordHash::Verify(oldPassword.value_or(""), stored)) return kResultInvalidPassword;
    if (!newPassword || newPassword->empty()) return kResultNotDefined;
    std::string hash = PasswordHash::Make(*newPassword);
    auto lock = store_.Write();
    Statement u(store_, "UPDATE users SET password_hash = ? WHERE id = ?");
    if (!u.Bind(1, hash).Bind(2, userId).Run()) return kResultNotDefined;
    return kResultTrue;
}

OrFault<UserService::UserPage> UserService::GetUserInfo(const std::string& sessionId, int page, int pageSize)
{
    UserPage result;
    Caller caller;
    if (auto refused = Authorize(sessionId, Need::AdminOnly(), caller)) return *refused;
    if (pageSize < 1) pageSize = kDefaultPageSize;
    pageSize = std::min(pageSize, kMaxPageSize);
    page = std::max(page, 1);

    auto lock = store_.Read();
    Statement count(store_, "SELECT COUNT(*) FROM membership WHERE enterprise_id = ?");
    count.Bind(1, caller.enterpriseId);
    std::int64_t total = count.Step() ? count.Int(0) : 0;
    result.pageCount = static_cast<int>((total + pageSize - 1) / pageSize);

    Statement s(store_,
                "SELECT u.id, u.name, u.remarks, COALESCE(m.role_id, 0), u.user_property FROM users u "
                "JOIN membership m ON m.user_id = u.id WHERE m.enterprise_id = ? ORDER BY u.id LIMIT ? OFFSET ?");
    s.Bind(1, caller.enterpriseId).Bind(2, pageSize).Bind(3, static_cast<std::int64_t>(page - 1) * pageSize);
    while (s.Step()) {
        UserRow row;
        row.id = s.Int(0);
        row.name = s.Text(1);
        row.remarks = s.Text(2);
        row.roleId = static_cast<int>(s.Int(3));
        row.userProperty = static_cast<int>(s.Int(4));
        result.users.push_back(std::move(row));
    }
    for (auto& row : result.users) {
        Statement d(store_,
                    "SELECT ud.department_id FROM user_department ud JOIN department d ON d.id = ud.department_id "
                    "WHERE ud.user_id = ? AND d.enterprise_id = ? ORDER BY ud.department_id");
        d.Bind(1, row.id).Bind(2, caller.enterpriseId);
        while (d.Step()) row.departments.push_back(d.Int(0));
    }
    return result;
}

OrFault<UserService::DeleteResult> UserService::BatDelUser(const std::string& sessionId, const std::string& ids)
{
    DeleteResult result;
    Caller caller;
    if (auto refused = Authorize(sessionId, Need::AdminOnly(), caller)) return *refused;
    std::vector<std::int64_t> wanted;
    bool parsed = ParseIds(ids, wanted);
    std::set<std::int64_t> unique(wanted.begin(), wanted.end());

    std::vector<std::int64_t> deleted;
    std::vector<std::int64_t> endSessions;
    {
        auto lock = store_.Write();
        Store::Transaction change(store_);
        if (!change.Open()) return result;
        bool ok = true;
        for (auto id : unique) {
            // Nobody deletes the own account, and only users of the caller's enterprise.
            if (id == caller.userId || !IsMember(id, caller.enterpriseId)) continue;
            Statement depts(store_,
                            "DELETE FROM user_department WHERE user_id = ? AND department_id IN "
                            "(SELECT id FROM department WHERE enterprise_id = ?)");
            Statement member(store_, "DELETE FROM membership WHERE user_id = ? AND enterprise_id = ?");
            Statement left(store_, "SELECT COUNT(*) FROM membership WHERE user_id = ?");
            ok = depts.Bind(1, id).Bind(2, caller.enterpriseId).Run() &&
                 member.Bind(1, id).Bind(2, caller.enterpriseId).Run() && left.Bind(1, id).Step();
            if (!ok) break;
            if (left.Int(0) == 0) {
                // The account belongs to no enterprise any more: it goes.
                Statement gone(store_, "DELETE FROM users WHERE id = ?");
                if (!(ok = gone.Bind(1, id).Run())) break;
            }
            deleted.push_back(id);
            endSessions.push_back(id);
        }
        if (!ok || !change.Commit()) return result;
    }
    for (auto id : endSessions) {
        SessionTable::Session s;
        if (sessions_.FindUser(id, &s) && s.enterpriseId == caller.enterpriseId) sessions_.CloseUser(id);
    }
    for (std::size_t i = 0; i < deleted.size(); ++i) result.ids += (i ? "," : "") + std::to_string(deleted[i]);
    result.operateStatus = parsed && !unique.empty() && deleted.size() == unique.size();
    return result;
}

}  // namespace platform_server
