/*
 * Describes the civil-works module to its host: the schema steps, a demo data seeder and the start
 * function, bundled by TJModule. The seeder writes the constant tables below into the newest
 * processed version of one civil series, then derives the other series' data from those stored
 * rows with SQL. The constant tables refer to each other by array position and by text key, and
 * row ids are computed from the version and the position, so the order of entries matters. All
 * seeding runs in one transaction, which leaves either the whole demo data or none of it.
 */
#include "PlatformServer/TJModule.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "PlatformServer/ProjectService.h"
#include "PlatformServer/TJService.h"

namespace platform_server {

namespace {

// The step under this number creates its tables without IF NOT EXISTS, model_floor apart, so it
// fails on a database that already has them. The later steps build on its tables and need higher
// numbers.
constexpr int kTJSchemaVersion = 20;

// The floors of a model (shared with the installation and rebar halves, so each creates it alike),
// then the civil data of a processed version: its structure, its bill (QD) and norm (DE) items
// with per-attribute prices, and its quantity rows. A row belongs to the bill, norm or consumption
// (XH) set; item_key is the item's dimension key, or the material's name for consumption rows.
// Quantities and prices are whole ten-thousandths; each row's quantities under the project
// attributes (CB, ZB, ...) are rows of tj_row_qty. The component catalogue is one for all models.
const char* const kTJSchemaStep = R"sql(
    CREATE TABLE IF NOT EXISTS model_floor (ppid INTEGER NOT NULL, floor TEXT NOT NULL, area REAL NOT NULL DEFAULT 0, sort INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (ppid, floor));
    CREATE TABLE tj_component (
        id         INTEGER PRIMARY KEY,
        comp_key   TEXT NOT NULL UNIQUE,
        big_comp   TEXT NOT NULL,
        sub_comp   TEXT NOT NULL,
        child_comp TEXT NOT NULL DEFAULT ''
    );
    CREATE TABLE tj_struct (
        project_id  INTEGER NOT NULL REFERENCES project(id) ON DELETE CASCADE,
        floor       TEXT NOT NULL,
        zone        TEXT NOT NULL,
        region_type TEXT NOT NULL DEFAULT '',
        comp_key    TEXT NOT NULL,
        PRIMARY KEY (project_id, floor, zone, comp_key)
    );
    CREATE TABLE tj_item (
        project_id    INTEGER NOT NULL REFERENCES project(id) ON DELETE CASCADE,
        kind          TEXT NOT NULL,              -- QD or DE
        lib_name      TEXT NOT NULL,
        dim_key       TEXT NOT NULL,
        chapter_code  TEXT NOT NULL DEFAULT '',
        chapter_name  TEXT NOT NULL DEFAULT '',   -- chapter names joined by "φ"
        standard_code TEXT NOT NULL DEFAULT '',
        standard_name TEXT NOT NULL DEFAULT '',
        standard_unit TEXT NOT NULL DEFAULT '',
        proj_code     TEXT NOT NULL DEFAULT '',
        proj_name     TEXT NOT NULL DEFAULT '',
        proj_unit     TEXT NOT NULL DEFAULT '',
        characterist  TEXT NOT NULL DEFAULT '',
        unit_price_e4 INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (project_id, dim_key)
    );
    CREATE TABLE tj_item_price (
        project_id INTEGER NOT NULL,
        dim_key    TEXT NOT NULL,
        attr       TEXT NOT NULL,
        price_e4   INTEGER NOT NULL,
        PRIMARY KEY (project_id, dim_key, attr),
        FOREIGN KEY (project_id, dim_key) REFERENCES tj_item(project_id, dim_key) ON DELETE CASCADE
    );
    CREATE TABLE tj_row (
        id           INTEGER PRIMARY KEY,
        project_id   INTEGER NOT NULL REFERENCES project(id) ON DELETE CASCADE,
        row_set      TEXT NOT NULL,               -- QD, DE or XH
        item_key     TEXT NOT NULL,
        category     TEXT NOT NULL DEFAULT '',
        spec         TEXT NOT NULL DEFAULT '',
        characterist TEXT NOT NULL DEFAULT '',
        unit         TEXT NOT NULL DEFAULT '',
        floor        TEXT NOT NULL,
        zone         TEXT NOT NULL,
        comp_key     TEXT NOT NULL,
        period       TEXT NOT NULL,               -- YYYY-MM
        plan_e4      INTEGER NOT NULL,
        fact_e4      INTEGER NOT NULL,
        is_new       INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX tj_row_by_version ON tj_row(project_id, row_set);
    CREATE TABLE tj_row_qty (
        row_id INTEGER NOT NULL REFERENCES tj_row(id) ON DELETE CASCADE,
        attr   TEXT NOT NULL,
        qty_e4 INTEGER NOT NULL,
        PRIMARY KEY (row_id, attr)
    );
)sql";

// The rows of one item of a version: an import sets the quantities of an item's rows, one item after
// another, and would otherwise read all rows of the set for each.
constexpr int kTJRowsByItemVersion = 21;
// The three columns are the ones the item queries compare for equality when they join tj_row to
// tj_item, so those joins can use this index as well.
const char* const kTJRowsByItemStep = R"sql(
    CREATE INDEX tj_row_by_item ON tj_row(project_id, row_set, item_key);
)sql";

// The rows' quantities and the items' prices kept in their keys' order alone (SQLite's WITHOUT ROWID; on PostgreSQL the
// same tables without the rowid column the store adds to the others): the analyses look a quantity up by (row,
// attribute) and a price by (version, item, attribute), one seek where the key's index and then the table took two,
// and an import writes one tree a table instead of two. The tables are copied into their new form.
constexpr int kTJKeyedValuesVersion = 22;
// For each table the order is create, copy, drop, rename: the rows must be copied before the old
// table goes, and its name is free only after the drop. No table of this schema refers to either
// of the two, so dropping them cascades nowhere. Column order stays as it was, which the seeder's
// INSERT statements without a column list depend on. From here on these two tables have no rowid
// to order or select by.
const char* const kTJKeyedValuesStep = R"sql(
    CREATE TABLE tj_row_qty_keyed (
        row_id INTEGER NOT NULL REFERENCES tj_row(id) ON DELETE CASCADE,
        attr   TEXT NOT NULL,
        qty_e4 INTEGER NOT NULL,
        PRIMARY KEY (row_id, attr)
    ) WITHOUT ROWID;
    INSERT INTO tj_row_qty_keyed (row_id, attr, qty_e4) SELECT row_id, attr, qty_e4 FROM tj_row_qty;
    DROP TABLE tj_row_qty;
    ALTER TABLE tj_row_qty_keyed RENAME TO tj_row_qty;
    CREATE TABLE tj_item_price_keyed (
        project_id INTEGER NOT NULL,
        dim_key    TEXT NOT NULL,
        attr       TEXT NOT NULL,
        price_e4   INTEGER NOT NULL,
        PRIMARY KEY (project_id, dim_key, attr),
        FOREIGN KEY (project_id, dim_key) REFERENCES tj_item(project_id, dim_key) ON DELETE CASCADE
    ) WITHOUT ROWID;
    INSERT INTO tj_item_price_keyed (project_id, dim_key, attr, price_e4)
        SELECT project_id, dim_key, attr, price_e4 FROM tj_item_price;
    DROP TABLE tj_item_price;
    ALTER TABLE tj_item_price_keyed RENAME TO tj_item_price;
)sql";

