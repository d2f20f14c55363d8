/*
 * Answers the role, series-access and upload questions of a signed-in caller straight from the
 * store's tables. Each call first has Authorize check the session and the needed right and fill a
 * Caller, and only then takes the store's lock. The caller's enterprise id limits what the
 * statements reach, either in the query itself or through a check made before it. Calls that
 * change something hold the write lock over both their checks and their transaction, so what was
 * checked still holds when the rows are written. The upload calls look up where a file belongs,
 * and AddProxyKey makes the series for it.
 */
#include <algorithm>
#include <set>

#include "PlatformServer/IdList.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/RightsModule.h"
#include "os/Guid.h"
#include "os/TextCodec.h"

namespace platform_server {

namespace {

constexpr const char* kKindCost = ProjectService::kKindCost;
// A series made with this model code is of the cost kind, whatever project type its unit has.
constexpr const char* kModelCost = "ZJMX";
// The codes AddProxyKey accepts when it files a series as a unit's model.
const char* const kModelCodes[] = {"ZJMX", "SLYS", "SLSG"};

// Roles belong to an enterprise: names are unique within it, and another enterprise's role is
// no role of the caller's (not found, never changed).
bool RoleNameTaken(Store& store, const Caller& caller, const std::string& name, std::int64_t exceptRole)
{
    // AddRole passes 0 as the excepted role; EditRole passes the role being edited, so saving it
    // under its present name is not refused as a duplicate.
    Statement s(store, "SELECT 1 FROM role WHERE enterprise_id = ? AND name = ? AND id <> ?");
    s.Bind(1, caller.enterpriseId).Bind(2, name).Bind(3, exceptRole);
    return s.Step();
}

bool RoleOf(Store& store, const Caller& caller, std::int64_t role)
{
    Statement s(store, "SELECT 1 FROM role WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, role).Bind(2, caller.enterpriseId);
    return s.Step();
}

// Needed before writes to proxy_auth, whose rows name only a series and a user and carry no
// enterprise of their own.
bool SeriesOf(Store& store, const Caller& caller, std::int64_t series)
{
    Statement s(store, "SELECT 1 FROM project_serial WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, series).Bind(2, caller.enterpriseId);
    return s.Step();
}

// Reads by position: the statement must select the user's id first and the name second, with its
// parameters already bound.
std::vector<RightsService::User> Users(Statement& s)
{
    std::vector<RightsService::User> users;
    while (s.Step()) users.push_back({s.Int(0), s.Text(1)});
    return users;
}

// Reads the first column alone, in the order the statement yields its rows.
std::vector<std::int64_t> Ids(Statement& s)
{
    std::vector<std::int64_t> ids;
    while (s.Step()) ids.push_back(s.Int(0));
    return ids;
}

}  // namespace

// ---- roles ----

OrFault<std::vector<RightsService::Role>> RightsService::Roles(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::AdminOnly(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, "SELECT id, name, rights, remarks, permissions FROM role WHERE enterprise_id = ? ORDER BY id");
    s.Bind(1, caller.enterpriseId);
    std::vector<Role> roles;
    while (s.Step()) roles.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), static_cast<int>(s.Int(4))});
    return roles;
}

OrFault<std::string> RightsService::AddRole(const std::string& sid, const Role& role)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::AdminOnly(), caller)) return *refused;
    if (role.name.empty()) return kNotDefined;
    // The name check and the insert share one write lock, so no other holder of it can take the
    // name in between.
    auto lock = store_.Write();
    if (RoleNameTaken(store_, caller, role.name, 0)) return kSameName;
    std::int64_t id = 0;
    const bool ok = store_.InTransaction([&] {
        Statement add(store_,
                      "INSERT INTO role (enterprise_id, name, rights, may_admin_users, permissions, remarks) "
                      "VALUES (?, ?, ?, 0, ?, ?) RETURNING id");
        // may_admin_users is a fixed 0 in the statement, so a role made here is never an
        // administrator's, whatever rights text it is given.
        if (!add.Bind(1, caller.enterpriseId)
                 .Bind(2, role.name)
                 .Bind(3, role.rights)
                 .Bind(4, std::int64_t{role.permissions})
                 .Bind(5, role.remarks)
                 .Run())
            return false;
        // RETURNING makes the insert yield a row, and Run leaves it readable, so the new id needs
        // no second query.
        id = add.Int(0);
        return true;
    });
    // A failed insert gives the same answer as an empty name.
    return ok ? std::to_string(id) : kNotDefined;
}

