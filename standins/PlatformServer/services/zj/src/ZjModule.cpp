/*
 * Declares the cost-estimate module: its tables, its demo data and the function that starts its
 * service. SeedDemoZj picks the unit projects that have no data yet, SeedUnit writes the rows of
 * one of them from the constant tables below, and SeedItem writes a single bill or norm item with
 * its fees. All of it runs in one transaction, so a unit project is either filled completely or
 * left for a later run. The constant tables are templates: one version gets them as written, the
 * others with changed codes, names, libraries and quantities.
 */
#include "PlatformServer/ZjModule.h"

#include <string>
#include <vector>

#include "PlatformServer/ZjService.h"
#include "os/NumberFormat.h"

namespace platform_server {

// Builds the logic and routes its path (with the operations of the skeleton).
std::shared_ptr<void> StartZjService(const ServiceContext& context);

namespace {

constexpr int kZjSchemaVersion = 50;

// The data of a cost unit project: its name, model types (1 rebar, 2 installation, 3 civil), the
// level rows of each model, the installation floors and systems, its bill (QD) and norm (DE)
// items, and its resource items. Item prices are per unit; the six fees per unit add up to the
// price. Time points are "YYYY-MM-DD".
const char* const kZjSchemaStep = R"sql(
    CREATE TABLE zj_unit (
        unit_id INTEGER PRIMARY KEY REFERENCES unit_project(id) ON DELETE CASCADE,
        name    TEXT NOT NULL
    );
    CREATE TABLE zj_model_type (
        unit_id    INTEGER NOT NULL REFERENCES unit_project(id) ON DELETE CASCADE,
        model_type INTEGER NOT NULL,
        PRIMARY KEY (unit_id, model_type)
    );
    CREATE TABLE zj_level (
        unit_id    INTEGER NOT NULL REFERENCES unit_project(id) ON DELETE CASCADE,
        model_type INTEGER NOT NULL,
        seq        INTEGER NOT NULL,
        lv1 TEXT NOT NULL, lv2 TEXT NOT NULL, lv3 TEXT NOT NULL,
        PRIMARY KEY (unit_id, model_type, seq)
    );
    CREATE TABLE zj_floor (
        unit_id INTEGER NOT NULL REFERENCES unit_project(id) ON DELETE CASCADE,
        seq     INTEGER NOT NULL,
        name    TEXT NOT NULL,
        PRIMARY KEY (unit_id, seq)
    );
    CREATE TABLE zj_system (
        unit_id INTEGER NOT NULL REFERENCES unit_project(id) ON DELETE CASCADE,
        id      INTEGER NOT NULL,
        lv1 TEXT NOT NULL, lv2 TEXT NOT NULL, lv3 TEXT NOT NULL,
        PRIMARY KEY (unit_id, id)
    );
    CREATE TABLE zj_item (
        id             INTEGER PRIMARY KEY,
        unit_id        INTEGER NOT NULL REFERENCES unit_project(id) ON DELETE CASCADE,
        kind           TEXT NOT NULL,             -- QD or DE
        lib_name       TEXT NOT NULL,
        lib_type       TEXT NOT NULL,
        chapter_label  TEXT NOT NULL,
        chapter        TEXT NOT NULL,
        section_label  TEXT NOT NULL,
        section        TEXT NOT NULL,
        code           TEXT NOT NULL,
        name           TEXT NOT NULL,
        characteristic TEXT NOT NULL,
        unit           TEXT NOT NULL,
        level_label    TEXT NOT NULL,             -- level names joined by "φ"
        time_pt        TEXT NOT NULL,
        quantity       REAL NOT NULL,
        unit_price     REAL NOT NULL,
        rgf REAL NOT NULL, clf REAL NOT NULL, jxf REAL NOT NULL, glf REAL NOT NULL, lr REAL NOT NULL, sj REAL NOT NULL
    );
    CREATE INDEX zj_item_by_unit ON zj_item(unit_id, kind);
    CREATE INDEX zj_item_by_lib ON zj_item(kind, lib_name);
    CREATE TABLE zj_resource (
        id         INTEGER PRIMARY KEY,
        unit_id    INTEGER NOT NULL REFERENCES unit_project(id) ON DELETE CASCADE,
        res_type   TEXT NOT NULL,                 -- 人工, 材料 or 机械
        code       TEXT NOT NULL,
        name       TEXT NOT NULL,
        spec       TEXT NOT NULL,
        unit       TEXT NOT NULL,
        quantity   REAL NOT NULL,
        unit_price REAL NOT NULL
    );
    CREATE INDEX zj_resource_by_unit ON zj_resource(unit_id);
)sql";

// ---- demo data ----

// The version seeded by hand: its unit projects' names and items are those of a real estimate.
constexpr std::int64_t kHandVersion = 11;
// The first pair of library names goes to the hand-written version and the demo pair to the
// generated ones; within a pair the item's kind decides.
const char* const kBillLib = "全国清单计价规范2013";
const char* const kNormLib = "全国消耗量定额2015";
const char* const kDemoBillLib = "演示清单库";
const char* const kDemoNormLib = "演示定额库";
const char* const kBillType = "清单";
const char* const kNormType = "定额";

// One template row of zj_item. `unit` selects the unit project, while the unit of measurement is
// in `measure`; `level` is already joined with "φ", as level_label holds it, and `price` is for
// one unit of measurement.
struct DemoItem {
    int unit;  // 1 or 2: the version's first or second unit project
    const char* kind;
    const char* chapterLabel;
    const char* chapter;
    const char* sectionLabel;
    const char* section;
    const char* code;
    const char* name;
    const char* characteristic;
    const char* measure;
    const char* level;
    const char* timePt;
    double quantity;
    double price;
};

// The order matters for generated names, which are numbered along this table. The two "5-11" rows
// share library and code but differ in level and date, which gives sums over a code something to
// add: 4.23 + 2 = 6.23.
const DemoItem kHandItems[] = {
    {1, "QD", "0101", "土石方工程", "010101", "土方工程", "010101001", "平整场地", "土壤类别:三类土", "m2", "1层φ土方",
     "2024-03-15", 1200, 4.5},
    {1, "QD", "0104", "砌筑工程", "010401", "砖砌体", "010401003", "实心砖墙", "MU10页岩砖 M5混合砂浆", "m3",
     "1层φ砌体", "2024-04-10", 85.6, 520},
    {1, "QD", "0105", "混凝土及钢筋混凝土工程", "010502", "现浇混凝土柱", "010502001", "矩形柱", "C30商品混凝土", "m3",
     "1层φ混凝土", "2024-05-20", 42.3, 610},
    {1, "QD", "0105", "混凝土及钢筋混凝土工程", "010505", "现浇混凝土板", "010505001", "有梁板", "C30商品混凝土", "m3",
     "2层φ混凝土", "2024-06-18", 96.8, 590},
    {2, "QD", "0310", "给排水、采暖、燃气工程", "031001", "给排水、采暖、燃气管道", "031001006", "塑料给水管",
     "PPR DN25 热熔连接", "m", "首层φ给排水", "2024-07-05", 320, 38},
    {2, "QD", "0304", "电气设备安装工程", "030411", "配管、配线", "030411001", "电气配管", "JDG20 暗敷", "m",
     "首层φ电气", "2024-07-12", 850, 15.6},
    {1, "DE", "1", "土石方工程", "1.1", "人工土石方", "1-1", "人工平整场地", "", "100m2", "1层φ土方", "2024-03-15", 12,
     280},
    {1, "DE", "4", "砌筑工程", "4.1", "砖砌体", "4-1", "砖基础", "", "10m3", "1层φ砌体", "2024-04-10", 8.56, 4100},
    {1, "DE", "5", "混凝土及钢筋混凝土工程", "5.1", "现浇混凝土", "5-11", "现浇混凝土矩形柱", "", "10m3", "1层φ混凝土",
     "2024-05-20", 4.23, 5200},
    {1, "DE", "5", "混凝土及钢筋混凝土工程", "5.1", "现浇混凝土", "5-11", "现浇混凝土矩形柱", "", "10m3", "2层φ混凝土",
     "2024-06-18", 2, 5200},
    {2, "DE", "10", "给排水、采暖、燃气工程", "10.1", "管道安装", "10-1", "给水塑料管安装", "", "10m", "首层φ给排水",
     "2024-07-05", 32, 160},
};

struct DemoResource {
    int unit;
    const char* type;
    const char* code;
    const char* name;
    const char* spec;
    const char* measure;
    double quantity;
    double price;
};
// R0001 stands in both unit projects at the same price, with quantities 320 and 120, so one
// resource has figures from two projects.
const DemoResource kResources[] = {
    {1, "人工", "R0001", "综合工日", "", "工日", 320, 120},
    {1, "材料", "C0101", "商品混凝土", "C30", "m3", 145, 480},
    {1, "材料", "C0201", "螺纹钢", "HRB400 Φ20", "t", 18.5, 4200},
    {1, "机械", "J0301", "塔式起重机", "QTZ80", "台班", 36, 950},
    {2, "人工", "R0001", "综合工日", "", "工日", 120, 120},
    {2, "材料", "C0501", "PPR给水管", "DN25", "m", 330, 12},
};

// Serves two tables: in kLevels `model` is a model type, in kSystems it is the system's id.
struct DemoLevel {
    int unit;
    int model;
    const char* lv1;
    const char* lv2;
    const char* lv3;
};
const DemoLevel kLevels[] = {
    {1, ZjService::kModelRebar, "1层", "柱", "KZ1"},
    {1, ZjService::kModelRebar, "1层", "梁", "KL1"},
    {1, ZjService::kModelRebar, "2层", "板", "LB1"},
    {1, ZjService::kModelCivil, "1层", "墙", "砖墙"},
    {1, ZjService::kModelCivil, "1层", "柱", "矩形柱"},
    {2, ZjService::kModelInstall, "给排水", "管道", "PPR给水管"},
    {2, ZjService::kModelInstall, "电气", "配管", "JDG管"},
};
// SeedUnit's floor loop counts to 3 by itself, so a change in the number of names here needs one
// there too.
const char* const kFloors[] = {"首层", "2层", "屋面"};
// The second value becomes zj_system.id and must differ within a unit project, since (unit_id, id)
// is the primary key.
const DemoLevel kSystems[] = {
    {2, 1, "给排水", "给水系统", "冷水"},
    {2, 2, "电气", "照明系统", "普通照明"},
};

// The fee shares of a price: labour, material, machine, management, profit; tax takes the rest.
const double kFeeShares[] = {0.25, 0.45, 0.10, 0.08, 0.05};

// Doubles are bound as text in this one format, although the columns they go to are declared REAL.
std::string Num(double value) { return os::FormatWireDouble(value); }

// Code, name and quantity come as arguments because generated versions change them; everything
// else is taken from the template row. The bind positions follow the column list of the INSERT, so
// the two have to be changed together.
bool SeedItem(Store& store, std::int64_t unitId, const DemoItem& item, const char* billLib, const char* normLib,
              const std::string& code, const std::string& name, double quantity)
{
    // Compared as strings, since comparing the two char pointers would test addresses. Any kind
    // other than "QD" is treated as a norm item.
    const bool bill = std::string(item.kind) == ZjService::kKindBill;
    Statement s(store,
                "INSERT INTO zj_item (unit_id, kind, lib_name, lib_type, chapter_label, chapter, section_label, "
                "section, code, name, characteristic, unit, level_label, time_pt, quantity, unit_price, rgf, clf, "
                "jxf, glf, lr, sj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, unitId)
        .Bind(2, std::string(item.kind))
        .Bind(3, std::string(bill ? billLib : normLib))
        .Bind(4, std::string(bill ? kBillType : kNormType))
        .Bind(5, std::string(item.chapterLabel))
        .Bind(6, std::string(item.chapter))
        .Bind(7, std::string(item.sectionLabel))
        .Bind(8, std::string(item.section))
        .Bind(9, code)
        .Bind(10, name)
        .Bind(11, std::string(item.characteristic))
        .Bind(12, std::string(item.measure))
        .Bind(13, std::string(item.level))
        .Bind(14, std::string(item.timePt))
        .Bind(15, Num(quantity))
        .Bind(16, Num(item.price));
    // The five shares add up to 0.93 and the tax is what is left, so the six fees make up the
    // price without a separate tax rate. A price of 520 gives 130, 234, 52, 41.6 and 26, leaving
    // 36.4.
    double rest = item.price;
    for (int i = 0; i < 5; ++i) {
        const double fee = item.price * kFeeShares[i];
        rest -= fee;
        // Positions 17 to 21 are rgf, clf, jxf, glf and lr, in the order of kFeeShares; sj follows
        // at 22.
        s.Bind(17 + i, Num(fee));
    }
    s.Bind(22, Num(rest));
    return s.Run();
}

// One unit project's data; `hand` gives the hand-written items, else generated ones in the demo
// libraries, their quantities varied by version.
bool SeedUnit(Store& store, std::int64_t version, std::int64_t unitId, int u, bool hand)
{
    bool ok = true;
    const char* unitName = u == 1 ? "1号楼土建工程" : "1号楼安装工程";
    Statement name(store, "INSERT INTO zj_unit (unit_id, name) VALUES (?, ?)");
    // This row is also the mark that a unit project has its data: SeedDemoZj skips those that have
    // one. It therefore has to be committed together with the rows below, or a half-filled project
    // would never be completed.
    ok = name.Bind(1, unitId).Bind(2, hand ? std::string(unitName) : "单位工程" + std::to_string(u)).Run();
    // Has to agree with the model types that kLevels uses for the same unit, or level rows would
    // exist for a model that is not listed.
    const std::vector<int> models = u == 1 ? std::vector<int>{ZjService::kModelRebar, ZjService::kModelCivil}
                                           : std::vector<int>{ZjService::kModelInstall};
    for (int m : models) {
        Statement s(store, "INSERT INTO zj_model_type (unit_id, model_type) VALUES (?, ?)");
        ok = ok && s.Bind(1, unitId).Bind(2, m).Run();
    }
    // Counts through all models of the unit project, not anew for each: the first one has 1 to 3
    // for rebar and 4 and 5 for civil. The key includes the model type, so a model need not start
    // at 1.
    int seq = 0;
    for (const DemoLevel& l : kLevels) {
        if (l.unit != u) continue;
        Statement s(store, "INSERT INTO zj_level (unit_id, model_type, seq, lv1, lv2, lv3) VALUES (?, ?, ?, ?, ?, ?)");
        ok = ok && s.Bind(1, unitId)
                       .Bind(2, l.model)
                       .Bind(3, ++seq)
                       .Bind(4, std::string(l.lv1))
                       .Bind(5, std::string(l.lv2))
                       .Bind(6, std::string(l.lv3))
                       .Run();
    }
    // Only the second unit project, the installation one, has floors; for the first the condition
    // fails at once.
    for (int f = 0; u == 2 && f < 3; ++f) {
        Statement s(store, "INSERT INTO zj_floor (unit_id, seq, name) VALUES (?, ?, ?)");
        ok = ok && s.Bind(1, unitId).Bind(2, f + 1).Bind(3, std::string(kFloors[f])).Run();
    }
    for (const DemoLevel& sys : kSystems) {
        if (sys.unit != u) continue;
        Statement s(store, "INSERT INTO zj_system (unit_id, id, lv1, lv2, lv3) VALUES (?, ?, ?, ?, ?)");
        ok = ok && s.Bind(1, unitId)
                       .Bind(2, sys.model)
                       .Bind(3, std::string(sys.lv1))
                       .Bind(4, std::string(sys.lv2))
                       .Bind(5, std::string(sys.lv3))
                       .Run();
    }
    // Numbers the items of this unit project across both kinds. In the first one the bill items
    // take 1 to 4 and the norm items go on with 5 to 8.
    int n = 0;
    for (const DemoItem& item : kHandItems) {
        if (item.unit != u || !ok) continue;
        ++n;
        // Generated items get a "D" before the code and a quantity raised by version % 7: version
        // 12 adds 5, making 1200 into 1205, while version 14 adds nothing.
        if (hand) ok = SeedItem(store, unitId, item, kBillLib, kNormLib, item.code, item.name, item.quantity);
        else
            ok = SeedItem(store, unitId, item, kDemoBillLib, kDemoNormLib, std::string("D") + item.code,
                          std::string(item.kind) + "演示项目" + std::to_string(n), item.quantity + version % 7);
    }
    for (const DemoResource& r : kResources) {
        if (r.unit != u || !ok) continue;
        Statement s(store,
                    "INSERT INTO zj_resource (unit_id, res_type, code, name, spec, unit, quantity, unit_price) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // A plain assignment is enough here, because the check at the top of the loop skips every
        // row once `ok` is false.
        ok = s.Bind(1, unitId)
                 .Bind(2, std::string(r.type))
                 .Bind(3, std::string(r.code))
                 .Bind(4, std::string(r.name))
                 .Bind(5, std::string(r.spec))
                 .Bind(6, std::string(r.measure))
                 .Bind(7, Num(hand ? r.quantity : r.quantity + version % 7))
                 .Bind(8, Num(r.price))
                 .Run();
    }
    return ok;
}

// Every processed cost version of 1001 that has no data yet: version 11 by hand, the others
// generated.
bool SeedDemoZj(Store& store, std::string& error)
{
    // Declared before the transaction and so destroyed after it: write access lasts until the
    // transaction has ended, on every way out.
    auto use = store.Write();
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    // The NOT EXISTS part makes seeding repeatable: a second run finds only unit projects added or
    // processed since, and does not touch data already there.
    Statement units(store,
                    "SELECT p.id, u.id, u.unit_key FROM unit_project u JOIN project p ON p.id = u.project_id "
                    "JOIN project_serial s ON s.id = p.serial_id JOIN enterprise e ON e.id = s.enterprise_id "
                    "WHERE e.code = '1001' AND s.kind = '造价工程' AND p.process_status = '处理成功' "
                    "AND NOT EXISTS (SELECT 1 FROM zj_unit z WHERE z.unit_id = u.id) ORDER BY u.id");
    struct Unit {
        std::int64_t version, id;
        int u;
    };
    // The rows are collected before anything is written, because SeedUnit inserts into zj_unit,
    // the very table this query tests.
    std::vector<Unit> list;
    while (units.Step()) {
        const std::string key = units.Text(2);
        // A key ending in "-2" with something before it means the second unit project; every other
        // key, "A-12" included, counts as the first.
        list.push_back(
            {units.Int(0), units.Int(1), key.size() > 2 && key.compare(key.size() - 2, 2, "-2") == 0 ? 2 : 1});
    }
    // The loop above also ends when reading fails, so an incomplete list must not be seeded and
    // committed.
    bool ok = units.Ok();
    // With an empty list nothing is inserted, and the commit and the result are still a success.
    for (const Unit& unit : list)
        ok = ok && SeedUnit(store, unit.version, unit.id, unit.u, unit.version == kHandVersion);
    if (!ok || !change.Commit(&error)) {
        // SeedUnit has no access to `error`, so a failed insert may leave it empty; a reason
        // already given is kept.
        if (error.empty()) error = "the cost-estimate demo data could not be written";
        return false;
    }
    return true;
}

}  // namespace

const ServiceModule& ZjModule()
{
    // Built at the first call and kept until the program ends, so the reference stays valid. It
    // ties the schema step to its version number and names the functions for seeding and starting.
    static const ServiceModule module{"zj", {{kZjSchemaVersion, kZjSchemaStep}}, SeedDemoZj, StartZjService};
    return module;
}

}  // namespace platform_server