// ---- the hand-written model (the first civil series of 1001) ----

struct SeedFloor {
    // Has to be spelled as in kPlaces, since no foreign key ties a structure's floor to
    // model_floor.
    const char* floor;
    double area;
};
// The position in this array is stored as the floor's sort value, so the foundation gets 0 and
// floor "3" gets 3.
const SeedFloor kFloors[] = {{"基础", 450.0}, {"1", 620.5}, {"2", 610.0}, {"3", 605.25}};

struct SeedComponent {
    // The comp_key that kPlaces and, through it, the structure and quantity rows refer to; the
    // schema has no foreign key that would catch a mistyped one.
    const char* key;
    const char* big;
    const char* sub;
    const char* child;
};
// The keys must differ from each other: comp_key is unique in the catalogue, and a repeated one
// would be skipped silently by the insert's conflict clause.
const SeedComponent kComponents[] = {
    {"101", "基础", "独立基础", ""},   {"102", "基础", "条形基础", ""},     {"201", "柱", "框架柱", ""},
    {"202", "柱", "构造柱", ""},       {"301", "梁", "框架梁", ""},         {"302", "梁", "圈梁", ""},
    {"401", "板", "现浇板", "有梁板"}, {"501", "墙", "砌体墙", "加气块墙"}, {"502", "墙", "剪力墙", ""},
    {"601", "门窗", "门", "木门"},
};