// Changes the name and remarks only; the rights text is left to SetRoleRights and the permissions
// number stays as it was.
OrFault<std::string> RightsService::EditRole(const std::string& sid, std::int64_t id, const std::string& name,
                                             const std::string& remarks)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::AdminOnly(), caller)) return *refused;
    if (name.empty()) return kNotDefined;
    auto lock = store_.Write();
    // Checked before the name, so an unknown role answers kNotDefined even when the wanted name is
    // also taken.
    if (!RoleOf(store_, caller, id)) return kNotDefined;
    if (RoleNameTaken(store_, caller, name, id)) return kSameName;
    // Set inside the transaction from the number of rows changed. It is assigned afresh on each
    // run, so a repeated run of the lambda leaves no stale result.
    bool found = false;
    const bool ok = store_.InTransaction([&] {
        Statement edit(store_, "UPDATE role SET name = ?, remarks = ? WHERE id = ? AND enterprise_id = ?");
        if (!edit.Bind(1, name).Bind(2, remarks).Bind(3, id).Bind(4, caller.enterpriseId).Run()) return false;
        found = Changes(store_) == 1;
        return true;
    });
    return ok && found ? kDone : kNotDefined;
}

// Replaces the whole rights text with the one given, without checking its codes. There is no
// lookup beforehand: a role that is unknown or of another enterprise shows as no row changed, and
// answers false just as a failed write does.
OrFault<bool> RightsService::SetRoleRights(const std::string& sid, std::int64_t id, const std::string& rights)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::AdminOnly(), caller)) return *refused;
    auto lock = store_.Write();
    bool found = false;
    const bool ok = store_.InTransaction([&] {
        Statement edit(store_, "UPDATE role SET rights = ? WHERE id = ? AND enterprise_id = ?");
        if (!edit.Bind(1, rights).Bind(2, id).Bind(3, caller.enterpriseId).Run()) return false;
        found = Changes(store_) == 1;
        return true;
    });
    return ok && found;
}

OrFault<bool> RightsService::DeleteRoles(const std::string& sid, const std::string& ids, std::string& deleted)
{
    // Cleared before anything can return, so a refused caller or an unreadable list does not leave
    // an earlier call's ids in it.
    deleted.clear();
    Caller caller;
    if (auto refused = Authorize(sid, Need::AdminOnly(), caller)) return *refused;
    std::vector<std::int64_t> given;
    // An empty list counts as a failure, not as "all of none deleted".
    if (!ParseIds(ids, given) || given.empty()) return false;
    auto lock = store_.Write();
    std::vector<std::int64_t> gone;
    const bool ok = store_.InTransaction([&] {
        gone.clear();  // a run again starts afresh
        for (std::int64_t id : given) {
            // A role some member holds stays.
            Statement drop(store_,
                           "DELETE FROM role WHERE id = ?1 AND enterprise_id = ?2 "
                           "AND NOT EXISTS (SELECT 1 FROM membership WHERE role_id = ?1)");
            if (!drop.Bind(1, id).Bind(2, caller.enterpriseId).Run()) return false;
            // A role that is held, unknown or of another enterprise changes no row. It is left out
            // of the list but does not stop the others from being deleted.
            if (Changes(store_) == 1) gone.push_back(id);
        }
        return true;
    });
    // The transaction did not go through, so the ids gathered in it are not reported.
    if (!ok) return false;
    for (std::int64_t id : gone) deleted += (deleted.empty() ? "" : ",") + std::to_string(id);
    // With 4, 5 and 7 given and 5 still held by a member, 4 and 7 are deleted, the text is "4,7"
    // and the answer is false.
    return gone.size() == given.size();
}

