#include "PlatformServer/PlanService.h"

#include <algorithm>
#include <map>
#include <set>

namespace platform_server {

namespace {

// The start of the local day 2200-01-01: from there on a time stands for no date, as 0 does.
std::time_t NoDateFrom()
{
    std::tm local{};
    local.tm_year = 2200 - 1900;
    local.tm_mday = 1;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::int64_t StoredDate(std::time_t when) { return when <= 0 || when >= NoDateFrom() ? 0 : when; }

// The four dates of a task from parameter `first` on: plan begin and end, actual begin and end.
void BindDates(Statement& s, int first, const PlanService::Task& t)
{
    for (std::time_t when : {t.planBegin, t.planEnd, t.factBegin, t.factEnd}) {
        if (const std::int64_t stored = StoredDate(when)) s.Bind(first, stored);
        else s.BindNull(first);
        ++first;
    }
}

}  // namespace

std::optional<std::int64_t> PlanService::DeptOf(const Caller& caller, std::int64_t planId)
{
    Statement s(store_, "SELECT department_id FROM plan WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, planId).Bind(2, caller.enterpriseId);
    if (!s.Step()) return std::nullopt;
    return s.Int(0);
}

bool PlanService::HoldsCheckOut(const Caller& caller, std::int64_t planId)
{
    Statement s(store_, "SELECT 1 FROM plan_checkout WHERE plan_id = ? AND session_id = ?");
    s.Bind(1, planId).Bind(2, caller.sessionId);
    return s.Step() && sessions_.IsLive(caller.sessionId);
}

// True when a live session of another user holds the plan.
bool PlanService::HeldByOther(const Caller& caller, std::int64_t planId, CheckOut* holder)
{
    Statement s(store_, "SELECT user_id, user_name, session_id, time FROM plan_checkout WHERE plan_id = ?");
    s.Bind(1, planId);
    if (!s.Step() || s.Int(0) == caller.userId || !sessions_.IsLive(s.Text(2))) return false;
    if (holder) {
        holder->holder = s.Text(1);
        holder->time = static_cast<std::time_t>(s.Int(3));
    }
    return true;
}

// The series a plan may not take: not the department's, or already in another plan.
std::vector<int> PlanService::SeriesTaken(const Caller& caller, std::int64_t deptId, std::int64_t planId,
                                          const std::vector<int>& series)
{
    std::vector<int> taken;
    for (int id : series) {
        Statement own(store_, "SELECT 1 FROM project_serial WHERE id = ? AND enterprise_id = ? AND department_id = ?");
        own.Bind(1, id).Bind(2, caller.enterpriseId).Bind(3, deptId);
        Statement other(store_, "SELECT 1 FROM plan_model WHERE serial_id = ? AND plan_id <> ?");
        other.Bind(1, id).Bind(2, planId);
        if (!own.Step() || other.Step()) taken.push_back(id);
    }
    return taken;
}

bool PlanService::NameTaken(std::int64_t deptId, std::int64_t planId, const std::string& name)
{
    Statement s(store_, "SELECT 1 FROM plan WHERE department_id = ? AND name = ? AND id <> ?");
    s.Bind(1, deptId).Bind(2, name).Bind(3, planId);
    return s.Step();
}

bool PlanService::AddModels(std::int64_t planId, const std::vector<int>& series)
{
    for (int id : series) {
        Statement s(store_, "INSERT INTO plan_model (plan_id, serial_id) VALUES (?, ?) ON CONFLICT DO NOTHING");
        if (!s.Bind(1, planId).Bind(2, id).Run()) return false;
    }
    return true;
}

// The organisation's marks: a unit model is planned while a plan holds its series, a department
// while one of its plans holds any.
bool PlanService::MarkPlans(std::int64_t deptId)
{
    Statement units(store_,
                    "UPDATE unit_model SET has_plan = CASE WHEN EXISTS (SELECT 1 FROM plan_model m WHERE "
                    "m.serial_id = unit_model.proxy_id) THEN 1 ELSE 0 END WHERE department_id = ?");
    Statement dept(store_,
                   "UPDATE department SET has_plan = CASE WHEN EXISTS (SELECT 1 FROM plan_model m JOIN plan p ON "
                   "p.id = m.plan_id WHERE p.department_id = department.id) THEN 1 ELSE 0 END WHERE id = ?");
    return units.Bind(1, deptId).Run() && dept.Bind(1, deptId).Run();
}

OrFault<PlanService::Result> PlanService::AddPlan(const std::string& sid, int deptId, const std::string& name,
                                                  const std::vector<int>& series)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Write();
    Statement dept(store_, "SELECT 1 FROM department WHERE id = ? AND enterprise_id = ?");
    dept.Bind(1, deptId).Bind(2, caller.enterpriseId);
    if (!dept.Step()) {
        return ServiceFault{kFaultNoSuchDept, true};
    }
    Result result;
    if (NameTaken(deptId, 0, name)) {
        result.status = kNameTaken;
        return result;
    }
    result.failed = SeriesTaken(caller, deptId, 0, series);
    if (!result.failed.empty()) {
        result.status = kSeriesTaken;
        return result;
    }
    const std::time_t now = std::time(nullptr);
    const bool ok = store_.InTransaction([&] {
        Statement add(store_,
                      "INSERT INTO plan (enterprise_id, department_id, name, create_user, create_time, update_user, "
                      "update_time) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
        if (!add.Bind(1, caller.enterpriseId)
                 .Bind(2, deptId)
                 .Bind(3, name)
                 .Bind(4, caller.userName)
                 .Bind(5, static_cast<std::int64_t>(now))
                 .Bind(6, caller.userName)
                 .Bind(7, static_cast<std::int64_t>(now))
                 .Run())
            return false;
        result.planId = add.Int(0);
        Statement out(
            store_, "INSERT INTO plan_checkout (plan_id, user_id, user_name, session_id, time) VALUES (?, ?, ?, ?, ?)");
        return AddModels(result.planId, series) &&
               out.Bind(1, result.planId)
                   .Bind(2, caller.userId)
                   .Bind(3, caller.userName)
                   .Bind(4, caller.sessionId)
                   .Bind(5, static_cast<std::int64_t>(now))
                   .Run() &&
               MarkPlans(deptId);
    });
    if (!ok) {
        return ServiceFault{"the plan could not be stored", false};
    }
    result.createTime = now;
    return result;
}

OrFault<PlanService::Result> PlanService::UpdatePlan(const std::string& sid, int planId, const std::string& name,
                                                     const std::vector<int>& add, const std::vector<int>& remove)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Write();
    const auto dept = DeptOf(caller, planId);
    if (!dept) {
        return ServiceFault{kFaultNoSuchPlan, true};
    }
    if (!HoldsCheckOut(caller, planId)) {
        return ServiceFault{kFaultNotCheckedOut, true};
    }
    Result result;
    result.planId = planId;
    if (NameTaken(*dept, planId, name)) {
        result.status = kNameTaken;
        return result;
    }
    result.failed = SeriesTaken(caller, *dept, planId, add);
    if (!result.failed.empty()) {
        result.status = kSeriesTaken;
        return result;
    }
    const bool ok = store_.InTransaction([&] {
        Statement rename(store_, "UPDATE plan SET name = ?, update_user = ?, update_time = ? WHERE id = ?");
        if (!rename.Bind(1, name)
                 .Bind(2, caller.userName)
                 .Bind(3, static_cast<std::int64_t>(std::time(nullptr)))
                 .Bind(4, planId)
                 .Run() ||
            !AddModels(planId, add))
            return false;
        for (int id : remove) {
            Statement model(store_, "DELETE FROM plan_model WHERE plan_id = ? AND serial_id = ?");
            Statement links(store_, "DELETE FROM plan_link WHERE plan_id = ? AND serial_id = ?");
            if (!model.Bind(1, planId).Bind(2, id).Run() || !links.Bind(1, planId).Bind(2, id).Run()) return false;
        }
        return MarkPlans(*dept);
    });
    if (!ok) return ServiceFault{"the plan could not be stored", false};
    return result;
}

OrFault<bool> PlanService::DeletePlans(const std::string& sid, const std::vector<int>& ids)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Write();
    std::set<std::int64_t> depts;
    for (int id : ids) {
        if (HeldByOther(caller, id, nullptr)) return false;
        if (auto dept = DeptOf(caller, id)) depts.insert(*dept);
    }
    return store_.InTransaction([&] {
        for (int id : ids) {
            Statement s(store_, "DELETE FROM plan WHERE id = ? AND enterprise_id = ?");
            if (!s.Bind(1, id).Bind(2, caller.enterpriseId).Run()) return false;
        }
        for (std::int64_t dept : depts)
            if (!MarkPlans(dept)) return false;
        return true;
    });
}

OrFault<PlanService::CheckOut> PlanService::CheckOutPlan(const std::string& sid, int planId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Write();
    if (!DeptOf(caller, planId)) {
        return ServiceFault{kFaultNoSuchPlan, true};
    }
    CheckOut result;
    if (HeldByOther(caller, planId, &result)) return result;
    Statement s(store_,
                "INSERT INTO plan_checkout (plan_id, user_id, user_name, session_id, time) VALUES (?, ?, ?, ?, ?) "
                "ON CONFLICT (plan_id) DO UPDATE SET user_id = excluded.user_id, user_name = excluded.user_name, "
                "session_id = excluded.session_id, time = excluded.time");
    result.granted = s.Bind(1, planId)
                         .Bind(2, caller.userId)
                         .Bind(3, caller.userName)
                         .Bind(4, caller.sessionId)
                         .Bind(5, static_cast<std::int64_t>(std::time(nullptr)))
                         .Run();
    return result;
}

OrFault<bool> PlanService::SaveTasks(const std::string& sid, const Changes& changes)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Write();
    const auto dept = DeptOf(caller, changes.planId);
    if (!dept) {
        return ServiceFault{kFaultNoSuchPlan, true};
    }
    if (!HoldsCheckOut(caller, changes.planId)) {
        return ServiceFault{kFaultNotCheckedOut, true};
    }
    // The plan's task ids as they will be after the change, and each task's parent.
    std::set<std::string> ids;
    std::map<std::string, std::string> parents;
    {
        Statement s(store_, "SELECT detail_id, parent_id FROM plan_task WHERE plan_id = ?");
        s.Bind(1, changes.planId);
        while (s.Step()) {
            ids.insert(s.Text(0));
            parents[s.Text(0)] = s.Text(1);
        }
    }
    for (const Task& t : changes.modified)
        if (!ids.count(t.detailId)) return false;
    for (const std::string& id : changes.deletedTasks)
        if (!ids.erase(id)) return false;
    for (const Task& t : changes.added)
        if (t.detailId.empty() || !ids.insert(t.detailId).second) return false;
    for (const auto* list : {&changes.added, &changes.modified})
        for (const Task& t : *list)
            if (!t.parentId.empty() && (t.parentId == t.detailId || !ids.count(t.parentId))) return false;
    // Parents that name each other would make the plan a cycle (a client building the tree from them
    // would loop): every changed task must reach the plan's top by its parents.
    for (const std::string& id : changes.deletedTasks) parents.erase(id);
    for (const auto* list : {&changes.added, &changes.modified})
        for (const Task& t : *list) parents[t.detailId] = t.parentId;
    // A task deleted without the tasks below it would leave them under a task that no longer is.
    for (const auto& [id, parent] : parents)
        if (!parent.empty() && !ids.count(parent)) return false;
    for (const auto* list : {&changes.added, &changes.modified}) {
        for (const Task& t : *list) {
            std::set<std::string> seen{t.detailId};
            for (std::string at = t.parentId; !at.empty();) {
                if (!seen.insert(at).second) return false;
                auto up = parents.find(at);
                at = up == parents.end() ? std::string() : up->second;
            }
        }
    }
    for (const Link& l : changes.links) {
        Statement dim(store_,
                      "SELECT 1 FROM plan_model m JOIN plan_time_dim d ON d.serial_id = m.serial_id "
                      "WHERE m.plan_id = ? AND m.serial_id = ? AND d.time_dim_key = ?");
        dim.Bind(1, changes.planId).Bind(2, l.proxyId).Bind(3, l.timeDimKey);
        if (l.id.empty() || !ids.count(l.detailId) || !dim.Step()) return false;
    }
    return store_.InTransaction([&] {
        for (const std::string& id : changes.deletedTasks) {
            Statement links(store_, "DELETE FROM plan_link WHERE plan_id = ? AND detail_id = ?");
            Statement task(store_, "DELETE FROM plan_task WHERE plan_id = ? AND detail_id = ?");
            if (!links.Bind(1, changes.planId).Bind(2, id).Run() || !task.Bind(1, changes.planId).Bind(2, id).Run())
                return false;
        }
        for (const std::string& id : changes.deletedLinks) {
            Statement s(store_, "DELETE FROM plan_link WHERE plan_id = ? AND link_id = ?");
            if (!s.Bind(1, changes.planId).Bind(2, id).Run()) return false;
        }
        // A changed task keeps its row, so tasks of one order stay in the order they were made.
        for (const Task& t : changes.modified) {
            Statement s(store_,
                        "UPDATE plan_task SET parent_id = ?, item_order = ?, node_type = ?, name = ?, plan_begin = ?, "
                        "plan_end = ?, fact_begin = ?, fact_end = ? WHERE plan_id = ? AND detail_id = ?");
            s.Bind(1, t.parentId).Bind(2, t.order).Bind(3, t.nodeType).Bind(4, t.name);
            BindDates(s, 5, t);
            if (!s.Bind(9, changes.planId).Bind(10, t.detailId).Run()) return false;
        }
        for (const Task& t : changes.added) {
            Statement s(store_,
                        "INSERT INTO plan_task (plan_id, detail_id, parent_id, item_order, node_type, name, "
                        "plan_begin, plan_end, fact_begin, fact_end) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            s.Bind(1, changes.planId)
                .Bind(2, t.detailId)
                .Bind(3, t.parentId)
                .Bind(4, t.order)
                .Bind(5, t.nodeType)
                .Bind(6, t.name);
            BindDates(s, 7, t);
            if (!s.Run()) return false;
        }
        for (const Link& l : changes.links) {
            Statement s(store_,
                        "INSERT INTO plan_link (plan_id, link_id, detail_id, serial_id, time_dim_key) "
                        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (plan_id, link_id) DO UPDATE SET "
                        "detail_id = excluded.detail_id, serial_id = excluded.serial_id, "
                        "time_dim_key = excluded.time_dim_key");
            if (!s.Bind(1, changes.planId)
                     .Bind(2, l.id)
                     .Bind(3, l.detailId)
                     .Bind(4, l.proxyId)
                     .Bind(5, l.timeDimKey)
                     .Run())
                return false;
        }
        Statement touch(store_, "UPDATE plan SET update_user = ?, update_time = ? WHERE id = ?");
        return touch.Bind(1, caller.userName)
            .Bind(2, static_cast<std::int64_t>(std::time(nullptr)))
            .Bind(3, changes.planId)
            .Run();
    });
}

OrFault<std::vector<PlanService::Plan>> PlanService::PlansOf(const std::string& sid, int deptId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT id, name, status, create_user, create_time, update_user, update_time FROM plan "
                "WHERE department_id = ? AND enterprise_id = ? ORDER BY id");
    s.Bind(1, deptId).Bind(2, caller.enterpriseId);
    std::vector<Plan> plans;
    while (s.Step())
        plans.push_back({s.Int(0), caller.enterpriseId, s.Text(1), s.Text(3), s.Text(5), static_cast<int>(s.Int(2)),
                         static_cast<std::time_t>(s.Int(4)), static_cast<std::time_t>(s.Int(6))});
    return plans;
}