// Positions: floor, zone, component.
struct SeedPlace {
    const char* floor;
    const char* zone;
    const char* comp;
};
// SeedRow::place is an index into this array, so a new place belongs at the end; one put in the
// middle would move the later rows to other places. Each combination of floor, zone and component
// may occur once, as the three form the key of tj_struct within a version.
const SeedPlace kPlaces[] = {
    {"基础", "A区", "101"}, {"基础", "B区", "102"}, {"1", "A区", "201"},    {"1", "A区", "301"},
    {"1", "B区", "202"},    {"1", "B区", "401"},    {"1", "未分区", "501"}, {"2", "A区", "201"},
    {"2", "A区", "401"},    {"2", "B区", "302"},    {"2", "B区", "501"},    {"2", "未分区", "502"},
    {"3", "A区", "301"},    {"3", "A区", "401"},    {"3", "B区", "601"},    {"3", "未分区", "201"},
};
// Zones other than the two named, such as "未分区", get an empty region type, which is also the
// column's default.
const char* RegionTypeOf(const std::string& zone) { return zone == "A区" ? "住宅" : zone == "B区" ? "商业" : ""; }

// One entry fills both halves of a tj_item row: the name and the unit are written as the
// standard's and as the project's.
struct SeedItem {
    const char* kind;
    // Serves as dimension key and standard code, and as the base of the project code. It must be
    // unique across QD and DE together, because the primary key of tj_item is version and dim_key
    // without the kind.
    const char* key;
    const char* chapterCode;
    // The chapter path from the outer to the inner name, joined by "φ".
    const char* chapterName;
    const char* name;
    const char* unit;
    const char* characterist;
    // In whole currency units; ToE4 turns it into ten-thousandths on insert, so 4.5 is stored as
    // 45000.
    double price;
};
constexpr const char* kQDLib = "国标清单2013";
constexpr const char* kDELib = "土建定额2018";
const SeedItem kItems[] = {
    {"QD", "010101001", "0101", "土石方工程φ平整场地", "平整场地", "m2", "二类土", 4.5},
    {"QD", "010101002", "0101", "土石方工程φ挖一般土方", "挖一般土方", "m3", "深2m内", 28},
    {"QD", "010501001", "0105", "混凝土工程φ垫层", "垫层", "m3", "C15", 420},
    {"QD", "010501003", "0105", "混凝土工程φ独立基础", "独立基础", "m3", "C30", 510},
    {"QD", "010502001", "0105", "混凝土工程φ矩形柱", "矩形柱", "m3", "C30", 560},
    {"QD", "010503002", "0105", "混凝土工程φ矩形梁", "矩形梁", "m3", "C30", 545},
    {"QD", "010505001", "0105", "混凝土工程φ有梁板", "有梁板", "m3", "C30", 530},
    {"QD", "010401003", "0104", "砌筑工程φ实心砖墙", "实心砖墙", "m3", "M5", 390},
    {"QD", "010504001", "0105", "混凝土工程φ直形墙", "直形墙", "m3", "C35", 550},
    {"QD", "010801001", "0108", "门窗工程φ木质门", "木质门", "m2", "夹板门", 320},
    {"DE", "A1-1", "01", "土石方工程φ人工平整场地", "人工平整场地", "m2", "", 3.2},
    {"DE", "A1-27", "01", "土石方工程φ挖掘机挖土", "挖掘机挖土", "m3", "", 12},
    {"DE", "A4-1", "04", "混凝土工程φ垫层", "垫层", "m3", "", 380},
    {"DE", "A4-5", "04", "混凝土工程φ独立基础", "独立基础", "m3", "", 470},
    {"DE", "A4-18", "04", "混凝土工程φ矩形柱", "矩形柱", "m3", "", 520},
    {"DE", "A4-22", "04", "混凝土工程φ矩形梁", "矩形梁", "m3", "", 505},
    {"DE", "A4-31", "04", "混凝土工程φ有梁板", "有梁板", "m3", "", 495},
    {"DE", "A3-10", "03", "砌筑工程φ加气块墙", "加气块墙", "m3", "", 360},
};