// ---- proxy projects ----

OrFault<std::vector<std::int64_t>> RightsService::VisibleSeries(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT s.id FROM project_serial s WHERE s.enterprise_id = ?1 AND (?2 "
                "OR s.department_id IN (SELECT department_id FROM user_department WHERE user_id = ?3) "
                "OR s.id IN (SELECT serial_id FROM proxy_auth WHERE user_id = ?3)) ORDER BY s.id");
    // The administrator flag is bound as 1 or 0: 1 makes the whole bracket true, so every series
    // of the enterprise is listed. Otherwise a series needs the user's department or a row in
    // proxy_auth. The enterprise condition stands outside the bracket, so it limits all three
    // ways.
    s.Bind(1, caller.enterpriseId).Bind(2, std::int64_t{caller.admin}).Bind(3, caller.userId);
    return Ids(s);
}

OrFault<std::vector<RightsService::User>> RightsService::Uploaders(const std::string& sid, std::int64_t series)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    // A version keeps its uploader by name, not by id, so users are matched on the name. IN lists
    // a user once, however many versions of the series they uploaded.
    Statement s(store_,
                "SELECT u.id, u.name FROM users u WHERE u.name IN (SELECT p.upload_user FROM project p "
                "JOIN project_serial s ON s.id = p.serial_id WHERE s.id = ? AND s.enterprise_id = ?) ORDER BY u.id");
    s.Bind(1, series).Bind(2, caller.enterpriseId);
    return Users(s);
}

OrFault<std::vector<RightsService::User>> RightsService::AuthorisedUsers(const std::string& sid, std::int64_t series)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    // The join to project_serial is there for the enterprise condition: a series of another
    // enterprise gives an empty list, not a fault.
    Statement s(store_,
                "SELECT u.id, u.name FROM proxy_auth a JOIN users u ON u.id = a.user_id "
                "JOIN project_serial s ON s.id = a.serial_id WHERE s.id = ? AND s.enterprise_id = ? ORDER BY u.id");
    s.Bind(1, series).Bind(2, caller.enterpriseId);
    return Users(s);
}

OrFault<bool> RightsService::SetAuthorisedUsers(const std::string& sid, std::int64_t series,
                                                const std::vector<int>& users)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightAuthorise), caller)) return *refused;
    auto lock = store_.Write();
    if (!SeriesOf(store_, caller, series)) return false;
    // The set drops repeated users. Without it a user given twice would be inserted twice, which
    // the primary key of proxy_auth refuses, and the whole change would fail.
    const std::set<std::int64_t> wanted(users.begin(), users.end());
    // All users are checked before the first write, so one who is no member of the enterprise
    // leaves the existing list untouched.
    for (std::int64_t user : wanted) {
        Statement member(store_, "SELECT 1 FROM membership WHERE user_id = ? AND enterprise_id = ?");
        if (!member.Bind(1, user).Bind(2, caller.enterpriseId).Step()) return false;
    }
    // Clearing and refilling form one transaction: if an insert fails, the former users stay. An
    // empty list of users is valid and leaves the series with none.
    return store_.InTransaction([&] {
        Statement clear(store_, "DELETE FROM proxy_auth WHERE serial_id = ?");
        if (!clear.Bind(1, series).Run()) return false;
        for (std::int64_t user : wanted) {
            Statement add(store_, "INSERT INTO proxy_auth (serial_id, user_id) VALUES (?, ?)");
            if (!add.Bind(1, series).Bind(2, user).Run()) return false;
        }
        return true;
    });
}

