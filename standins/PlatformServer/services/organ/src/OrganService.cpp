#include "PlatformServer/OrganService.h"

#include <algorithm>
#include <map>

namespace platform_server {

namespace {

// The ids in the order given, each once.
std::vector<std::int64_t> Distinct(const std::vector<int>& ids)
{
    std::vector<std::int64_t> distinct;
    for (int id : ids)
        if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);
    return distinct;
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

const char* const kDepartmentColumns =
    "SELECT d.id, d.name, d.organisation_id, d.local, d.manager, d.remarks, d.start_date, d.end_date, d.has_plan "
    "FROM department d ";

OrganService::Department ReadDepartment(const Statement& s)
{
    OrganService::Department d;
    d.id = s.Int(0);
    d.name = s.Text(1);
    d.organisationId = s.Int(2);
    d.local = static_cast<int>(s.Int(3));
    d.manager = s.Text(4);
    d.remarks = s.Text(5);
    if (!s.IsNull(6)) d.start = static_cast<std::time_t>(s.Int(6));
    if (!s.IsNull(7)) d.end = static_cast<std::time_t>(s.Int(7));
    d.hasPlan = s.Int(8) != 0;
    return d;
}

const char* const kItemColumns =
    "SELECT i.id, i.department_id, i.parent_id, i.type, i.sort, i.code, i.name, i.proj_type FROM sl_item i "
    "JOIN department d ON d.id = i.department_id ";

OrganService::Item ReadItem(const Statement& s)
{
    OrganService::Item item;
    item.id = s.Int(0);
    item.departmentId = s.Int(1);
    item.parentId = s.Int(2);
    item.type = static_cast<int>(s.Int(3));
    item.sort = static_cast<int>(s.Int(4));
    item.code = s.Text(5);
    item.name = s.Text(6);
    item.projType = s.Text(7);
    return item;
}

}  // namespace

bool OrganService::DepartmentOfCaller(const Caller& caller, std::int64_t departmentId)
{
    Statement s(store_, "SELECT 1 FROM department WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, departmentId).Bind(2, caller.enterpriseId);
    return s.Step();
}

std::optional<OrganService::Item> OrganService::ItemOfCaller(const Caller& caller, std::int64_t id)
{
    Statement s(store_, (std::string(kItemColumns) + "WHERE i.id = ? AND d.enterprise_id = ?").c_str());
    s.Bind(1, id).Bind(2, caller.enterpriseId);
    if (!s.Step()) return std::nullopt;
    return ReadItem(s);
}

std::optional<std::string> OrganService::OtherHolder(const Caller& caller, std::int64_t departmentId)
{
    Statement s(store_,
                "SELECT l.user_id, u.name FROM dept_lock l JOIN users u ON u.id = l.user_id "
                "WHERE l.department_id = ? AND l.user_id <> ?");
    s.Bind(1, departmentId).Bind(2, caller.userId);
    // Looking does not keep the holder's session alive.
    if (!s.Step() || !sessions_.FindUser(s.Int(0), nullptr)) return std::nullopt;
    return s.Text(1);
}

bool OrganService::SiblingNamed(const Item& item, const std::string& name)
{
    Statement s(store_, "SELECT 1 FROM sl_item WHERE department_id = ? AND parent_id = ? AND name = ? AND id <> ?");
    s.Bind(1, item.departmentId).Bind(2, item.parentId).Bind(3, name).Bind(4, item.id);
    return s.Step();
}

// ---- organisations and departments ----

OrFault<std::vector<OrganService::Organisation>> OrganService::Organisations(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    // The company is answered as its own parent: that is how the clients find it.
    Statement s(store_,
                "SELECT id, name, CASE WHEN parent_id = 0 THEN id ELSE parent_id END FROM organisation "
                "WHERE enterprise_id = ? ORDER BY id");
    s.Bind(1, caller.enterpriseId);
    std::vector<Organisation> organisations;
    while (s.Step()) organisations.push_back({s.Int(0), s.Int(2), s.Text(1)});
    return organisations;
}

OrFault<std::vector<OrganService::Department>> OrganService::Departments(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, (std::string(kDepartmentColumns) + "WHERE d.enterprise_id = ? ORDER BY d.id").c_str());
    s.Bind(1, caller.enterpriseId);
    std::vector<Department> departments;
    while (s.Step()) departments.push_back(ReadDepartment(s));
    return departments;
}

OrFault<std::vector<OrganService::Department>> OrganService::DepartmentsOfUser(const std::string& sid,
                                                                               const std::string& userId)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    std::int64_t member = caller.userId;
    if (!userId.empty() && userId != std::to_string(caller.userId)) {
        if (!caller.admin) return ServiceFault{kFaultPermissionDenied};
        if (!AllDigits(userId)) return {};
        member = std::stoll(userId);
    }
    auto lock = store_.Read();
    Statement s(store_,
                (std::string(kDepartmentColumns) +
                 "JOIN user_department ud ON ud.department_id = d.id WHERE ud.user_id = ? AND d.enterprise_id = ? "
                 "ORDER BY d.id")
                    .c_str());
    s.Bind(1, member).Bind(2, caller.enterpriseId);
    std::vector<Department> departments;
    while (s.Step()) departments.push_back(ReadDepartment(s));
    return departments;
}