// What a consumption row takes over from its material. The rows name the material only by its
// text, and MaterialOf finds the entry.
struct SeedMaterial {
    const char* name;
    const char* category;
    const char* spec;
    const char* characterist;
    const char* unit;
};
// The names have to equal the keys of the XH rows exactly; a row whose material is not found is
// still written, with empty category, specification, characteristic and unit.
const SeedMaterial kMaterials[] = {
    {"C30商品混凝土", "混凝土", "C30", "泵送", "m3"},
    {"C15商品混凝土", "混凝土", "C15", "非泵送", "m3"},
    {"加气混凝土砌块", "砌体", "600×200×240", "", "m3"},
    {"M5混合砂浆", "砌体", "M5", "", "m3"},
    {"复合木模板", "模板", "18mm", "", "m2"},
    // Scaffolding has no grade (its specification stays empty), measured by the area it stands against.
    {"综合脚手架", "脚手架", "", "钢管扣件式", "m2"},
    {"里脚手架", "脚手架", "", "钢管扣件式", "m2"},
};

// One quantity row: its set, item key (or material name), place (index of kPlaces), month of 2024,
// plan and fact, CB and ZB quantities (kNone: the row has none), new flag.
constexpr double kNone = -1;
struct SeedRow {
    const char* set;
    const char* key;
    // Must lie within kPlaces, 0 to 15 as it stands; SeedTemplate indexes with it unchecked.
    int place;
    int month;
    // Only cb and zb may hold kNone. The plan and the fact are written as they are, so a -1 there
    // would be stored as a quantity.
    double plan, fact, cb, zb;
    bool isNew;
};
// The position of a row is part of its id and is what kMoreQuantities points at, so inserting or
// removing a row shifts the ids after it and changes which rows get the further quantities. There
// must be fewer than 1001 rows, or their ids would run into those of the next version.
const SeedRow kRows[] = {
    {"QD", "010101001", 0, 1, 300, 310, 305, 298, false},
    {"QD", "010101001", 1, 1, 200, 195, 198, 202, false},
    {"QD", "010101002", 0, 1, 450, 470, 460, 455, false},
    {"QD", "010101002", 1, 2, 380, 372, 376, kNone, false},
    {"QD", "010501001", 0, 2, 35.5, 36, 35.8, 35, false},
    {"QD", "010501001", 1, 2, 28, 27.5, 27.75, kNone, false},
    {"QD", "010501003", 0, 2, 120, 118.5, 119, 121.25, false},
    {"QD", "010502001", 2, 3, 42, 43.5, 42.8, 41.5, false},
    {"QD", "010502001", 7, 4, 40, 39, 39.6, 40.2, false},
    {"QD", "010502001", 15, 6, 38, 38.5, 38.25, kNone, false},
    {"QD", "010503002", 3, 3, 55, 56, 55.5, kNone, false},
    {"QD", "010503002", 9, 4, 30, 31.2, 30.6, kNone, false},
    {"QD", "010503002", 12, 5, 52, 50, 51, kNone, false},
    {"QD", "010505001", 5, 3, 96, 97.5, 96.8, kNone, false},
    {"QD", "010505001", 8, 4, 98, 99, 98.5, kNone, false},
    {"QD", "010505001", 13, 5, 95, 94, 94.6, kNone, false},
    {"QD", "010401003", 6, 3, 64, 65.2, 64.5, kNone, false},
    {"QD", "010401003", 10, 4, 60, 58.8, 59.4, kNone, false},
    {"QD", "010504001", 11, 5, 44, 45, 44.5, kNone, true},
    {"QD", "010504001", 11, 6, 12, 12.5, 12.2, kNone, true},
    {"QD", "010801001", 14, 6, 86.4, 86.4, kNone, kNone, false},
    {"DE", "A1-1", 0, 1, 300, 310, 305, kNone, false},
    {"DE", "A1-1", 1, 1, 200, 195, 198, 199, false},
    {"DE", "A1-27", 0, 1, 450, 470, 462, kNone, false},
    {"DE", "A1-27", 1, 2, 380, 372, 375, kNone, false},
    {"DE", "A4-1", 0, 2, 35.5, 36, 35.9, kNone, false},
    {"DE", "A4-5", 0, 2, 120, 118.5, 119.5, 120, false},
    {"DE", "A4-18", 2, 3, 42, 43.5, 43, kNone, false},
    {"DE", "A4-18", 7, 4, 40, 39, 39.5, kNone, false},
    {"DE", "A4-22", 3, 3, 55, 56, 55.2, kNone, false},
    {"DE", "A4-22", 12, 5, 52, 50, 51.5, kNone, false},
    {"DE", "A4-31", 5, 3, 96, 97.5, 97, 96.5, false},
    {"DE", "A4-31", 8, 4, 98, 99, 98.8, kNone, false},
    {"DE", "A3-10", 6, 3, 64, 65.2, 64.8, kNone, false},
    {"DE", "A3-10", 10, 4, 60, 58.8, 59.7, 60.5, false},
    {"XH", "C30商品混凝土", 2, 3, 43, 44, 43.5, 43.2, false},
    {"XH", "C30商品混凝土", 3, 3, 56, 57, 56.5, kNone, false},
    {"XH", "C30商品混凝土", 7, 4, 40.5, 40, 40.2, kNone, false},
    {"XH", "C30商品混凝土", 8, 4, 99, 100, 99.5, 99.8, false},
    {"XH", "C15商品混凝土", 0, 2, 36, 36.5, 36.2, kNone, false},
    {"XH", "C15商品混凝土", 1, 2, 28, 28.2, 28.1, 28, false},
    {"XH", "加气混凝土砌块", 6, 3, 58, 59, 58.5, kNone, false},
    {"XH", "加气混凝土砌块", 10, 4, 54, 53, 53.6, kNone, false},
    {"XH", "M5混合砂浆", 6, 3, 6, 6.2, 6.1, kNone, false},
    {"XH", "M5混合砂浆", 10, 4, 5.8, 5.6, 5.7, kNone, true},
    {"XH", "复合木模板", 5, 3, 420, 430, 425, kNone, false},
    {"XH", "复合木模板", 13, 5, 410, 405, 408, 409, false},
    {"XH", "综合脚手架", 6, 3, 680, 690, 685, kNone, false},
    {"XH", "综合脚手架", 10, 4, 655, 650, 652, 660, false},
    {"XH", "里脚手架", 11, 5, 210, 214, 212, kNone, false},
};

