#include "PlatformServer/PlanModule.h"

#include <cstdio>

#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/PlanService.h"

namespace platform_server {

std::shared_ptr<void> StartPlanSoapService(const ServiceContext& context);

namespace {

constexpr int kPlanSchemaVersion = 70;

// Plans of a department over project series (plan_model; a series is in one plan at most), the
// task tree of each plan (ids are the client's texts; dates seconds since 1970, NULL for none),
// the links of tasks to the series' time dimensions, the check-out of each plan (the session that
// took it), and the time dimensions and attribute time types the plan client lists.
const char* const kPlanSchemaStep = R"sql(
    CREATE TABLE plan (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        department_id INTEGER NOT NULL REFERENCES department(id) ON DELETE CASCADE,
        name          TEXT NOT NULL,
        status        INTEGER NOT NULL DEFAULT 0,
        create_user   TEXT NOT NULL,
        create_time   INTEGER NOT NULL,
        update_user   TEXT NOT NULL,
        update_time   INTEGER NOT NULL,
        UNIQUE (department_id, name)
    );
    CREATE TABLE plan_model (
        plan_id   INTEGER NOT NULL REFERENCES plan(id) ON DELETE CASCADE,
        serial_id INTEGER NOT NULL UNIQUE REFERENCES project_serial(id) ON DELETE CASCADE,
        PRIMARY KEY (plan_id, serial_id)
    );
    CREATE TABLE plan_task (
        id         INTEGER PRIMARY KEY,
        plan_id    INTEGER NOT NULL REFERENCES plan(id) ON DELETE CASCADE,
        detail_id  TEXT NOT NULL,
        parent_id  TEXT NOT NULL DEFAULT '',
        item_order INTEGER NOT NULL DEFAULT 0,
        node_type  INTEGER NOT NULL DEFAULT 0,
        name       TEXT NOT NULL DEFAULT '',
        plan_begin INTEGER,
        plan_end   INTEGER,
        fact_begin INTEGER,
        fact_end   INTEGER,
        UNIQUE (plan_id, detail_id)
    );
    CREATE TABLE plan_link (
        plan_id      INTEGER NOT NULL REFERENCES plan(id) ON DELETE CASCADE,
        link_id      TEXT NOT NULL,
        detail_id    TEXT NOT NULL,
        serial_id    INTEGER NOT NULL,
        time_dim_key TEXT NOT NULL,
        PRIMARY KEY (plan_id, link_id)
    );
    CREATE TABLE plan_checkout (
        plan_id    INTEGER PRIMARY KEY REFERENCES plan(id) ON DELETE CASCADE,
        user_id    INTEGER NOT NULL,
        user_name  TEXT NOT NULL,
        session_id TEXT NOT NULL,
        time       INTEGER NOT NULL
    );
    CREATE TABLE plan_time_dim (
        serial_id     INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        time_dim_key  TEXT NOT NULL,
        comp_dim_key  TEXT NOT NULL,
        floor         TEXT NOT NULL DEFAULT '',
        region        TEXT NOT NULL DEFAULT '',
        region_type   TEXT NOT NULL DEFAULT '',
        cal_item_name TEXT NOT NULL DEFAULT '',
        PRIMARY KEY (serial_id, time_dim_key)
    );
    CREATE TABLE plan_attr_time (
        attr      TEXT PRIMARY KEY,
        time_type INTEGER NOT NULL
    );
)sql";

// The role 施工员 with the user builder in 工程部; the attribute time types; time dimensions of
// series 1 (土建), 2 (安装) and 3 (钢筋) per floor with kinds and items of the sort tables.
const char* const kDemoRows = R"sql(
    INSERT INTO role (enterprise_id, name, rights, may_admin_users)
    SELECT id, '施工员', '01001002;01004001;01008001', 0 FROM enterprise WHERE code = '1001' ON CONFLICT DO NOTHING;
    INSERT INTO plan_attr_time (attr, time_type) VALUES ('CB', 1), ('ZB', 2), ('JS', 3) ON CONFLICT DO NOTHING;
    INSERT INTO plan_time_dim (serial_id, time_dim_key, comp_dim_key, floor, region, region_type, cal_item_name)
    SELECT s.id, s.id || '&' || f.floor || '&' || k.comp || '&' || k.item, k.comp, f.floor, '一段', '施工段', k.item
    FROM project_serial s
    CROSS JOIN (SELECT '1' AS floor UNION ALL SELECT '2' UNION ALL SELECT '3') f
    JOIN (SELECT '土建预算' AS kind, '砼外墙' AS comp, '实体' AS item, 1 AS n UNION ALL SELECT '土建预算', '砼柱', '实体', 2
          UNION ALL SELECT '土建预算', '框架梁', '实体模板', 3 UNION ALL SELECT '土建预算', '现浇板', '实体', 4
          UNION ALL SELECT '钢筋预算', '剪力墙', '钢筋重量', 5 UNION ALL SELECT '钢筋预算', '框架柱', '钢筋重量', 6
          UNION ALL SELECT '钢筋预算', '框架梁', '钢筋重量', 7
          UNION ALL SELECT '安装预算', '给水管@管道@给排水', '管长', 8 UNION ALL SELECT '安装预算', '配电箱@配电箱柜@电气', '构件数量', 9
    ) k ON k.kind = s.kind
    WHERE s.id IN (1, 2, 3) ORDER BY s.id, f.floor, k.n ON CONFLICT DO NOTHING;
)sql";