OrFault<std::vector<std::int64_t>> RightsService::AllProjectUsers(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    // UNION drops duplicates, so someone who is both authorised and an uploader appears once;
    // ORDER BY 1 sorts the joined result by id.
    Statement s(
        store_,
        "SELECT a.user_id FROM proxy_auth a JOIN project_serial s ON s.id = a.serial_id WHERE s.enterprise_id = ?1 "
        "UNION SELECT u.id FROM users u WHERE u.name IN (SELECT p.upload_user FROM project p "
        "JOIN project_serial s ON s.id = p.serial_id WHERE s.enterprise_id = ?1) ORDER BY 1");
    s.Bind(1, caller.enterpriseId);
    return Ids(s);
}

OrFault<std::vector<RightsService::User>> RightsService::DepartmentUsers(const std::string& sid, std::int64_t dept)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT u.id, u.name FROM user_department ud JOIN users u ON u.id = ud.user_id "
                "JOIN department d ON d.id = ud.department_id WHERE d.id = ? AND d.enterprise_id = ? ORDER BY u.id");
    s.Bind(1, dept).Bind(2, caller.enterpriseId);
    return Users(s);
}

// ---- upload support ----

OrFault<RightsService::Space> RightsService::FreeSpace(const std::string& sid, std::int64_t fileSize)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightUpload), caller)) return *refused;
    auto lock = store_.Read();
    // Quota less the sizes of all stored versions. Each COALESCE turns a missing value into 0;
    // without them an enterprise with no quota row or no versions would get NULL. With a quota of
    // 5368709120 and 1073741824 bytes stored, the surplus is 4294967296.
    Statement s(store_,
                "SELECT COALESCE((SELECT bytes FROM enterprise_quota WHERE enterprise_id = ?1), 0) - "
                "COALESCE((SELECT SUM(p.size) FROM project p JOIN project_serial s ON s.id = p.serial_id "
                "WHERE s.enterprise_id = ?1), 0)");
    s.Bind(1, caller.enterpriseId);
    Space space;
    if (s.Step()) space.surplus = s.Int(0);
    // A file exactly as large as the surplus still fits; one byte more gets no token. The surplus
    // can be negative, and then no size passes. The token is a new GUID that this method does not
    // store.
    if (fileSize >= 0 && fileSize <= space.surplus) space.token = os::text::ToUtf8(os::GuidToHex32(os::NewGuid()));
    return space;
}

OrFault<RightsService::ZjUpdate> RightsService::ZjUpdateOf(const std::string& sid, const std::string& guid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightUpload), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT s.id, s.department_id, s.projattr FROM project p JOIN project_serial s ON s.id = p.serial_id "
                "WHERE p.guid = ? AND s.enterprise_id = ? AND s.kind = ? ORDER BY p.id DESC LIMIT 1");
    s.Bind(1, guid).Bind(2, caller.enterpriseId).Bind(3, std::string(kKindCost));
    ZjUpdate answer;
    // An empty guid counts as unknown without running the query. Either way the answer keeps
    // update false, which is no fault.
    if (guid.empty() || !s.Step()) return answer;
    // The query yields the series before the department, while ZjUpdate holds the department
    // first, hence column 1 before column 0.
    return RightsService::ZjUpdate{true, s.Int(1), s.Int(0), s.Text(2)};
}

OrFault<RightsService::SlUpdate> RightsService::SlUpdateOf(const std::string& sid, const std::string& guid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightUpload), caller)) return *refused;
    auto lock = store_.Read();
    // The unit item that files the version's series as one of its models.
    Statement s(store_,
                "SELECT i.id, i.department_id, i.name FROM project p JOIN project_serial s ON s.id = p.serial_id "
                "JOIN unit_model m ON m.proxy_id = s.id JOIN sl_item i ON i.id = m.unit_id "
                "WHERE p.guid = ? AND s.enterprise_id = ? ORDER BY p.id DESC, m.id LIMIT 1");
    s.Bind(1, guid).Bind(2, caller.enterpriseId);
    SlUpdate answer;
    // Also the way out for a version whose series is not filed under a unit: the inner joins then
    // give no row.
    if (guid.empty() || !s.Step()) return answer;
    answer = {true, s.Int(1), s.Int(0), s.Text(2), {}};
    // Lists every model of the unit found, including the one whose version was asked for.
    Statement models(store_, "SELECT proxy_id, code FROM unit_model WHERE unit_id = ? ORDER BY id");
    models.Bind(1, answer.unitId);
    while (models.Step()) answer.models.emplace_back(models.Int(0), models.Text(1));
    return answer;
}