// Quantities under further attributes: a Chinese one, for the clients that send it in GBK.
struct SeedQuantity {
    // Not the database id: SeedTemplate adds the version's thousand to it.
    int row;  // index of kRows
    const char* attr;
    double qty;
};
// Row 20 is the wooden door, planned at 86.4 and without CB and ZB quantities, so "目标" is its only
// attribute. Row 35 is the first consumption row, the C30 concrete planned at 43.
const SeedQuantity kMoreQuantities[] = {{20, "目标", 90}, {35, "目标", 60}};

// Row ids are <version> * 1000 + <row number>, so a generated model's rows and their quantities
// copy the template's by arithmetic.
constexpr std::int64_t kRowsPerVersion = 1000;

// Rounds to the nearest whole instead of cutting off, because a decimal such as 35.8 has no exact
// double and its product may fall just below 358000.
std::int64_t ToE4(double value) { return static_cast<std::int64_t>(std::llround(value * 10000)); }

// Null for a name that is no material, which is the normal case for QD and DE rows, whose keys are
// item codes. The caller must check for it.
const SeedMaterial* MaterialOf(const std::string& name)
{
    for (const SeedMaterial& m : kMaterials)
        if (name == m.name) return &m;
    return nullptr;
}

// Writes the constant tables for one version and returns false once a statement fails. It neither
// opens a transaction nor undoes what it wrote, so the caller has to hold one around it. Items go
// in before their prices and rows before their quantities, as the foreign keys point that way.
bool SeedTemplate(Store& store, std::int64_t ppid, std::int64_t version)
{
    bool ok = true;
    for (std::size_t i = 0; ok && i < std::size(kFloors); ++i) {
        // The floors belong to the series, not to a version, and other modules may have written
        // them already; an existing floor then keeps its own area and sort.
        Statement s(store,
                    "INSERT INTO model_floor (ppid, floor, area, sort) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING");
        // Areas bound as text: SQLite stores them as REAL by the column's affinity.
        char area[32];
        std::snprintf(area, sizeof area, "%.4f", kFloors[i].area);
        ok = s.Bind(1, ppid)
                 .Bind(2, std::string(kFloors[i].floor))
                 .Bind(3, std::string(area))
                 .Bind(4, static_cast<std::int64_t>(i))
                 .Run();
    }
    for (const SeedComponent& c : kComponents) {
        Statement s(store,
                    "INSERT INTO tj_component (comp_key, big_comp, sub_comp, child_comp) VALUES (?, ?, ?, ?) ON "
                    "CONFLICT DO NOTHING");
        // Testing ok first means that after a failure the remaining turns of the loop still
        // prepare their statement but run nothing, and a later success cannot hide the failure.
        ok = ok && s.Bind(1, std::string(c.key))
                       .Bind(2, std::string(c.big))
                       .Bind(3, std::string(c.sub))
                       .Bind(4, std::string(c.child))
                       .Run();
    }
    for (const SeedPlace& p : kPlaces) {
        Statement s(store,
                    "INSERT INTO tj_struct (project_id, floor, zone, region_type, comp_key) VALUES (?, ?, ?, ?, ?)");
        // Unlike the floors and the catalogue, this insert has no conflict clause: a version that
        // already has one of these places makes the seeding fail.
        ok = ok && s.Bind(1, version)
                       .Bind(2, std::string(p.floor))
                       .Bind(3, std::string(p.zone))
                       .Bind(4, std::string(RegionTypeOf(p.zone)))
                       .Bind(5, std::string(p.comp))
                       .Run();
    }
    for (const SeedItem& it : kItems) {
        // The kind decides the library and the project code. A bill item gets "001" appended, so
        // "010101001" becomes "010101001001", while a norm item such as "A1-1" keeps its key.
        const bool qd = std::string(it.kind) == "QD";
        Statement s(
            store,
            "INSERT INTO tj_item (project_id, kind, lib_name, dim_key, chapter_code, chapter_name, standard_code, "
            "standard_name, standard_unit, proj_code, proj_name, proj_unit, characterist, unit_price_e4) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The key is bound three times and the name and unit twice each, so the numbers follow the
        // column list of the statement and not the fields of SeedItem.
        ok = ok && s.Bind(1, version)
                       .Bind(2, std::string(it.kind))
                       .Bind(3, std::string(qd ? kQDLib : kDELib))
                       .Bind(4, std::string(it.key))
                       .Bind(5, std::string(it.chapterCode))
                       .Bind(6, std::string(it.chapterName))
                       .Bind(7, std::string(it.key))
                       .Bind(8, std::string(it.name))
                       .Bind(9, std::string(it.unit))
                       .Bind(10, std::string(it.key) + (qd ? "001" : ""))
                       .Bind(11, std::string(it.name))
                       .Bind(12, std::string(it.unit))
                       .Bind(13, std::string(it.characterist))
                       .Bind(14, ToE4(it.price))
                       .Run();
    }
    // Every item's price under CB is 95 % of its unit price, under ZB 105 %.
    ok = ok && [&] {
        // The multiplication comes before the division because the arithmetic is on whole numbers,
        // where 95 / 100 alone would be 0. A unit price of 45000 gives 42750 for CB and 47250 for
        // ZB. The prices are read from tj_item, so the items must be in place.
        Statement s(
            store,
            "INSERT INTO tj_item_price (project_id, dim_key, attr, price_e4) "
            "SELECT project_id, dim_key, 'CB', unit_price_e4 * 95 / 100 FROM tj_item WHERE project_id = ?1 "
            "UNION ALL SELECT project_id, dim_key, 'ZB', unit_price_e4 * 105 / 100 FROM tj_item WHERE project_id = ?1");
        return s.Bind(1, version).Run();
    }();
    for (std::size_t i = 0; ok && i < std::size(kRows); ++i) {
        const SeedRow& r = kRows[i];
        const SeedPlace& p = kPlaces[r.place];
        // Looked up for every row, whatever its set; only keys that are material names find an
        // entry.
        const SeedMaterial* m = MaterialOf(r.key);
        // With version 7, row 20 gets the id 7020. The same arithmetic finds the row again for its
        // further quantities and when other versions are filled.
        const std::int64_t id = version * kRowsPerVersion + static_cast<std::int64_t>(i);
        char period[16];
        // The month is padded to two digits so that the periods sort as text in calendar order,
        // which MIN and MAX over the column rely on: "2024-03" comes before "2024-10".
        std::snprintf(period, sizeof period, "2024-%02d", r.month);
        Statement s(
            store,
            "INSERT INTO tj_row (id, project_id, row_set, item_key, category, spec, characterist, unit, floor, "
            "zone, comp_key, period, plan_e4, fact_e4, is_new) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ok = s.Bind(1, id)
                 .Bind(2, version)
                 .Bind(3, std::string(r.set))
                 .Bind(4, std::string(r.key))
                 .Bind(5, std::string(m ? m->category : ""))
                 .Bind(6, std::string(m ? m->spec : ""))
                 .Bind(7, std::string(m ? m->characterist : ""))
                 .Bind(8, std::string(m ? m->unit : ""))
                 .Bind(9, std::string(p.floor))
                 .Bind(10, std::string(p.zone))
                 .Bind(11, std::string(p.comp))
                 .Bind(12, std::string(period))
                 .Bind(13, ToE4(r.plan))
                 .Bind(14, ToE4(r.fact))
                 .Bind(15, r.isNew ? 1 : 0)
                 .Run();
        // The first pair names its type because the bare braces of the second give the compiler
        // nothing to deduce one from.
        for (const auto& [attr, qty] : {std::pair<const char*, double>{"CB", r.cb}, {"ZB", r.zb}}) {
            // An absent quantity gets no row instead of a zero, since a zero would count as a
            // deviation of the whole plan in the sums. Comparing doubles for equality works here
            // because kNone is copied into the table and never calculated.
            if (!ok || qty == kNone) continue;
            Statement q(store, "INSERT INTO tj_row_qty (row_id, attr, qty_e4) VALUES (?, ?, ?)");
            ok = q.Bind(1, id).Bind(2, std::string(attr)).Bind(3, ToE4(qty)).Run();
        }
    }
    for (const SeedQuantity& q : kMoreQuantities) {
        Statement s(store, "INSERT INTO tj_row_qty (row_id, attr, qty_e4) VALUES (?, ?, ?)");
        // Must follow the loop over kRows, which creates the rows that these quantities refer to.
        ok = ok && s.Bind(1, version * kRowsPerVersion + q.row).Bind(2, std::string(q.attr)).Bind(3, ToE4(q.qty)).Run();
    }
    return ok;
}

// Every other processed civil series of 1001 and 1002 copies the template's floors, structure,
// items and rows; its areas and quantities are the template's times (100 + 25 * (series id mod 4))
// / 100.
const char* const kGeneratedModelTable = "CREATE TEMP TABLE tj_seed_model (ppid BIGINT, version BIGINT, pct BIGINT)";
// Collects one line for each other civil series of the two enterprises: its id, its newest
// processed version and its percentage. ?1 is the processed status, ?2 the civil kind and ?3 the
// template's series, which is left out. A series without a processed version comes in with a NULL
// version. The percentage is 100, 125, 150 or 175; a series id of 6 leaves 2 and gives 150.
const char* const kGeneratedModels = R"sql(
    INSERT INTO tj_seed_model
    SELECT s.id, (SELECT MAX(p.id) FROM project p WHERE p.serial_id = s.id AND p.removed = 0
                  AND p.process_status = ?1), 100 + 25 * (s.id % 4)
    FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id
    WHERE e.code IN ('1001', '1002') AND s.kind = ?2 AND s.id <> ?3
)sql";
// Run in this order, with ?1 the template's series and ?2 its version. Lines without a version go
// first, then parents are filled before their children, and the scratch table is dropped last. Row
// 3020 of template version 3 becomes 8020 in version 8, and at 125 percent its plan of 864000
// becomes 1080000; prices are copied unscaled. The literal 1000 and 999 must agree with
// kRowsPerVersion. Inserts without a column list depend on the tables' column order.
const char* const kGeneratedData[] = {
    "DELETE FROM tj_seed_model WHERE version IS NULL",
    "INSERT INTO model_floor (ppid, floor, area, sort) SELECT m.ppid, f.floor, f.area * m.pct / 100.0, "
    "f.sort "
    "FROM tj_seed_model m, model_floor f WHERE f.ppid = ?1 ON CONFLICT DO NOTHING",
    "INSERT INTO tj_struct SELECT m.version, t.floor, t.zone, t.region_type, t.comp_key FROM tj_seed_model m, "
    "tj_struct t "
    "WHERE t.project_id = ?2",
    "INSERT INTO tj_item SELECT m.version, i.kind, i.lib_name, i.dim_key, i.chapter_code, i.chapter_name, "
    "i.standard_code, "
    "i.standard_name, i.standard_unit, i.proj_code, i.proj_name, i.proj_unit, i.characterist, i.unit_price_e4 "
    "FROM tj_seed_model m, tj_item i WHERE i.project_id = ?2",
    "INSERT INTO tj_item_price SELECT m.version, p.dim_key, p.attr, p.price_e4 FROM tj_seed_model m, tj_item_price p "
    "WHERE p.project_id = ?2",
    "INSERT INTO tj_row SELECT m.version * 1000 + (r.id - ?2 * 1000), m.version, r.row_set, r.item_key, r.category, "
    "r.spec, "
    "r.characterist, r.unit, r.floor, r.zone, r.comp_key, r.period, r.plan_e4 * m.pct / 100, r.fact_e4 * m.pct / 100, "
    "r.is_new FROM tj_seed_model m, tj_row r WHERE r.project_id = ?2",
    "INSERT INTO tj_row_qty SELECT m.version * 1000 + (q.row_id - ?2 * 1000), q.attr, q.qty_e4 * m.pct / 100 "
    "FROM tj_seed_model m, tj_row_qty q WHERE q.row_id BETWEEN ?2 * 1000 AND ?2 * 1000 + 999",
    "DROP TABLE tj_seed_model",
};

// Returns true both when the data was written and when there is nothing to do, and false with a
// text in error when writing failed.
bool SeedDemoTJ(Store& store, std::string& error)
{
    // Held until the function returns, so the look for existing rows and the writing that depends
    // on it come under one lock.
    auto lock = store.Write();
    Statement done(store, "SELECT 1 FROM tj_row LIMIT 1");
    // A single quantity row of any version counts as seeded, so the demo data is not added to a
    // database that has civil data.
    if (done.Step()) return true;
    Statement first(store,
                    "SELECT s.id, (SELECT MAX(p.id) FROM project p WHERE p.serial_id = s.id AND p.removed = 0 "
                    "AND p.process_status = ?) FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                    "WHERE e.code = '1001' AND s.kind = ? ORDER BY s.id LIMIT 1");
    first.Bind(1, std::string(ProjectService::kProcessDone)).Bind(2, std::string(ProjectService::kKindCivil));
    // Without a civil series in enterprise 1001, or when its first one has no processed version,
    // nothing is written and that is no error. As no rows exist then, a later call looks again.
    // Only the first series is considered, even if a later one has a version.
    if (!first.Step() || first.IsNull(1)) return true;
    const std::int64_t ppid = first.Int(0), version = first.Int(1);
    // The ids are copied out before this, because the reset gives up the current row; it ends the
    // read before the transaction opens.
    first.Reset();
    // Kept in an optional so that the failure path can end the transaction before the function
    // does.
    std::optional<Store::Transaction> change(std::in_place, store, &error);
    if (!change->Open()) return false;
    bool ok = SeedTemplate(store, ppid, version);
    // The scratch table has to exist before the next statement is prepared, as that statement
    // names it.
    ok = ok && store.Exec(kGeneratedModelTable, &error);
    {
        // The braces end this statement before the loop below reaches the drop of the table it
        // writes to.
        Statement models(store, kGeneratedModels);
        ok = ok && models.Bind(1, std::string(ProjectService::kProcessDone))
                       .Bind(2, std::string(ProjectService::kKindCivil))
                       .Bind(3, ppid)
                       .Run();
    }
    for (const char* sql : kGeneratedData) {
        if (!ok) break;
        // Prepared one at a time, directly before running.
        Statement s(store, sql);
        // Binds only the parameters the text contains: the floors use ?1, the other copies ?2, and
        // the first and last statements neither.
        if (std::string(sql).find("?1") != std::string::npos) s.Bind(1, ppid);
        if (std::string(sql).find("?2") != std::string::npos) s.Bind(2, version);
        ok = s.Run();
    }
    // The commit is tried only if every step succeeded, and a failed commit is handled like a
    // failed step.
    if (!ok || !change->Commit(&error)) {
        change.reset();  // rolled back before the scratch table goes, or its drop would be undone with it
        // IF EXISTS, because the failure may have come before the table was created, or the
        // rollback may already have removed it.
        store.Exec("DROP TABLE IF EXISTS tj_seed_model");
        // Many steps report only false and leave no text, so a general message stands in; a more
        // exact one from the store is kept.
        if (error.empty()) error = "the demo civil-works data could not be written";
        return false;
    }
    return true;
}

}  // namespace

// In the file of the operations, so that linking the module links them.
std::shared_ptr<void> StartTJService(const ServiceContext& context);

// The descriptor is built on the first call and lives until the program ends, so callers may keep
// the reference.
const ServiceModule& TJModule()
{
    // The steps stand in ascending order of version, and each one needs the tables left by those
    // before it.
    static const ServiceModule module{"tj",
                                      {{kTJSchemaVersion, kTJSchemaStep},
                                       {kTJRowsByItemVersion, kTJRowsByItemStep},
                                       {kTJKeyedValuesVersion, kTJKeyedValuesStep}},
                                      SeedDemoTJ,
                                      StartTJService};
    return module;
}

}  // namespace platform_server