// ---- project-structure items ----

OrFault<std::vector<OrganService::Item>> OrganService::Items(const std::string& sid,
                                                             const std::vector<int>& departmentIds)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<Item> items;
    for (std::int64_t department : Distinct(departmentIds)) {
        Statement s(store_, (std::string(kItemColumns) + "WHERE i.department_id = ? AND d.enterprise_id = ? "
                                                         "ORDER BY i.sort, i.id")
                                .c_str());
        s.Bind(1, department).Bind(2, caller.enterpriseId);
        std::map<std::int64_t, std::vector<Item>> children;
        while (s.Step()) {
            Item item = ReadItem(s);
            children[item.parentId].push_back(item);
        }
        // Parents before their children, so a reader can build the tree as it goes.
        std::vector<std::int64_t> parents{kTop};
        for (std::size_t next = 0; next < parents.size(); ++next)
            for (const Item& item : children[parents[next]]) {
                items.push_back(item);
                parents.push_back(item.id);
            }
    }
    return items;
}

OrFault<std::vector<OrganService::UnitModel>> OrganService::UnitModels(const std::string& sid,
                                                                       const std::vector<int>& departmentIds)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<UnitModel> models;
    for (std::int64_t department : Distinct(departmentIds)) {
        Statement s(store_,
                    "SELECT m.department_id, m.unit_id, m.proxy_id, m.code, m.has_plan, m.has_vedivov "
                    "FROM unit_model m JOIN department d ON d.id = m.department_id "
                    "WHERE m.department_id = ? AND d.enterprise_id = ? ORDER BY m.id");
        s.Bind(1, department).Bind(2, caller.enterpriseId);
        while (s.Step()) models.push_back({s.Int(0), s.Int(1), s.Int(2), s.Text(3), s.Int(4) != 0, s.Int(5) != 0});
    }
    return models;
}

OrFault<OrganService::Added> OrganService::AddItem(const std::string& sid, const NewItem& item)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightEditNode, caller)) return *refused;
    Store::Transaction change(store_);
    if (!change.Open()) return ServiceFault{kFaultStore};
    auto refuse = [](const std::string& why) { return ServiceFault{why}; };
    if (!DepartmentOfCaller(caller, item.departmentId)) return refuse(kWordsNoDept);
    if (auto holder = OtherHolder(caller, item.departmentId)) return refuse(kWordsLockedBy + *holder);
    if (item.type < kBidSection || item.type > kUnit) return refuse(kWordsBadType);
    if (item.parentId != kTop) {
        const auto parent = ItemOfCaller(caller, item.parentId);
        if (!parent || parent->departmentId != item.departmentId) return refuse(kWordsNoParent);
        if (parent->type == kUnit) return refuse(kWordsUnderUnit);
    }
    Item added;
    added.departmentId = item.departmentId;
    added.parentId = item.parentId;
    if (SiblingNamed(added, item.name)) return refuse(kWordsSameName + item.name);
    Statement s(store_,
                "INSERT INTO sl_item (department_id, parent_id, type, sort, code, name, proj_type) "
                "SELECT ?1, ?2, ?3, COALESCE(MAX(sort), 0) + 1, ?4, ?5, ?6 FROM sl_item "
                "WHERE department_id = ?1 AND parent_id = ?2 RETURNING id");
    if (!s.Bind(1, item.departmentId)
             .Bind(2, item.parentId)
             .Bind(3, std::int64_t{item.type})
             .Bind(4, item.code)
             .Bind(5, item.name)
             .Bind(6, item.projType)
             .Run())
        return refuse(kFaultStore);
    const std::int64_t id = s.Int(0);
    if (!change.Commit()) return refuse(kFaultStore);
    return OrganService::Added{id, kWordsAdded};
}