struct DemoTask {
    const char* id;
    const char* parent;
    const char* name;
    int level;              // 1 stage, 2 floor, 3 work
    const char* planBegin;  // local dates
    const char* planEnd;
    const char* factBegin;  // null: not started
    const char* factEnd;
};

const DemoTask kTasks[] = {
    {"A", "", "基础工程", 1, "2024-03-01", "2024-04-30", "2024-03-01", "2024-05-06"},
    {"A1", "A", "土方开挖", 2, "2024-03-01", "2024-03-15", "2024-03-01", "2024-03-18"},
    {"A2", "A", "基础垫层", 2, "2024-03-16", "2024-03-25", "2024-03-16", "2024-03-23"},  // finished two days early
    {"A3", "A", "基础钢筋", 2, "2024-03-26", "2024-04-10", "2024-03-29", "2024-04-15"},
    {"A4", "A", "基础混凝土", 2, "2024-04-11", "2024-04-30", "2024-04-16", "2024-05-06"},
    {"B", "", "主体结构", 1, "2024-05-01", "2024-08-31", "2024-05-08", nullptr},
    {"B1", "B", "一层", 2, "2024-05-01", "2024-06-10", "2024-05-08", "2024-06-15"},
    {"B11", "B1", "一层柱墙钢筋", 3, "2024-05-01", "2024-05-12", "2024-05-08", "2024-05-18"},
    {"B12", "B1", "一层模板", 3, "2024-05-13", "2024-05-28", "2024-05-19", "2024-06-02"},
    {"B13", "B1", "一层混凝土", 3, "2024-05-29", "2024-06-10", "2024-06-03", "2024-06-15"},
    {"B2", "B", "二层", 2, "2024-06-11", "2024-07-20", "2024-06-16", nullptr},
    {"B21", "B2", "二层柱墙钢筋", 3, "2024-06-11", "2024-06-22", "2024-06-16", "2024-06-27"},
    {"B22", "B2", "二层模板", 3, "2024-06-23", "2024-07-08", "2024-06-28", nullptr},
    {"B23", "B2", "二层混凝土", 3, "2024-07-09", "2024-07-20", nullptr, nullptr},
    {"B3", "B", "三层", 2, "2024-07-21", "2024-08-31", nullptr, nullptr},
    {"B31", "B3", "三层柱墙钢筋", 3, "2024-07-21", "2024-08-01", nullptr, nullptr},
    {"B32", "B3", "三层模板", 3, "2024-08-02", "2024-08-18", nullptr, nullptr},
    {"B33", "B3", "三层混凝土", 3, "2024-08-19", "2024-08-31", nullptr, nullptr},
    {"C", "", "屋面工程", 1, nullptr, nullptr, nullptr, nullptr},
    {"C1", "C", "屋面防水", 2, nullptr, nullptr, nullptr, nullptr},
};

struct DemoLink {
    const char* id;
    const char* task;
    int series;
    const char* key;
};
const DemoLink kLinks[] = {
    {"L1", "B11", 3, "3&1&剪力墙&钢筋重量"}, {"L2", "B12", 1, "1&1&框架梁&实体模板"},
    {"L3", "B13", 1, "1&1&砼外墙&实体"},     {"L4", "B13", 1, "1&1&砼柱&实体"},
    {"L5", "B21", 3, "3&2&框架柱&钢筋重量"}, {"L6", "B23", 1, "1&2&现浇板&实体"},
};

