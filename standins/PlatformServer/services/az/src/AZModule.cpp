/*
 * Supplies the installation half's module entry: the SQL step that creates its tables, the demo
 * seeder and the service's start function, joined in one static descriptor. The seeder first fills
 * the component catalogue and the items that models share, then writes the constant tables below
 * as the rows of series 2, and last copies that series, scaled, to other processed installation
 * series. The order matters, because the copy reads what the second stage wrote. The seeding runs
 * in one transaction, and one success flag passes through its inserts, so the first failure stops
 * further writes and the commit. Series that already have rows are left alone.
 */
#include "PlatformServer/AZModule.h"

#include <cstdio>

#include "PlatformServer/AZService.h"
#include "PlatformServer/ProjectService.h"

namespace platform_server {

// In the file of the operations, so that linking the module links them.
std::shared_ptr<void> StartAZService(const ServiceContext& context);

namespace {

// Paired with kAZSchemaStep in the module's step list. Apart from model_floor, the step creates
// its tables without IF NOT EXISTS, so it can run only once on a database.
constexpr int kAZSchemaVersion = 30;

// Model data of installation models (ppid = the project series). The floors are shared with the
// civil and rebar halves (whichever runs first makes the table). The component catalogue and the
// bill and norm items are shared by all models; a row refers to an item by its dimension key
// (bill and norm rows) or names its component (over-height and consumption rows, item_key). Each
// row carries its position in the trees (component, system, floor, zone), its period "YYYY-MM",
// its planned and actual quantity and, in az_row_qty, its quantities per project attribute.
const char* const kAZSchemaStep = R"sql(
    CREATE TABLE IF NOT EXISTS model_floor (ppid INTEGER NOT NULL, floor TEXT NOT NULL, area REAL NOT NULL DEFAULT 0, sort INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (ppid, floor));
    CREATE TABLE az_component (
        comp_key TEXT PRIMARY KEY,
        prof     TEXT NOT NULL,
        big_comp TEXT NOT NULL,
        sub_comp TEXT NOT NULL,
        sort     INTEGER NOT NULL
    );
    CREATE TABLE az_system (
        ppid       INTEGER NOT NULL,
        sys_key    TEXT NOT NULL,
        first_sys  TEXT NOT NULL,
        second_sys TEXT NOT NULL,
        third_sys  TEXT NOT NULL,
        PRIMARY KEY (ppid, sys_key)
    );
    CREATE TABLE az_struct (
        ppid      INTEGER NOT NULL,
        seq       INTEGER NOT NULL,
        comp_key  TEXT NOT NULL,
        sys_key   TEXT NOT NULL,
        floor     TEXT NOT NULL,
        zone      TEXT NOT NULL,
        zone_type TEXT NOT NULL,
        PRIMARY KEY (ppid, seq)
    );
    CREATE TABLE az_item (
        kind          TEXT NOT NULL,   -- 清单 or 定额
        dim_key       TEXT NOT NULL,
        lib_name      TEXT NOT NULL,
        chapter_code  TEXT NOT NULL,
        chapter_name  TEXT NOT NULL,
        standard_code TEXT NOT NULL,
        standard_name TEXT NOT NULL,
        standard_unit TEXT NOT NULL,
        proj_code     TEXT NOT NULL,
        proj_name     TEXT NOT NULL,
        proj_unit     TEXT NOT NULL,
        characterist  TEXT NOT NULL,
        unit_price    REAL NOT NULL,
        PRIMARY KEY (kind, dim_key)
    );
    CREATE TABLE az_item_price (
        kind    TEXT NOT NULL,
        dim_key TEXT NOT NULL,
        attr    TEXT NOT NULL,
        price   REAL NOT NULL,
        PRIMARY KEY (kind, dim_key, attr)
    );
    CREATE TABLE az_row (
        ppid         INTEGER NOT NULL,
        seq          INTEGER NOT NULL,
        row_set      TEXT NOT NULL,    -- QD, DE, SHIGH, CONSUM, ATTACH
        item_key     TEXT NOT NULL,
        prof         TEXT NOT NULL,
        com_class    TEXT NOT NULL,
        meta_class   TEXT NOT NULL,
        com_no       TEXT NOT NULL,
        cal_item     TEXT NOT NULL,
        type         TEXT NOT NULL,
        name         TEXT NOT NULL,
        characterist TEXT NOT NULL,
        unit         TEXT NOT NULL,
        comp_key     TEXT NOT NULL,
        sys_key      TEXT NOT NULL,
        floor        TEXT NOT NULL,
        zone         TEXT NOT NULL,
        zone_type    TEXT NOT NULL,
        period       TEXT NOT NULL,
        plan         REAL NOT NULL,
        fact         REAL NOT NULL,
        is_new       INTEGER NOT NULL,
        PRIMARY KEY (ppid, seq)
    );
    CREATE INDEX az_row_by_set ON az_row(row_set, ppid);
    CREATE TABLE az_row_qty (
        ppid     INTEGER NOT NULL,
        seq      INTEGER NOT NULL,
        attr     TEXT NOT NULL,
        quantity REAL NOT NULL,
        PRIMARY KEY (ppid, seq, attr)
    );
)sql";

// ---- the demo model: series 2 of 1001 (安装部's first installation model) ----

constexpr std::int64_t kDemoModel = 2;

struct Floor {
    const char* name;
    double area;
};
// The position gives the floor's sort value, 1 for the first entry. kStructure refers to floors by
// these names and the schema has no foreign keys, so a renamed floor must be renamed there too.
const Floor kFloors[] = {{"地下一层", 820.5}, {"首层", 1200}, {"二层", 1150.25}, {"屋面", 300}};

// The columns follow the first four parameters of the az_component insert: key, profession, main
// class, sub class. The position becomes the sort value, so moving an entry changes its place in
// the catalogue.
const char* const kComponents[][4] = {
    {"AZ-C01", "给排水", "管道", "给水管"}, {"AZ-C02", "给排水", "管道", "排水管"},
    {"AZ-C03", "给排水", "阀门", "截止阀"}, {"AZ-C04", "给排水", "卫生器具", "洗脸盆"},
    {"AZ-C05", "电气", "配管", "电线管"},   {"AZ-C06", "电气", "配线", "电线"},
    {"AZ-C07", "电气", "灯具", "吸顶灯"},   {"AZ-C08", "电气", "开关插座", "单控开关"},
    {"AZ-C09", "消防", "喷淋", "喷头"},
};

// Key, then first to third level. A system without a third level carries an empty string, because
// the column is NOT NULL.
const char* const kSystems[][4] = {
    {"SYS-JS", "给水系统", "生活给水", "加压给水"},
    {"SYS-PS", "排水系统", "污水", ""},
    {"SYS-DQ", "电气系统", "照明", "应急照明"},
};

// Component, system, floor, zone, zone type.
const char* const kStructure[][5] = {
    {"AZ-C01", "SYS-JS", "地下一层", "A区", "施工段"}, {"AZ-C02", "SYS-PS", "地下一层", "B区", "施工段"},
    {"AZ-C03", "SYS-JS", "首层", "A区", "施工段"},     {"AZ-C04", "SYS-PS", "首层", "B区", "施工段"},
    {"AZ-C05", "SYS-DQ", "首层", "未分区", "默认"},    {"AZ-C06", "SYS-DQ", "二层", "A区", "施工段"},
    {"AZ-C07", "SYS-DQ", "二层", "B区", "施工段"},     {"AZ-C08", "SYS-DQ", "屋面", "未分区", "默认"},
    {"AZ-C01", "SYS-JS", "二层", "A区", "施工段"},     {"AZ-C02", "SYS-PS", "屋面", "B区", "施工段"},
    {"AZ-C09", "SYS-JS", "首层", "未分区", "默认"},    {"AZ-C06", "SYS-DQ", "地下一层", "A区", "施工段"},
};
// Taken from the array so that the modulo which places rows stays in range when entries are added.
// A new length also moves existing templates to other positions.
constexpr int kStructureCount = sizeof kStructure / sizeof kStructure[0];

// One bill or norm item with its price. The catalogue insert uses code, name and unit twice, for
// the standard and for the project columns, so in the demo data both show the same texts.
struct ItemDef {
    const char* kind;
    const char* key;
    const char* chapterCode;
    const char* chapterName;
    const char* code;
    const char* name;
    const char* unit;
    const char* characterist;
    double unitPrice;
};
// Stored as the lib_name of each demo bill item; the norm items get the one below.
const char* const kBillLibrary = "安装工程量清单2024";
const char* const kNormLibrary = "安装工程消耗量定额2024";
// The order within a kind matters, as it gives the index k from which base quantity, positions and
// attribute rows follow. AZQD-05 has k = 4 and base 50, so in month 1 it gets plan 51, fact 51 +
// (5 mod 3) × 0.5 = 52 and CB 52.25, but no ZB since k is even. An item put in the middle shifts
// the figures of those after it.
const ItemDef kItems[] = {
    {"清单", "AZQD-01", "0310", "给排水、采暖、燃气工程φ给排水管道", "031001001", "镀锌钢管", "m", "DN25 螺纹连接",
     45.5},
    {"清单", "AZQD-02", "0310", "给排水、采暖、燃气工程φ给排水管道", "031001006", "塑料管", "m", "PPR DN20 热熔", 28},
    {"清单", "AZQD-03", "0310", "给排水、采暖、燃气工程φ管道附件", "031003001", "螺纹阀门", "个", "截止阀 DN25", 86},
    {"清单", "AZQD-04", "0310", "给排水、采暖、燃气工程φ卫生器具", "031004003", "洗脸盆", "组", "台下式", 420},
    {"清单", "AZQD-05", "0304", "电气设备安装工程φ配管配线", "030411001", "配管", "m", "JDG20 暗敷", 18.5},
    {"清单", "AZQD-06", "0304", "电气设备安装工程φ配管配线", "030411004", "配线", "m", "BV-2.5", 6.25},
    {"清单", "AZQD-07", "0304", "电气设备安装工程φ照明器具", "030412001", "普通灯具", "套", "LED 吸顶灯", 135},
    {"清单", "AZQD-08", "0304", "电气设备安装工程φ照明器具", "030404034", "照明开关", "个", "单联单控", 32},
    {"清单", "AZQD-09", "0309", "消防工程φ水灭火系统", "030901003", "水喷淋喷头", "个", "下垂型 DN15", 58},
    {"清单", "AZQD-10", "0310", "给排水、采暖、燃气工程φ给排水管道", "031001005", "铸铁管", "m", "DN100 承插", 96},
    {"定额", "AZDE-01", "C10", "给排水φ室内管道", "10-1-12", "镀锌钢管螺纹连接 DN25", "10m", "", 312},
    {"定额", "AZDE-02", "C10", "给排水φ室内管道", "10-1-230", "塑料给水管热熔 DN20", "10m", "", 188},
    {"定额", "AZDE-03", "C10", "给排水φ阀门", "10-5-3", "螺纹阀门 DN25", "个", "", 42.5},
    {"定额", "AZDE-04", "C10", "给排水φ卫生器具", "10-6-20", "洗脸盆安装", "10组", "", 980},
    {"定额", "AZDE-05", "C4", "电气φ配管", "4-12-140", "紧定式钢导管暗配 20", "100m", "", 865},
    {"定额", "AZDE-06", "C4", "电气φ配线", "4-13-5", "管内穿线 2.5", "100m", "", 210},
    {"定额", "AZDE-07", "C4", "电气φ灯具", "4-14-2", "吸顶灯安装", "10套", "", 356},
    {"定额", "AZDE-08", "C9", "消防φ喷头", "9-1-40", "喷头安装 DN15", "10个", "", 275},
};
// Must equal the number of 清单 entries in kItems; the seeder finds the last bill item by it, the
// one that gets no CB quantities.
constexpr int kBillItemCount = 10;

// A row template: the row set, its item or calc item and texts, and its base quantity. Rows of
// item k (its index in its set) take month m = 1..6 at structure entry (k + m) mod 12 with
//   plan = base + m, fact = plan + ((k + m) mod 3) × 0.5,
//   CB = fact + 0.25 × (m mod 2)  (every template but the last bill item),
//   ZB = plan + 1               (templates of odd k),
// new in month 6 for the third bill item.
struct RowDef {
    const char* set;
    const char* itemKey;  // bill/norm: the item; others: "" (the position's component)
    const char* prof;
    const char* comClass;
    const char* metaClass;
    const char* comNo;
    const char* calItem;
    const char* type;
    const char* name;
    const char* characterist;
    const char* unit;
    double base;
};
// Here k is the index in this whole array and does not restart for each set: the over-height rows
// have 0 to 2, consumption 3 to 6, accessories 7 to 10. The first consumption row thus has k = 3
// and, being odd, also gets ZB quantities.
const RowDef kOtherRows[] = {
    {"SHIGH", "", "给排水", "管道", "给水管", "", "超高增加费", "", "", "操作高度5m以上", "m", 12},
    {"SHIGH", "", "电气", "配管", "电线管", "", "超高增加费", "", "", "操作高度5m以上", "m", 20},
    {"SHIGH", "", "电气", "灯具", "吸顶灯", "", "超高增加费", "", "", "操作高度3.6m以上", "套", 4},
    {"CONSUM", "", "给排水", "管道", "给水管", "", "管道长度", "", "", "DN25", "m", 30},
    {"CONSUM", "", "给排水", "管道", "排水管", "", "管道长度", "", "", "DN100", "m", 18},
    {"CONSUM", "", "电气", "配线", "电线", "", "导线长度", "", "", "BV-2.5", "m", 120},
    {"CONSUM", "", "电气", "配管", "电线管", "", "配管长度", "", "", "JDG20", "m", 60},
    {"ATTACH", "", "给排水", "", "", "DN25", "", "管件", "弯头", "90度", "个", 16},
    {"ATTACH", "", "给排水", "", "", "DN25", "", "管件", "三通", "等径", "个", 8},
    {"ATTACH", "", "电气", "", "", "86型", "", "接线盒", "接线盒", "暗装", "个", 24},
    {"ATTACH", "", "消防", "", "", "DN15", "", "管件", "异径接头", "DN25×15", "个", 6},
};

// Runs a bound insert and folds its result into `ok`. Once `ok` is false, later statements are no
// longer run, so callers can ignore the return value and test the flag at the end.
bool Ok(Statement& s, bool& ok)
{
    ok = ok && s.Run();
    // Done after a failed or skipped run too, so that the same statement can be bound again for
    // the next row.
    s.Reset();
    return ok;
}

// The hand-written demo model, series 2, when it exists and has no rows yet.
bool SeedDemoModel(Store& store)
{
    // The rows in az_row mark the model as seeded. The inserts into az_system, az_struct and
    // az_row below have no conflict clause, so without this test a second seeding would break
    // their primary keys.
    Statement exists(store,
                     "SELECT 1 FROM project_serial WHERE id = ? AND kind = ? "
                     "AND NOT EXISTS (SELECT 1 FROM az_row WHERE ppid = ?)");
    exists.Bind(1, kDemoModel).Bind(2, std::string(ProjectService::kKindInstall)).Bind(3, kDemoModel);
    // Nothing to seed counts as success; the caller then still goes on to the copy for the other
    // series.
    if (!exists.Step()) return true;
    bool ok = true;
    // model_floor is shared with other halves, so a floor that is already there keeps its area and
    // sort value.
    Statement floor(store,
                    "INSERT INTO model_floor (ppid, floor, area, sort) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING");
    // The bound is the length of kFloors written out; it has to change together with that table.
    for (int i = 0; i < 4; ++i) {
        char area[32];
        std::snprintf(area, sizeof area, "%.2f", kFloors[i].area);
        floor.Bind(1, kDemoModel).Bind(2, std::string(kFloors[i].name)).Bind(3, std::string(area)).Bind(4, i + 1);
        Ok(floor, ok);
    }
    Statement sys(store,
                  "INSERT INTO az_system (ppid, sys_key, first_sys, second_sys, third_sys) VALUES (?, ?, ?, ?, ?)");
    for (const auto& s : kSystems) {
        sys.Bind(1, kDemoModel);
        for (int c = 0; c < 4; ++c) sys.Bind(2 + c, std::string(s[c]));
        Ok(sys, ok);
    }
    Statement st(
        store,
        "INSERT INTO az_struct (ppid, seq, comp_key, sys_key, floor, zone, zone_type) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kStructureCount; ++i) {
        st.Bind(1, kDemoModel).Bind(2, i + 1);
        // The column order of kStructure is that of az_struct from comp_key on; az_row repeats the
        // same five columns in the same order, so both inserts can bind an entry in a loop.
        for (int c = 0; c < 5; ++c) st.Bind(3 + c, std::string(kStructure[i][c]));
        Ok(st, ok);
    }
    Statement row(store,
                  "INSERT INTO az_row (ppid, seq, row_set, item_key, prof, com_class, meta_class, com_no, cal_item, "
                  "type, name, characterist, unit, comp_key, sys_key, floor, zone, zone_type, period, plan, fact, "
                  "is_new) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement qty(store, "INSERT INTO az_row_qty (ppid, seq, attr, quantity) VALUES (?, ?, ?, ?)");
    // Numbers the rows across all templates, since (ppid, seq) is the key of az_row. With 18 items
    // and 11 other templates at six months each it ends at 174.
    std::int64_t seq = 0;
    // Writes the six monthly rows of one template with their attribute quantities. `cb` says
    // whether the template gets CB quantities, `isNew` whether its last month is marked as new. It
    // shares `seq` and `ok` with the enclosing function, so the calls continue one numbering and a
    // failure ends the loop.
    auto add = [&](const RowDef& d, int k, bool cb, bool isNew) {
        for (int m = 1; m <= 6 && ok; ++m) {
            // The index counts from 0 while az_struct.seq counts from 1: k = 0 in month 1 takes
            // entry 1, AZ-C02 on 地下一层, which is stored with seq 2.
            const char* const* at = kStructure[(k + m) % kStructureCount];
            const double plan = d.base + m, fact = plan + ((k + m) % 3) * 0.5;
            // "2024-01" is seven characters, so with the terminating zero it fills `period`
            // exactly; a longer period text needs a larger buffer.
            char period[8], planText[32], factText[32];
            std::snprintf(period, sizeof period, "2024-%02d", m);
            // Two decimals lose nothing here, as the bases are whole numbers and the steps are 0.5
            // and 0.25.
            std::snprintf(planText, sizeof planText, "%.2f", plan);
            std::snprintf(factText, sizeof factText, "%.2f", fact);
            const std::string setCode = d.set;
            // Over-height and consumption rows name their component in item_key, so they take it
            // from the structure entry. Accessory rows keep the empty key and are told apart by
            // their texts.
            const bool positional = setCode == "SHIGH" || setCode == "CONSUM";
            row.Bind(1, kDemoModel)
                .Bind(2, ++seq)
                .Bind(3, setCode)
                .Bind(4, std::string(positional ? at[0] : d.itemKey))
                .Bind(5, std::string(d.prof))
                .Bind(6, std::string(d.comClass))
                .Bind(7, std::string(d.metaClass))
                .Bind(8, std::string(d.comNo))
                .Bind(9, std::string(d.calItem))
                .Bind(10, std::string(d.type))
                .Bind(11, std::string(d.name))
                .Bind(12, std::string(d.characterist))
                .Bind(13, std::string(d.unit));
            // The position is copied into the row itself, so a row can be filtered by component,
            // system, floor or zone without a join to az_struct.
            for (int c = 0; c < 5; ++c) row.Bind(14 + c, std::string(at[c]));
            row.Bind(19, std::string(period))
                .Bind(20, std::string(planText))
                .Bind(21, std::string(factText))
                .Bind(22, isNew && m == 6 ? 1 : 0);
            Ok(row, ok);
            char q[32];
            if (cb) {
                std::snprintf(q, sizeof q, "%.2f", fact + 0.25 * (m % 2));
                // Uses the `seq` that the row insert has just advanced, which ties the quantity to
                // that row.
                qty.Bind(1, kDemoModel).Bind(2, seq).Bind(3, std::string("CB")).Bind(4, std::string(q));
                Ok(qty, ok);
            }
            if (k % 2 == 1) {
                std::snprintf(q, sizeof q, "%.2f", plan + 1);
                qty.Bind(1, kDemoModel).Bind(2, seq).Bind(3, std::string("ZB")).Bind(4, std::string(q));
                Ok(qty, ok);
            }
        }
    };
    int bill = 0, norm = 0;
    for (const ItemDef& item : kItems) {
        const bool isBill = std::string(item.kind) == "清单";
        // Bills and norms count separately, so the first norm item also starts at k = 0 with base
        // 10.
        const int k = isBill ? bill++ : norm++;
        // The descriptive texts stay empty because a bill or norm row finds them in az_item
        // through its item key; only the unit is repeated in the row.
        const RowDef d{isBill ? "QD" : "DE", item.key, "", "", "", "", "", "", "", "", item.unit, 10.0 * (k + 1)};
        // The last bill item, AZQD-10 with k = 9, has ZB quantities but no CB ones, which gives
        // the demo data an item that lacks an attribute. AZQD-03 is the one with a new row, in
        // month 6.
        add(d, k, !(isBill && k == kBillItemCount - 1), isBill && k == 2);
    }
    int other = 0;
    for (const RowDef& d : kOtherRows) add(d, other++, true, false);
    return ok;
}

// The catalogue and the items, shared by every model.
bool SeedShared(Store& store)
{
    bool ok = true;
    // These tables belong to no single model, and this part runs at each seeding. Rows whose key
    // exists are kept as they are, so a changed text or price in the constants does not reach a
    // database that already holds the item.
    Statement comp(store,
                   "INSERT INTO az_component (comp_key, prof, big_comp, sub_comp, sort) VALUES (?, ?, ?, ?, ?) ON "
                   "CONFLICT DO NOTHING");
    int sort = 0;
    for (const auto& c : kComponents) {
        for (int i = 0; i < 4; ++i) comp.Bind(1 + i, std::string(c[i]));
        comp.Bind(5, ++sort);
        Ok(comp, ok);
    }
    Statement item(store,
                   "INSERT INTO az_item (kind, dim_key, lib_name, chapter_code, chapter_name, standard_code, "
                   "standard_name, standard_unit, proj_code, proj_name, proj_unit, characterist, unit_price) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    Statement price(
        store, "INSERT INTO az_item_price (kind, dim_key, attr, price) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING");
    for (const ItemDef& d : kItems) {
        const std::string kind = d.kind;
        char unitPrice[32], cb[32], zb[32];
        std::snprintf(unitPrice, sizeof unitPrice, "%.2f", d.unitPrice);
        // The attribute prices are derived from the item's unit price, CB at 90 % and ZB at 110 %:
        // an item at 28 gets 25.20 and 30.80.
        std::snprintf(cb, sizeof cb, "%.2f", d.unitPrice * 0.9);
        std::snprintf(zb, sizeof zb, "%.2f", d.unitPrice * 1.1);
        item.Bind(1, kind)
            .Bind(2, std::string(d.key))
            .Bind(3, std::string(kind == "清单" ? kBillLibrary : kNormLibrary))
            .Bind(4, std::string(d.chapterCode))
            .Bind(5, std::string(d.chapterName))
            .Bind(6, std::string(d.code))
            .Bind(7, std::string(d.name))
            .Bind(8, std::string(d.unit))
            .Bind(9, std::string(d.code))
            .Bind(10, std::string(d.name))
            .Bind(11, std::string(d.unit))
            .Bind(12, std::string(d.characterist))
            .Bind(13, std::string(unitPrice));
        Ok(item, ok);
        price.Bind(1, kind).Bind(2, std::string(d.key)).Bind(3, std::string("CB")).Bind(4, std::string(cb));
        Ok(price, ok);
        price.Bind(1, kind).Bind(2, std::string(d.key)).Bind(3, std::string("ZB")).Bind(4, std::string(zb));
        Ok(price, ok);
    }
    return ok;
}

// Every other processed installation series of the demo enterprises copies the demo model with
// its quantities scaled by f = 1 + ((ppid − 2) mod 4) × 0.5 (floor areas too), so every model has
// trees, lists and rows.
const char* const kCopyDemoModel = R"sql(
    CREATE TEMP TABLE az_seed_model (ppid BIGINT, f DOUBLE PRECISION);
    INSERT INTO az_seed_model
    SELECT s.id, 1 + ((s.id - 2) % 4) * 0.5 FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id
    WHERE e.code IN ('1001', '1002') AND s.kind = ?1 AND s.id <> 2
      AND EXISTS (SELECT 1 FROM project p WHERE p.serial_id = s.id AND p.process_status = ?2 AND p.removed = 0)
      AND NOT EXISTS (SELECT 1 FROM az_row r WHERE r.ppid = s.id);
    INSERT INTO model_floor (ppid, floor, area, sort)
    SELECT m.ppid, t.floor, t.area * m.f, t.sort FROM az_seed_model m, model_floor t WHERE t.ppid = 2 ON CONFLICT DO NOTHING;
    INSERT INTO az_system SELECT m.ppid, t.sys_key, t.first_sys, t.second_sys, t.third_sys FROM az_seed_model m, az_system t WHERE t.ppid = 2;
    INSERT INTO az_struct SELECT m.ppid, t.seq, t.comp_key, t.sys_key, t.floor, t.zone, t.zone_type FROM az_seed_model m, az_struct t WHERE t.ppid = 2;
    INSERT INTO az_row SELECT m.ppid, t.seq, t.row_set, t.item_key, t.prof, t.com_class, t.meta_class, t.com_no, t.cal_item,
        t.type, t.name, t.characterist, t.unit, t.comp_key, t.sys_key, t.floor, t.zone, t.zone_type, t.period,
        t.plan * m.f, t.fact * m.f, t.is_new FROM az_seed_model m, az_row t WHERE t.ppid = 2;
    INSERT INTO az_row_qty SELECT m.ppid, t.seq, t.attr, t.quantity * m.f FROM az_seed_model m, az_row_qty t WHERE t.ppid = 2;
    DROP TABLE az_seed_model;
)sql";

bool SeedDemoAZ(Store& store, std::string& error)
{
    // Declared before the transaction, so it is destroyed after it and is held for the whole
    // seeding.
    auto use = store.Write();
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    // The demo model has to be in place before the copy below, which selects the rows of series 2.
    // If that series has no rows, the copy's joins give none for the others either.
    bool ok = SeedShared(store) && SeedDemoModel(store);
    // The copy binds the kind and the processed state, so it runs as statements of its own.
    if (ok) {
        // The text names series 2 as a literal, in the exclusion, the scale and each select, so a
        // change of kDemoModel must be made there as well. The scale repeats every four ids:
        // series 3 gets 1.5, series 5 gets 2.5 and series 6 gets 1 again.
        std::string sql = kCopyDemoModel;
        // Cuts the text at each semicolon, so the SQL must not contain one inside a literal or
        // comment, and its last statement must end with one. The erase is in the loop header so
        // that it also runs after `continue`.
        for (std::size_t at; ok && (at = sql.find(';')) != std::string::npos; sql.erase(0, at + 1)) {
            const std::string one = sql.substr(0, at);
            if (one.find_first_not_of(" \n") == std::string::npos) continue;
            // Made only once the statement before it has run, because the later ones name the
            // temporary table that the first creates.
            Statement s(store, one.c_str());
            // Only the statement that picks the series has parameters. Both are bound on finding
            // ?1, so a statement that used ?2 alone would stay unbound.
            if (one.find("?1") != std::string::npos)
                s.Bind(1, std::string(ProjectService::kKindInstall)).Bind(2, std::string(ProjectService::kProcessDone));
            ok = s.Run();
        }
    }
    if (!ok) {
        // Keeps a more exact message if one was already set; the text here is only the fallback.
        if (error.empty()) error = "az demo seed failed";
        return false;
    }
    return change.Commit(&error);
}

}  // namespace

// The descriptor is a local static, built on the first call, so each caller gets a reference to
// the same object and it stays valid until the program ends.
const ServiceModule& AZModule()
{
    static const ServiceModule module{"az", {{kAZSchemaVersion, kAZSchemaStep}}, SeedDemoAZ, StartAZService};
    return module;
}

}  // namespace platform_server