OrFault<std::string> OrganService::UpdateItem(const std::string& sid, std::int64_t id,
                                              const std::optional<std::string>& code,
                                              const std::optional<std::string>& name)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightEditNode, caller)) return *refused;
    Store::Transaction change(store_);
    if (!change.Open()) return ServiceFault{kFaultStore};
    const auto item = ItemOfCaller(caller, id);
    if (!item) return kWordsNoItem;
    if (auto holder = OtherHolder(caller, item->departmentId)) return kWordsLockedBy + *holder;
    if (name && SiblingNamed(*item, *name)) return kWordsSameName + *name;
    Statement s(store_, "UPDATE sl_item SET code = ?, name = ? WHERE id = ?");
    if (!s.Bind(1, code.value_or(item->code)).Bind(2, name.value_or(item->name)).Bind(3, id).Run() || !change.Commit())
        return ServiceFault{kFaultStore};
    return kAnswerTrue;
}

OrFault<bool> OrganService::SortItems(const std::string& sid, const std::vector<Position>& positions)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightEditNode, caller)) return *refused;
    Store::Transaction change(store_);
    if (!change.Open()) return false;
    for (const Position& p : positions) {
        const auto item = ItemOfCaller(caller, p.id);
        if (!item || OtherHolder(caller, item->departmentId)) return false;
        Statement s(store_, "UPDATE sl_item SET sort = ? WHERE id = ?");
        if (!s.Bind(1, std::int64_t{p.sort}).Bind(2, p.id).Run()) return false;
    }
    return change.Commit();
}

OrFault<std::string> OrganService::DeleteItem(const std::string& sid, std::int64_t id)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightEditNode, caller)) return *refused;
    Store::Transaction change(store_);
    if (!change.Open()) return ServiceFault{kFaultStore};
    const auto item = ItemOfCaller(caller, id);
    if (!item) return kWordsNoItem;
    if (auto holder = OtherHolder(caller, item->departmentId)) return kWordsLockedBy + *holder;
    const std::string below =
        "WITH RECURSIVE below(id) AS (SELECT CAST(?1 AS BIGINT) UNION SELECT i.id FROM sl_item i JOIN below b "
        "ON i.parent_id = b.id AND i.department_id = ?2) ";
    const std::string anyModel = below + "SELECT 1 FROM unit_model m JOIN below b ON m.unit_id = b.id LIMIT 1";
    const std::string removeAll = below + "DELETE FROM sl_item WHERE id IN (SELECT id FROM below)";
    Statement models(store_, anyModel.c_str());
    if (models.Bind(1, id).Bind(2, item->departmentId).Step()) return kWordsHasModels;
    Statement s(store_, removeAll.c_str());
    if (!s.Bind(1, id).Bind(2, item->departmentId).Run() || !change.Commit()) return ServiceFault{kFaultStore};
    return kAnswerDeleted;
}

OrFault<bool> OrganService::HasUnitProject(const std::string& sid, std::int64_t id)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    if (!ItemOfCaller(caller, id)) return false;
    Statement s(store_,
                "WITH RECURSIVE below(id) AS (SELECT CAST(?1 AS BIGINT) UNION SELECT i.id FROM sl_item i JOIN below b "
                "ON i.parent_id = b.id) SELECT 1 FROM unit_model m JOIN below b ON m.unit_id = b.id LIMIT 1");
    s.Bind(1, id);
    return s.Step();
}

// ---- item locks ----

OrFault<OrganService::LockState> OrganService::LockOf(const std::string& sid, std::int64_t departmentId)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    if (!DepartmentOfCaller(caller, departmentId)) return {};
    Statement s(store_,
                "SELECT l.user_id, u.name FROM dept_lock l JOIN users u ON u.id = l.user_id "
                "WHERE l.department_id = ?");
    s.Bind(1, departmentId);
    // The holder is named to the holder too; a holder without a live session holds nothing.
    if (!s.Step() || !sessions_.FindUser(s.Int(0), nullptr)) return {};
    return OrganService::LockState{true, s.Text(1)};
}

OrFault<bool> OrganService::Lock(const std::string& sid, std::int64_t departmentId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightEditNode, caller)) return *refused;
    Store::Transaction change(store_);
    if (!change.Open() || !DepartmentOfCaller(caller, departmentId) || OtherHolder(caller, departmentId)) return false;
    Statement s(store_,
                "INSERT INTO dept_lock (department_id, user_id) VALUES (?, ?) "
                "ON CONFLICT (department_id) DO UPDATE SET user_id = excluded.user_id");
    return s.Bind(1, departmentId).Bind(2, caller.userId).Run() && change.Commit();
}

OrFault<bool> OrganService::Unlock(const std::string& sid, std::int64_t departmentId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightEditNode, caller)) return *refused;
    Store::Transaction change(store_);
    if (!change.Open() || !DepartmentOfCaller(caller, departmentId) || OtherHolder(caller, departmentId)) return false;
    Statement s(store_, "DELETE FROM dept_lock WHERE department_id = ? AND user_id = ?");
    return s.Bind(1, departmentId).Bind(2, caller.userId).Run() && change.Commit();
}

}  // namespace platform_server
