#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PlatformServer/OrganModule.h"
#include "PlatformServer/ProjectService.h"

namespace platform_server {

namespace {

struct DemoOrgan {
    const char* enterprise;
    const char* name;
    const char* parent;  // null for a root
};

const DemoOrgan kOrgans[] = {
    {"1001", "演示建设集团有限公司", nullptr},
    {"1001", "华东分公司", "演示建设集团有限公司"},
    {"1001", "华南分公司", "演示建设集团有限公司"},
    {"1002", "示范工程咨询有限公司", nullptr},
};

struct DemoDept {
    const char* enterprise;
    const char* name;
    const char* organ;
    const char* manager;
    const char* remarks;
    std::int64_t start;  // seconds since 1970 UTC
    std::int64_t end;
};

// 2024-01-01 and 2025-12-31, midnight China Standard Time.
constexpr std::int64_t kStart = 1704038400;
constexpr std::int64_t kEnd = 1767110400;

const DemoDept kDepts[] = {
    {"1001", "工程部", "华东分公司", "王建国", "负责华东区域的工程管理", kStart, kEnd},
    {"1001", "预算部", "华东分公司", "李明", "负责工程预算编制", kStart, kEnd},
    {"1001", "安装部", "华南分公司", "陈志强", "负责机电安装工程", kStart, kEnd},
    {"1001", "造价部", "华南分公司", "刘芳", "负责造价审核", kStart, kEnd},
    {"1001", "设计部", "演示建设集团有限公司", "赵磊", "集团直属设计部门", kStart, kEnd},
    {"1002", "咨询部", "示范工程咨询有限公司", "孙丽", "工程咨询业务", kStart, kEnd},
};

bool HasOrgans(Store& store)
{
    Statement s(store, "SELECT 1 FROM organisation LIMIT 1");
    return s.Step();
}

std::int64_t Insert(Store& store, const char* sql, std::int64_t dept, std::int64_t parent, int type, int sort,
                    const std::string& code, const std::string& name, const std::string& projType, bool& ok)
{
    Statement s(store, sql);
    ok = ok && s.Bind(1, dept)
                   .Bind(2, parent)
                   .Bind(3, std::int64_t{type})
                   .Bind(4, std::int64_t{sort})
                   .Bind(5, code)
                   .Bind(6, name)
                   .Bind(7, projType)
                   .Run();
    return s.Int(0);
}

const char* const kInsertItem =
    "INSERT INTO sl_item (department_id, parent_id, type, sort, code, name, proj_type) VALUES (?, ?, ?, ?, ?, ?, ?) "
    "RETURNING id";

void AddModel(Store& store, std::int64_t dept, std::int64_t unit, std::int64_t proxy, const char* code, bool& ok)
{
    if (!proxy) return;
    Statement s(store, "INSERT INTO unit_model (department_id, unit_id, proxy_id, code) VALUES (?, ?, ?, ?)");
    ok = ok && s.Bind(1, dept).Bind(2, unit).Bind(3, proxy).Bind(4, std::string(code)).Run();
}

// Two bid sections per department; each block of five series (土建, 安装, 钢筋, 造价, Revit) is a
// single item under them in turn, with the units 土建预算 (SLYS the 土建 series, ZJMX the 造价
// series), 钢筋预算 and 安装预算.
bool SeedItems(Store& store, std::int64_t dept)
{
    bool ok = true;
    std::int64_t sections[2];
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        sections[i] = Insert(store, kInsertItem, dept, -1, 1, i + 1, "BD-0" + n, i ? "二标段" : "一标段", "", ok);
    }
    // Only series with a processed version become models, so every model can be opened; a unit
    // left without one is not made.
    Statement series(store,
                     "SELECT s.id, s.kind, EXISTS (SELECT 1 FROM project p WHERE p.serial_id = s.id AND "
                     "p.removed = 0 AND p.process_status = ?) FROM project_serial s WHERE s.department_id = ? "
                     "ORDER BY s.id");
    series.Bind(1, std::string(ProjectService::kProcessDone)).Bind(2, dept);
    std::vector<std::map<std::string, std::int64_t>> blocks;
    for (int i = 0; series.Step(); ++i) {
        if (i % 5 == 0) blocks.emplace_back();
        if (series.Int(2)) blocks.back()[series.Text(1)] = series.Int(0);
    }
    for (size_t b = 0; b < blocks.size() && ok; ++b) {
        auto& kinds = blocks[b];
        const std::string n = std::to_string(b + 1);
        const std::int64_t single = Insert(store, kInsertItem, dept, sections[b % 2], 2, static_cast<int>(b / 2 + 1),
                                           "DX-" + n, n + "号单项工程", "", ok);
        const auto has = [&](const char* kind) { return kinds.count(kind) != 0; };
        if (has(ProjectService::kKindCivil) || has(ProjectService::kKindCost)) {
            const std::int64_t civil =
                Insert(store, kInsertItem, dept, single, 3, 1, "DW-" + n + "-1", "土建预算", "土建预算", ok);
            AddModel(store, dept, civil, kinds[ProjectService::kKindCivil], "SLYS", ok);
            AddModel(store, dept, civil, kinds[ProjectService::kKindCost], "ZJMX", ok);
        }
        if (has(ProjectService::kKindRebar)) {
            const std::int64_t rebar =
                Insert(store, kInsertItem, dept, single, 3, 2, "DW-" + n + "-2", "钢筋预算", "钢筋预算", ok);
            AddModel(store, dept, rebar, kinds[ProjectService::kKindRebar], "SLYS", ok);
        }
        if (has(ProjectService::kKindInstall)) {
            const std::int64_t install =
                Insert(store, kInsertItem, dept, single, 3, 3, "DW-" + n + "-3", "安装预算", "安装预算", ok);
            AddModel(store, dept, install, kinds[ProjectService::kKindInstall], "SLYS", ok);
        }
    }
    return ok;
}

bool SeedAll(Store& store)
{
    bool ok = true;
    for (const DemoOrgan& o : kOrgans) {
        Statement s(store,
                    "INSERT INTO organisation (enterprise_id, name, parent_id) "
                    "SELECT e.id, ?, COALESCE((SELECT p.id FROM organisation p WHERE p.enterprise_id = e.id "
                    "AND p.name = ?), 0) FROM enterprise e WHERE e.code = ?");
        ok = ok && s.Bind(1, std::string(o.name))
                       .Bind(2, std::string(o.parent ? o.parent : ""))
                       .Bind(3, std::string(o.enterprise))
                       .Run();
    }
    for (const DemoDept& d : kDepts) {
        Statement add(store,
                      "INSERT INTO department (enterprise_id, name) SELECT e.id, ? FROM enterprise e WHERE e.code = ? "
                      "AND NOT EXISTS (SELECT 1 FROM department x WHERE x.enterprise_id = e.id AND x.name = ?)");
        ok = ok &&
             add.Bind(1, std::string(d.name)).Bind(2, std::string(d.enterprise)).Bind(3, std::string(d.name)).Run();
        Statement s(store,
                    "UPDATE department SET organisation_id = (SELECT o.id FROM organisation o WHERE "
                    "o.enterprise_id = department.enterprise_id AND o.name = ?), manager = ?, remarks = ?, "
                    "start_date = ?, end_date = ?, local = 1 WHERE name = ? AND enterprise_id = "
                    "(SELECT id FROM enterprise WHERE code = ?)");
        ok = ok && s.Bind(1, std::string(d.organ))
                       .Bind(2, std::string(d.manager))
                       .Bind(3, std::string(d.remarks))
                       .Bind(4, d.start)
                       .Bind(5, d.end)
                       .Bind(6, std::string(d.name))
                       .Bind(7, std::string(d.enterprise))
                       .Run();
    }
    std::vector<std::int64_t> depts;
    {
        Statement s(store, "SELECT id FROM department ORDER BY id");
        while (s.Step()) depts.push_back(s.Int(0));
    }
    for (std::int64_t dept : depts)
        if (ok) ok = SeedItems(store, dept);
    return ok;
}

}  // namespace

bool SeedDemoOrgans(Store& store, std::string& error)
{
    auto lock = store.Write();
    if (HasOrgans(store)) return true;
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    if (!SeedAll(store) || !change.Commit(&error)) {
        if (error.empty()) error = "the demo organisations could not be written";
        return false;
    }
    return true;
}

}  // namespace platform_server