OrFault<std::vector<PlanService::Task>> PlanService::TasksOf(const std::string& sid, int planId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Read();
    const auto dept = DeptOf(caller, planId);
    if (!dept) return {};
    Statement s(store_,
                "SELECT detail_id, parent_id, name, item_order, node_type, COALESCE(plan_begin, 0), "
                "COALESCE(plan_end, 0), COALESCE(fact_begin, 0), COALESCE(fact_end, 0) FROM plan_task "
                "WHERE plan_id = ? ORDER BY item_order, id");
    s.Bind(1, planId);
    std::vector<Task> tasks;
    while (s.Step())
        tasks.push_back({s.Text(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3)), static_cast<int>(s.Int(4)),
                         static_cast<int>(*dept), static_cast<std::time_t>(s.Int(5)),
                         static_cast<std::time_t>(s.Int(6)), static_cast<std::time_t>(s.Int(7)),
                         static_cast<std::time_t>(s.Int(8))});
    return tasks;
}

OrFault<std::vector<PlanService::Link>> PlanService::LinksOf(const std::string& sid, int planId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Read();
    if (!DeptOf(caller, planId)) return {};
    Statement s(store_,
                "SELECT link_id, detail_id, time_dim_key, serial_id FROM plan_link WHERE plan_id = ? ORDER BY rowid");
    s.Bind(1, planId);
    std::vector<Link> links;
    while (s.Step()) links.push_back({s.Text(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3)), planId});
    return links;
}

