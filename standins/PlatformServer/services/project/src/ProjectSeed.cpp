#include "PlatformServer/ProjectSeed.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "PlatformServer/ProjectService.h"

namespace platform_server {

namespace {

// The demo departments besides those of the user seed; projects go round all of them.
struct DemoDepartment {
    const char* enterprise;
    const char* name;
};
const DemoDepartment kMoreDepartments[] = {
    {"1001", "安装部"},
    {"1001", "造价部"},
    {"1001", "设计部"},
};

const char* const kKinds[] = {ProjectService::kKindCivil, ProjectService::kKindInstall, ProjectService::kKindRebar,
                              ProjectService::kKindCost, ProjectService::kKindRevit};
// The word each kind's demo names end with.
const char* const kNameWords[] = {"土建", "安装", "钢筋", "造价", "Revit"};
const char* const kPlaces[] = {"万科城市花园", "滨江国际",   "科技园研发楼", "人民医院门诊楼", "第二实验小学",
                               "会展中心",     "地铁换乘站", "高新区厂房",   "湖畔雅苑",       "体育馆"};
const char* const kUploaders[] = {"张工", "estimator", "admin"};

struct DemoAttr {
    const char* attr;
    const char* name;
    const char* nick;
    int config;
};
const DemoAttr kAttrs[] = {
    {"JSDW", "建设单位", "业主", 1},
    {"SGDW", "施工单位", "", 1},
    {"JLDW", "监理单位", "", 0},
    {"XMDZ", "项目地址", "地址", 0},
};

// Series 6 (the sixth of an enterprise) has been processed: the common half's seed has one of its
// properties being processed again and another held by a user, which the data import shows on a
// series of the quantity tree (a series waiting for its first processing is not in it).
constexpr int kReprocessedSerial = 5;

// 2024-01-01 00:00:00 UTC; the demo's projects were created from then on, seven hours apart.
constexpr std::int64_t kFirstCreateDate = 1704067200;
constexpr std::int64_t kCreateStep = 7 * 3600;
constexpr std::int64_t kUploadDelay = 3600;
// Unit-project ids start above 32 bits: the wire carries them as xsd:long.
constexpr std::int64_t kFirstUnitId = 4294967296LL;

// The creation date of an enterprise's n-th demo file (from 1).
std::int64_t CreateDateOf(std::int64_t n) { return kFirstCreateDate + n * kCreateStep; }

std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A digest-like text and a GUID for the n-th demo file.
std::string DemoMd5(std::int64_t n)
{
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(Mix(n)),
                  static_cast<unsigned long long>(Mix(n + 1000003)));
    return text;
}
std::string DemoGuid(std::int64_t n)
{
    const std::string h = DemoMd5(n * 7 + 1);
    return "{" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20, 12) + "}";
}

std::string DemoProjectName(int serial)
{
    char name[160];
    std::snprintf(name, sizeof name, "%s%d号楼（%s）", kPlaces[(serial / 5) % 10], serial + 1, kNameWords[serial % 5]);
    return name;
}

int DemoVersionCount(int serial) { return serial % 10 == 0 ? 3 : 1; }

// The blocks of five series (one of each kind) go round the departments; the first department (1001's
// 工程部, admin's) takes part in the first ten rounds only and the later blocks go round the others.
// Its desk then lists ten series of each discipline, and the first screen of the desk's grid, which sorts
// by kind (civil works, rebar, installation), shows every discipline.
constexpr int kRoundsOfTheFirstDepartment = 10;

std::int64_t DepartmentOf(int serial, const std::vector<std::int64_t>& depts)
{
    const std::size_t block = serial / 5;
    const std::size_t shared = kRoundsOfTheFirstDepartment * depts.size();
    if (depts.size() < 2 || block < shared) return depts[block % depts.size()];
    return depts[1 + (block - shared) % (depts.size() - 1)];
}