OrFault<std::int64_t> RightsService::AddProxyKey(const std::string& sid, const ProxyKey& key)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightUpload), caller)) return *refused;
    // Type 1 takes parentId as a department; any other type takes it as a unit item. Only type 2
    // also writes to unit_model, so the model code is checked against the known ones for that type
    // alone.
    const bool file = key.parentType == 2;
    if (file &&
        std::none_of(std::begin(kModelCodes), std::end(kModelCodes), [&](const char* c) { return key.modelCode == c; }))
        return ServiceFault{kFaultUnknownModel + key.modelCode};
    auto lock = store_.Write();
    std::int64_t dept = 0;
    std::string projType;
    if (key.parentType == 1) {
        // A cost project's series lies directly under its department.
        Statement d(store_, "SELECT id FROM department WHERE id = ? AND enterprise_id = ?");
        d.Bind(1, std::int64_t{key.parentId}).Bind(2, caller.enterpriseId);
        if (!d.Step()) return ServiceFault{kFaultNoDepartment};
        dept = d.Int(0);
    } else {
        // The unit's enterprise is reached through its department; a unit elsewhere, or an item
        // that is not of type 3, is answered as not existing.
        Statement unit(store_,
                       "SELECT i.department_id, i.proj_type FROM sl_item i JOIN department d ON d.id = i.department_id "
                       "WHERE i.id = ? AND i.type = 3 AND d.enterprise_id = ?");
        unit.Bind(1, std::int64_t{key.parentId}).Bind(2, caller.enterpriseId);
        if (!unit.Step()) return ServiceFault{kFaultNoUnit};
        dept = unit.Int(0);
        projType = unit.Text(1);
    }
    // The cost code decides the kind by itself; otherwise it follows the project type read from
    // the unit, which stays empty for a series directly under a department.
    const std::string kind = key.modelCode == kModelCost ? kKindCost : ProjectService::KindOfProjType(projType);
    if (file) {
        // A unit holds at most one model of each code, so a second ZJMX for the same unit is
        // refused before any series is made.
        Statement has(store_, "SELECT 1 FROM unit_model WHERE unit_id = ? AND code = ?");
        if (has.Bind(1, std::int64_t{key.parentId}).Bind(2, key.modelCode).Step())
            return ServiceFault{kFaultModelExists + key.modelCode};
    }
    std::int64_t series = 0;
    const bool ok = store_.InTransaction([&] {
        Statement add(store_,
                      "INSERT INTO project_serial (enterprise_id, department_id, name, kind, projattr, classify) "
                      "VALUES (?, ?, ?, ?, ?, ?) RETURNING id");
        if (!add.Bind(1, caller.enterpriseId)
                 .Bind(2, dept)
                 .Bind(3, key.name)
                 .Bind(4, kind)
                 .Bind(5, key.attr)
                 .Bind(6, std::int64_t{kind == kKindCost ? 2 : 1})
                 .Run())
            return false;
        // The new series id is needed as proxy_id below, so the series has to be inserted before
        // its model row.
        series = add.Int(0);
        if (!file) return true;
        Statement model(store_, "INSERT INTO unit_model (department_id, unit_id, proxy_id, code) VALUES (?, ?, ?, ?)");
        // If this insert fails, the transaction takes the series back too, so no series is left
        // without the model it was made for.
        return model.Bind(1, dept).Bind(2, std::int64_t{key.parentId}).Bind(3, series).Bind(4, key.modelCode).Run();
    });
    if (!ok) return ServiceFault{"Server error"};
    return series;
}

}  // namespace platform_server