OrFault<std::vector<PlanService::Pair>> PlanService::PairsOfDept(const std::string& sid, int deptId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT m.plan_id, m.serial_id FROM plan_model m JOIN plan p ON p.id = m.plan_id "
                "WHERE p.department_id = ? AND p.enterprise_id = ? ORDER BY m.plan_id, m.serial_id");
    s.Bind(1, deptId).Bind(2, caller.enterpriseId);
    std::vector<Pair> pairs;
    while (s.Step()) pairs.push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1))});
    return pairs;
}

OrFault<std::vector<PlanService::Pair>> PlanService::PairsOfSeries(const std::string& sid,
                                                                   const std::vector<int>& series)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<Pair> pairs;
    for (int id : series) {
        Statement s(store_,
                    "SELECT m.plan_id FROM plan_model m JOIN plan p ON p.id = m.plan_id "
                    "WHERE m.serial_id = ? AND p.enterprise_id = ?");
        s.Bind(1, id).Bind(2, caller.enterpriseId);
        if (s.Step()) pairs.push_back({static_cast<int>(s.Int(0)), id});
    }
    return pairs;
}

OrFault<std::vector<PlanService::Model>> PlanService::ModelsOf(const std::string& sid, int deptId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT u.proxy_id, u.unit_id, i.name, u.code FROM unit_model u JOIN sl_item i ON i.id = u.unit_id "
                "JOIN department d ON d.id = u.department_id WHERE u.department_id = ? AND d.enterprise_id = ? "
                "AND u.code IN ('SLYS', 'SLSG') ORDER BY u.proxy_id");
    s.Bind(1, deptId).Bind(2, caller.enterpriseId);
    std::vector<Model> models;
    while (s.Step()) models.push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)), s.Text(2), s.Text(3)});
    return models;
}

OrFault<std::vector<PlanService::TimeDim>> PlanService::TimeDimsOf(const std::string& sid,
                                                                   const std::vector<int>& series)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<TimeDim> dims;
    for (int id : series) {
        Statement s(store_,
                    "SELECT d.time_dim_key, d.comp_dim_key, d.floor, d.region, d.region_type, d.cal_item_name "
                    "FROM plan_time_dim d JOIN project_serial p ON p.id = d.serial_id "
                    "WHERE d.serial_id = ? AND p.enterprise_id = ? ORDER BY d.rowid");
        s.Bind(1, id).Bind(2, caller.enterpriseId);
        while (s.Step()) dims.push_back({id, s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)});
    }
    return dims;
}

OrFault<std::vector<PlanService::AttrTime>> PlanService::AttrTimes(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPlan, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, "SELECT attr, time_type FROM plan_attr_time ORDER BY rowid");
    std::vector<AttrTime> list;
    while (s.Step()) list.push_back({s.Text(0), static_cast<int>(s.Int(1))});
    return list;
}

}  // namespace platform_server