bool HasProjects(Store& store, const char* enterprise)
{
    Statement s(store, "SELECT 1 FROM project_serial p JOIN enterprise e ON e.id = p.enterprise_id WHERE e.code = ?");
    s.Bind(1, std::string(enterprise));
    return s.Step();
}

std::vector<std::int64_t> Departments(Store& store, const char* enterprise)
{
    Statement s(
        store,
        "SELECT d.id FROM department d JOIN enterprise e ON e.id = d.enterprise_id WHERE e.code = ? ORDER BY d.id");
    s.Bind(1, std::string(enterprise));
    std::vector<std::int64_t> ids;
    while (s.Step()) ids.push_back(s.Int(0));
    return ids;
}

// The series of one enterprise: kinds in turn, departments by blocks of five kinds (DepartmentOf), every tenth
// series with three versions, processing states spread over the four states (series 6 processed, see above).
bool SeedEnterprise(Store& store, const char* enterprise, int serials, std::int64_t& fileNo)
{
    Statement e(store, "SELECT id FROM enterprise WHERE code = ?");
    e.Bind(1, std::string(enterprise));
    if (!e.Step()) return true;
    const std::int64_t enterpriseId = e.Int(0);
    const std::vector<std::int64_t> depts = Departments(store, enterprise);
    if (depts.empty()) return true;
    // File numbers keep the enterprises' digests apart; the dates count from the enterprise's own first
    // file, so every enterprise's projects were made in 2024 (1002's, from file 10001 on, lay in 2032).
    const std::int64_t firstFile = fileNo;
    bool ok = true;
    for (int i = 0; i < serials && ok; ++i) {
        const char* kind = kKinds[i % 5];
        const bool cost = std::string(kind) == ProjectService::kKindCost;
        const std::string name = DemoProjectName(i);
        Statement serial(store,
                         "INSERT INTO project_serial (enterprise_id, department_id, name, kind, projattr, classify) "
                         "VALUES (?, ?, ?, ?, ?, ?) RETURNING id");
        ok = serial.Bind(1, enterpriseId)
                 .Bind(2, DepartmentOf(i, depts))
                 .Bind(3, std::string(name))
                 .Bind(4, std::string(kind))
                 .Bind(5, std::string(cost ? "ZJMD" : "SLMD"))
                 .Bind(6, cost ? 2 : 1)
                 .Run();
        const std::int64_t serialId = serial.Int(0);
        const int versions = DemoVersionCount(i);
        for (int v = 0; v < versions && ok; ++v) {
            const std::int64_t n = ++fileNo;
            const std::int64_t created = CreateDateOf(n - firstFile);
            const char* process = ProjectService::kProcessDone;
            if (i % 17 == 3) process = ProjectService::kProcessRunning;
            else if (i % 23 == 5 && i != kReprocessedSerial) process = ProjectService::kProcessWaiting;
            else if (i % 29 == 7) process = ProjectService::kProcessFailed;
            const bool done = std::string(process) == ProjectService::kProcessDone;
            const bool running = std::string(process) == ProjectService::kProcessRunning;
            char area[32];
            std::snprintf(area, sizeof area, "%d.5", static_cast<int>(1000 + (n * 37) % 5000));
            Statement version(
                store,
                "INSERT INTO project (serial_id, name, guid, md5, memo, size, status, process_status, progress, "
                "zj_count, create_date, upload_date, upload_user, area, fq_status, qx_status, etl_type, aggr_type) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
            version.Bind(1, serialId)
                .Bind(2, std::string(name))
                .Bind(3, DemoGuid(n))
                .Bind(4, DemoMd5(n))
                .Bind(5, std::string(v == 0 ? "" : "修改后重新上传"))
                .Bind(6, 1024 * (n % 100 + 1))
                .Bind(7, ProjectService::kStatusUploaded)
                .Bind(8, std::string(process))
                .Bind(9, done      ? 100
                         : running ? 40
                                   : 0);
            if (cost) version.Bind(10, 1 + n % 5);
            else version.BindNull(10);
            version.Bind(11, created).Bind(12, created + kUploadDelay).Bind(13, std::string(kUploaders[n % 3]));
            if (cost) version.BindNull(14);
            else version.Bind(14, std::string(area));
            if (done) version.Bind(15, std::string("已分区")).Bind(16, std::string("已清洗"));
            else version.BindNull(15).BindNull(16);
            if (running) version.Bind(17, 1 + n % 3).Bind(18, 2);
            else version.BindNull(17).BindNull(18);
            ok = version.Run();
            const std::int64_t versionId = version.Int(0);
            for (int u = 1; cost && u <= 2 && ok; ++u) {
                char key[48], file[48], unitArea[32];
                std::snprintf(key, sizeof key, "UP-%lld-%d", static_cast<long long>(versionId), u);
                std::snprintf(file, sizeof file, "model_%lld_%d.hsf", static_cast<long long>(versionId), u);
                std::snprintf(unitArea, sizeof unitArea, "%d.25", static_cast<int>(500 + (n * 13 + u) % 3000));
                Statement unit(
                    store, "INSERT INTO unit_project (id, project_id, unit_key, area, file_3d) VALUES (?, ?, ?, ?, ?)");
                unit.Bind(1, kFirstUnitId + versionId * 10 + u)
                    .Bind(2, versionId)
                    .Bind(3, std::string(key))
                    .Bind(4, std::string(unitArea));
                if (u == 1) unit.Bind(5, std::string(file));
                else unit.BindNull(5);
                ok = unit.Run();
            }
        }
    }
    for (const auto& a : kAttrs) {
        Statement attr(store,
                       "INSERT INTO project_attr (enterprise_id, attr, attr_name, nick_name, attr_config) "
                       "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
        ok = ok && attr.Bind(1, enterpriseId)
                       .Bind(2, std::string(a.attr))
                       .Bind(3, std::string(a.name))
                       .Bind(4, std::string(a.nick))
                       .Bind(5, a.config)
                       .Run();
    }
    return ok;
}

}  // namespace

std::vector<DemoProjectVersion> DemoProjectsOf1001(int serials)
{
    std::vector<DemoProjectVersion> list;
    std::int64_t fileNo = 0;  // enterprise 1001 is seeded first, from file 1
    for (int i = 0; i < serials && i < kDemoSerialsOf1001; ++i)
        for (int v = 0; v < DemoVersionCount(i); ++v) {
            const std::int64_t n = ++fileNo;
            list.push_back({DemoProjectName(i), kKinds[i % 5], DemoGuid(n), DemoMd5(n), CreateDateOf(n)});
        }
    return list;
}

bool SeedDemoProjects(Store& store, std::string& error)
{
    auto lock = store.Write();
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    bool ok = true;
    for (const auto& d : kMoreDepartments) {
        Statement s(store,
                    "INSERT INTO department (enterprise_id, name) SELECT e.id, ? FROM enterprise e WHERE e.code = ? "
                    "AND NOT EXISTS (SELECT 1 FROM department x WHERE x.enterprise_id = e.id AND x.name = ?)");
        ok = ok && s.Bind(1, std::string(d.name)).Bind(2, std::string(d.enterprise)).Bind(3, std::string(d.name)).Run();
    }
    std::int64_t fileNo = 0;
    if (ok && !HasProjects(store, "1001")) ok = SeedEnterprise(store, "1001", kDemoSerialsOf1001, fileNo);
    fileNo = 10000;
    if (ok && !HasProjects(store, "1002")) ok = SeedEnterprise(store, "1002", kDemoSerialsOf1002, fileNo);
    if (!ok || !change.Commit(&error)) {
        if (error.empty()) error = "the demo projects could not be written";
        return false;
    }
    return true;
}

}  // namespace platform_server