std::int64_t LocalDate(const char* text)
{
    if (!text) return 0;
    std::tm local{};
    std::sscanf(text, "%d-%d-%d", &local.tm_year, &local.tm_mon, &local.tm_mday);
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

void BindDate(Statement& s, int index, const char* text)
{
    if (text) s.Bind(index, LocalDate(text));
    else s.BindNull(index);
}

std::int64_t DeptId(Store& store, const char* name)
{
    Statement s(store,
                "SELECT d.id FROM department d JOIN enterprise e ON e.id = d.enterprise_id "
                "WHERE e.code = '1001' AND d.name = ?");
    s.Bind(1, std::string(name));
    return s.Step() ? s.Int(0) : 0;
}

// A plan of `dept` over `series` with its tasks and links, made by admin and checked out to nobody.
bool AddDemoPlan(Store& store, std::int64_t dept, const char* name, std::vector<int> series, bool withTasks)
{
    const std::int64_t made = LocalDate("2024-02-20");
    Statement plan(
        store,
        "INSERT INTO plan (enterprise_id, department_id, name, create_user, create_time, update_user, "
        "update_time) SELECT enterprise_id, id, ?, 'admin', ?, 'admin', ? FROM department WHERE id = ? RETURNING id");
    if (!plan.Bind(1, std::string(name)).Bind(2, made).Bind(3, made).Bind(4, dept).Run()) return false;
    const std::int64_t planId = plan.Int(0);
    bool ok = true;
    for (int id : series) {
        Statement m(store,
                    "INSERT INTO plan_model (plan_id, serial_id) SELECT ?, id FROM project_serial WHERE id = ? "
                    "AND department_id = ?");
        ok = ok && m.Bind(1, planId).Bind(2, id).Bind(3, dept).Run();
    }
    if (!withTasks) return ok;
    int order = 0;
    // The node type is what the timing plan reads: 1 a summary task (one with tasks below it), 0 a task.
    auto isSummary = [](const DemoTask& t) {
        for (const DemoTask& other : kTasks)
            if (std::string(other.parent) == t.id) return true;
        return false;
    };
    for (const DemoTask& t : kTasks) {
        Statement s(store,
                    "INSERT INTO plan_task (plan_id, detail_id, parent_id, item_order, node_type, name, plan_begin, "
                    "plan_end, fact_begin, fact_end) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        s.Bind(1, planId)
            .Bind(2, std::string(t.id))
            .Bind(3, std::string(t.parent))
            .Bind(4, ++order)
            .Bind(5, isSummary(t) ? 1 : 0)
            .Bind(6, std::string(t.name));
        BindDate(s, 7, t.planBegin);
        BindDate(s, 8, t.planEnd);
        BindDate(s, 9, t.factBegin);
        BindDate(s, 10, t.factEnd);
        ok = ok && s.Run();
    }
    for (const DemoLink& l : kLinks) {
        Statement s(
            store,
            "INSERT INTO plan_link (plan_id, link_id, detail_id, serial_id, time_dim_key) "
            "SELECT ?, ?, ?, serial_id, time_dim_key FROM plan_time_dim WHERE serial_id = ? AND time_dim_key = ?");
        ok = ok && s.Bind(1, planId)
                       .Bind(2, std::string(l.id))
                       .Bind(3, std::string(l.task))
                       .Bind(4, l.series)
                       .Bind(5, std::string(l.key))
                       .Run();
    }
    return ok;
}

bool SeedAll(Store& store)
{
    if (!store.Exec(kDemoRows)) return false;
    bool ok = true;
    Statement exists(store, "SELECT 1 FROM users WHERE name = 'builder'");
    if (!exists.Step()) {
        Statement u(store, "INSERT INTO users (name, password_hash, remarks) VALUES ('builder', ?, '施工员')");
        Statement m(store,
                    "INSERT INTO membership (user_id, enterprise_id, role_id) SELECT u.id, e.id, r.id "
                    "FROM users u, enterprise e JOIN role r ON r.enterprise_id = e.id AND r.name = '施工员' "
                    "WHERE u.name = 'builder' AND e.code = '1001' ON CONFLICT DO NOTHING");
        Statement d(store,
                    "INSERT INTO user_department (user_id, department_id) SELECT u.id, ? FROM users u "
                    "WHERE u.name = 'builder' ON CONFLICT DO NOTHING");
        ok = u.Bind(1, PasswordHash::Make(PasswordHash::WireDigest("builder123"))).Run() && m.Run() &&
             d.Bind(1, DeptId(store, "工程部")).Run();
    }
    Statement planned(store, "SELECT 1 FROM plan LIMIT 1");
    if (ok && !planned.Step()) {
        const std::int64_t works = DeptId(store, "工程部"), install = DeptId(store, "安装部");
        ok = works && install && AddDemoPlan(store, works, "1号楼主体结构进度计划", {1, 3}, true) &&
             AddDemoPlan(store, install, "机电安装进度计划", {}, false);
        for (std::int64_t dept : {works, install}) {
            Statement units(store,
                            "UPDATE unit_model SET has_plan = CASE WHEN EXISTS (SELECT 1 FROM plan_model m WHERE "
                            "m.serial_id = unit_model.proxy_id) THEN 1 ELSE 0 END WHERE department_id = ?");
            Statement mark(
                store,
                "UPDATE department SET has_plan = CASE WHEN EXISTS (SELECT 1 FROM plan_model m JOIN plan p ON "
                "p.id = m.plan_id WHERE p.department_id = department.id) THEN 1 ELSE 0 END WHERE id = ?");
            ok = ok && units.Bind(1, dept).Run() && mark.Bind(1, dept).Run();
        }
    }
    return ok;
}

bool SeedDemoPlans(Store& store, std::string& error)
{
    auto lock = store.Write();
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    if (!SeedAll(store) || !change.Commit(&error)) {
        if (error.empty()) error = "the demo plans could not be written";
        return false;
    }
    return true;
}

}  // namespace

const ServiceModule& PlanModule()
{
    static const ServiceModule module{
        "plan", {{kPlanSchemaVersion, kPlanSchemaStep}}, SeedDemoPlans, StartPlanSoapService};
    return module;
}

}  // namespace platform_server
