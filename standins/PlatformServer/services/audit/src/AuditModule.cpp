#include "PlatformServer/AuditModule.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "PlatformServer/AuditService.h"
#include "PlatformServer/CivilFigures.h"
#include "PlatformServer/InstallFigures.h"
#include "PlatformServer/ProjectService.h"
#include "os/NumberFormat.h"

namespace platform_server {

// Builds the logic and routes its path to the skeleton (with the operations, in AuditSoapEndpoint.cpp).
std::shared_ptr<void> StartAuditService(const ServiceContext& context);

namespace {

constexpr int kAuditSchemaVersion = 80;

// The audit facts of processed quantity series, each per side ("SLYS" budget, "SLSG" construction)
// and attribute ("SLMD" model, "ZB", "CB", "JS"). Quantities and prices are numbers; spans are
// seconds since 1970 UTC, null when the fact has none. Level paths join their levels with "φ".
const char* const kAuditSchemaStep = R"sql(
    CREATE TABLE audit_item (
        serial_id      INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        side           TEXT NOT NULL,
        attr           TEXT NOT NULL,
        discipline     TEXT NOT NULL,            -- 土建, 钢筋, 安装
        is_qd          INTEGER NOT NULL,         -- 1 bill item, 0 norm item
        level_path     TEXT NOT NULL,
        level_code     TEXT NOT NULL,
        code           TEXT NOT NULL,
        name           TEXT NOT NULL,
        characteristic TEXT NOT NULL DEFAULT '',
        unit           TEXT NOT NULL,
        qty            REAL NOT NULL,
        price          REAL NOT NULL,
        plan_begin     INTEGER, plan_end INTEGER,
        fact_begin     INTEGER, fact_end INTEGER
    );
    CREATE INDEX audit_item_by_serial ON audit_item(serial_id);
    CREATE TABLE audit_rebar (
        serial_id     INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        side TEXT NOT NULL, attr TEXT NOT NULL,
        grade         INTEGER NOT NULL,
        diameter      REAL NOT NULL,
        floor         TEXT NOT NULL,
        component     TEXT NOT NULL,
        sub_component TEXT NOT NULL,
        kg            REAL NOT NULL
    );
    CREATE TABLE audit_lap (
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        side TEXT NOT NULL, attr TEXT NOT NULL,
        lap_type  TEXT NOT NULL,
        diameter  REAL NOT NULL,
        count     REAL NOT NULL
    );
    CREATE TABLE audit_civil (
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        side TEXT NOT NULL, attr TEXT NOT NULL,
        kind      TEXT NOT NULL,                 -- 混凝土, 模板, 脚手架
        name      TEXT NOT NULL,
        unit      TEXT NOT NULL,
        spec      TEXT NOT NULL DEFAULT '',
        qty       REAL NOT NULL
    );
    CREATE TABLE audit_install (
        serial_id      INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        side TEXT NOT NULL, attr TEXT NOT NULL,
        report         TEXT NOT NULL,            -- xhl (materials), superHigh (super-high), annex
        profession     TEXT NOT NULL,
        component      TEXT NOT NULL,
        sub_component  TEXT NOT NULL DEFAULT '',
        com_name       TEXT NOT NULL,
        cal_name       TEXT NOT NULL DEFAULT '',
        characteristic TEXT NOT NULL DEFAULT '',
        unit           TEXT NOT NULL,
        com_index      TEXT NOT NULL DEFAULT '',
        qty            REAL NOT NULL
    );
    CREATE TABLE audit_area (
        serial_id INTEGER PRIMARY KEY REFERENCES project_serial(id) ON DELETE CASCADE,
        total TEXT NOT NULL, tj TEXT NOT NULL, gj TEXT NOT NULL, az TEXT NOT NULL
    );
)sql";

// ---- demo data ----

const char* const kSides[] = {"SLYS", "SLSG"};
struct DemoAttr {
    const char* attr;
    double factor;  // this attribute's quantities against the model's
};
const DemoAttr kDemoAttrs[] = {{"SLMD", 1.0}, {"ZB", 1.05}, {"CB", 0.97}, {"JS", 1.02}};
// The construction side measures a little more than the budget.
double SideFactor(const char* side) { return std::string(side) == "SLSG" ? 1.01 : 1.0; }

std::string Num(double value) { return os::FormatNumber("%.3f", value); }

// 2024-03-01 00:00 in Asia/Shanghai; spans of the demo items start from it.
constexpr std::int64_t kPlanStart = 1709222400;
constexpr std::int64_t kDay = 86400;

struct DemoItem {
    int isQd;
    const char* levelPath;
    const char* levelCode;
    const char* code;
    const char* name;
    const char* characteristic;
    const char* unit;
    double qty, price;
};
const DemoItem kRebarItems[] = {
    {1, "建筑工程φ钢筋工程", "01φ0105", "010515001", "现浇构件钢筋", "HRB400", "t", 96.3, 4650.0},
    {0, "建筑工程φ钢筋工程", "01φ0105", "5-294", "现浇构件螺纹钢筋", "Φ20", "t", 96.3, 4410.0},
};

// One item of a series: its quantity and price under each attribute of kDemoAttrs, in that order, and its
// planned span; the actual span starts three days later and ends 0, 5 or 10 days later, item by item.
struct SeriesItem {
    int isQd;
    std::string levelPath, levelCode, code, name, characteristic, unit;
    double qty[std::size(kDemoAttrs)], price[std::size(kDemoAttrs)];
    std::int64_t planBegin, planEnd;
};

// The items of a table: each attribute's quantity the item's times its factor, at the item's price; later
// items run longer, so every discipline's curves cross at least three quarters.
std::vector<SeriesItem> TableItems(const DemoItem* items, size_t count)
{
    std::vector<SeriesItem> out;
    for (size_t i = 0; i < count; ++i) {
        const DemoItem& it = items[i];
        SeriesItem item{it.isQd, it.levelPath, it.levelCode, it.code, it.name, it.characteristic,
                        it.unit, {},           {},           0,       0};
        for (size_t a = 0; a < std::size(kDemoAttrs); ++a) {
            item.qty[a] = it.qty * kDemoAttrs[a].factor;
            item.price[a] = it.price;
        }
        item.planBegin = kPlanStart + static_cast<std::int64_t>(i) * 20 * kDay;
        item.planEnd = item.planBegin + (45 + static_cast<std::int64_t>(i) * 60) * kDay;
        out.push_back(std::move(item));
    }
    return out;
}

// Local midnight of the first day of a month ("YYYY-MM"), or of the month `later` months after it.
std::int64_t MonthStart(const std::string& month, int later = 0)
{
    std::tm t{};
    t.tm_year = std::atoi(month.c_str()) - 1900;
    t.tm_mon = std::atoi(month.c_str() + 5) - 1 + later;
    t.tm_mday = 1;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// The items of a series whose bills and norms the figures are (the civil and installation halves', seeded
// before), so the audit shows the quantities and prices the data import and the analyses show for the same
// item: the model's quantity is the item's planned sum at its unit price; ZB's and CB's the analyses' quantity
// under the attribute at the item's price under it; JS's the model's times its factor. A level is the division
// and a chapter's name, coded by the division's code and the first item's chapter of that name (the bills come
// first: a norm's chapter of the same name joins the bills' level). The planned span runs from the first day
// of the item's first month to the last day of its last.
std::vector<SeriesItem> FigureItems(const std::vector<ItemFigures>& figures, const std::string& division,
                                    const std::string& divisionCode)
{
    std::vector<SeriesItem> out;
    std::map<std::string, std::string> levelCode;
    for (const ItemFigures& f : figures) {
        const std::string level = division + "φ" + f.chapterName.substr(0, f.chapterName.find("φ"));
        const std::string code = levelCode.emplace(level, divisionCode + "φ" + f.chapterCode).first->second;
        SeriesItem item{f.set == "QD" ? 1 : 0, level, code, f.code, f.name, f.characteristic, f.unit, {}, {}, 0, 0};
        // SLMD, ZB, CB, JS (kDemoAttrs).
        const double qty[] = {f.plan, f.quantity.at("ZB"), f.quantity.at("CB"), f.plan * kDemoAttrs[3].factor};
        const double price[] = {f.unitPrice, f.price.at("ZB"), f.price.at("CB"), f.unitPrice};
        std::copy(std::begin(qty), std::end(qty), item.qty);
        std::copy(std::begin(price), std::end(price), item.price);
        item.planBegin = MonthStart(f.firstMonth);
        item.planEnd = MonthStart(f.lastMonth, 1) - kDay;
        out.push_back(std::move(item));
    }
    return out;
}

bool SeedItems(Store& store, std::int64_t series, const char* discipline, const std::vector<SeriesItem>& items)
{
    bool ok = true;
    for (const char* side : kSides)
        for (size_t a = 0; a < std::size(kDemoAttrs); ++a)
            for (size_t i = 0; i < items.size() && ok; ++i) {
                const SeriesItem& it = items[i];
                Statement s(store,
                            "INSERT INTO audit_item (serial_id, side, attr, discipline, is_qd, level_path, level_code, "
                            "code, name, characteristic, unit, qty, price, plan_begin, plan_end, fact_begin, fact_end) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                ok = s.BindAll(series, side, kDemoAttrs[a].attr, discipline, it.isQd, it.levelPath, it.levelCode,
                               it.code, it.name, it.characteristic, it.unit, Num(it.qty[a] * SideFactor(side)),
                               Num(it.price[a]), it.planBegin, it.planEnd, it.planBegin + 3 * kDay,
                               it.planEnd + static_cast<std::int64_t>(i % 3) * 5 * kDay)
                         .Run();
            }
    return ok;
}

// Rebar weights by grade, diameter, floor and component, and the laps of series `series`.
bool SeedRebar(Store& store, std::int64_t series)
{
    struct Bar {
        int grade;
        double diameter;
        const char *floor, *component, *sub;
        double kg;
    };
    const Bar bars[] = {
        {1, 8, "基础层", "基础", "独立基础", 1520.4}, {3, 20, "基础层", "基础", "独立基础", 8650.0},
        {3, 25, "1层", "柱", "框架柱", 12480.6},      {3, 20, "1层", "梁", "框架梁", 9820.3},
        {1, 10, "1层", "板", "现浇板", 4310.8},       {3, 25, "2层", "柱", "框架柱", 11902.2},
    };
    struct Lap {
        const char* type;
        double diameter, count;
    };
    const Lap laps[] = {
        {"绑扎", 8, 420}, {"绑扎", 10, 316}, {"直螺纹", 20, 188}, {"直螺纹", 25, 264}, {"电渣压力焊", 25, 0.4}};
    bool ok = true;
    for (const char* side : kSides)
        for (const DemoAttr& a : kDemoAttrs) {
            const double f = a.factor * SideFactor(side);
            for (const Bar& b : bars) {
                Statement s(store,
                            "INSERT INTO audit_rebar (serial_id, side, attr, grade, diameter, floor, component, "
                            "sub_component, kg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
                ok = ok && s.Bind(1, series)
                               .Bind(2, std::string(side))
                               .Bind(3, std::string(a.attr))
                               .Bind(4, b.grade)
                               .Bind(5, Num(b.diameter))
                               .Bind(6, std::string(b.floor))
                               .Bind(7, std::string(b.component))
                               .Bind(8, std::string(b.sub))
                               .Bind(9, Num(b.kg * f))
                               .Run();
            }
            for (const Lap& l : laps) {
                Statement s(store,
                            "INSERT INTO audit_lap (serial_id, side, attr, lap_type, diameter, count) VALUES (?, ?, ?, "
                            "?, ?, ?)");
                ok = ok && s.Bind(1, series)
                               .Bind(2, std::string(side))
                               .Bind(3, std::string(a.attr))
                               .Bind(4, std::string(l.type))
                               .Bind(5, Num(l.diameter))
                               .Bind(6, Num(l.count))
                               .Run();
            }
        }
    return ok && SeedItems(store, series, "钢筋", TableItems(kRebarItems, std::size(kRebarItems)));
}

bool SeedCivil(Store& store, std::int64_t series)
{
    struct Civil {
        const char *kind, *name, *unit, *spec;
        double qty;
    };
    const Civil civil[] = {
        {"混凝土", "矩形柱", "m3", "C30", 210.25},
        {"混凝土", "垫层", "m3", "C15", 85.5},
        {"模板", "矩形柱", "m2", "复合木模板", 1682.0},
        {"脚手架", "综合脚手架", "m2", "钢管", 3560.0},
    };
    bool ok = true;
    for (const char* side : kSides)
        for (const DemoAttr& a : kDemoAttrs)
            for (const Civil& c : civil) {
                Statement s(store,
                            "INSERT INTO audit_civil (serial_id, side, attr, kind, name, unit, spec, qty) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
                ok = ok && s.Bind(1, series)
                               .Bind(2, std::string(side))
                               .Bind(3, std::string(a.attr))
                               .Bind(4, std::string(c.kind))
                               .Bind(5, std::string(c.name))
                               .Bind(6, std::string(c.unit))
                               .Bind(7, std::string(c.spec))
                               .Bind(8, Num(c.qty * a.factor * SideFactor(side)))
                               .Run();
            }
    return ok &&
           SeedItems(store, series, "土建", FigureItems(CivilFiguresOf(store, series, {"ZB", "CB"}), "建筑工程", "01"));
}

bool SeedInstall(Store& store, std::int64_t series)
{
    struct Material {
        const char *report, *profession, *component, *sub, *name, *cal, *characteristic, *unit, *index;
        double qty;
    };
    const Material materials[] = {
        {"xhl", "给排水", "管道", "给水管", "镀锌钢管", "长度", "DN100", "m", "1", 356.0},
        {"xhl", "电气", "电线", "配线", "铜芯线", "长度", "BV-2.5", "m", "2", 2480.0},
        {"superHigh", "电气", "电线", "配线", "铜芯线", "超高长度", "BV-2.5", "m", "3", 312.0},
        {"annex", "给排水", "附件", "", "套管", "", "DN150", "个", "", 24.0},
        {"annex", "电气", "附件", "", "接线盒", "", "86型", "个", "", 186.0},
        {"xhl", "消防", "管道", "喷淋管", "镀锌钢管", "长度", "DN25", "m", "4", 820.0},
        {"xhl", "暖通", "风管", "送风管", "镀锌钢板风管", "面积", "δ=0.75", "m2", "5", 460.0},
        {"superHigh", "消防", "管道", "喷淋管", "镀锌钢管", "超高长度", "DN25", "m", "6", 96.0},
        {"annex", "消防", "附件", "", "喷头", "", "ZSTX-15", "个", "", 312.0},
    };
    bool ok = true;
    for (const char* side : kSides)
        for (const DemoAttr& a : kDemoAttrs)
            for (const Material& m : materials) {
                Statement s(store,
                            "INSERT INTO audit_install (serial_id, side, attr, report, profession, component, "
                            "sub_component, com_name, cal_name, characteristic, unit, com_index, qty) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                ok = ok && s.Bind(1, series)
                               .Bind(2, std::string(side))
                               .Bind(3, std::string(a.attr))
                               .Bind(4, std::string(m.report))
                               .Bind(5, std::string(m.profession))
                               .Bind(6, std::string(m.component))
                               .Bind(7, std::string(m.sub))
                               .Bind(8, std::string(m.name))
                               .Bind(9, std::string(m.cal))
                               .Bind(10, std::string(m.characteristic))
                               .Bind(11, std::string(m.unit))
                               .Bind(12, std::string(m.index))
                               .Bind(13, Num(m.qty * a.factor * SideFactor(side)))
                               .Run();
            }
    return ok && SeedItems(store, series, "安装",
                           FigureItems(InstallFiguresOf(store, series, {"ZB", "CB"}), "安装工程", "03"));
}

// The series `id` of enterprise 1001 when it is of `kind`; 0 otherwise.
std::int64_t DemoSeries(Store& store, std::int64_t id, const char* kind)
{
    Statement s(store,
                "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                "WHERE s.id = ? AND s.kind = ? AND e.code = '1001'");
    s.Bind(1, id).Bind(2, std::string(kind));
    return s.Step() ? s.Int(0) : 0;
}

// Series 1 (土建), 2 (安装) and 3 (钢筋) of 1001 get their audit facts, all of them their areas (the
// newest version's area under the series' discipline); 1001 gets the attributes ZB, CB and JS.
const char* const kDemoAreas = R"sql(
    INSERT INTO audit_area (serial_id, total, tj, gj, az)
    SELECT s.id, p.area, CASE WHEN s.kind LIKE '土建%' THEN p.area ELSE '0' END,
           CASE WHEN s.kind LIKE '钢筋%' THEN p.area ELSE '0' END, CASE WHEN s.kind LIKE '安装%' THEN p.area ELSE '0' END
    FROM project_serial s JOIN project p ON p.id = s.latest_id WHERE p.area IS NOT NULL ON CONFLICT DO NOTHING;
    INSERT INTO project_attr (enterprise_id, attr, attr_name, nick_name, attr_config)
    SELECT e.id, a.attr, a.name, '', 1 FROM enterprise e CROSS JOIN (
        SELECT 'ZB' AS attr, '中标' AS name, 1 AS n UNION ALL SELECT 'CB', '成本', 2 UNION ALL SELECT 'JS', '结算', 3
    ) a WHERE e.code = '1001' ORDER BY a.n ON CONFLICT DO NOTHING;
)sql";

bool SeedDemoAudit(Store& store, std::string& error)
{
    auto use = store.Write();
    {
        Statement seeded(store, "SELECT 1 FROM audit_area LIMIT 1");
        if (seeded.Step()) return true;
    }
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    bool ok = store.Exec(kDemoAreas, &error);
    if (ok && DemoSeries(store, 1, ProjectService::kKindCivil)) ok = SeedCivil(store, 1);
    if (ok && DemoSeries(store, 2, ProjectService::kKindInstall)) ok = SeedInstall(store, 2);
    if (ok && DemoSeries(store, 3, ProjectService::kKindRebar)) ok = SeedRebar(store, 3);
    if (!ok || !change.Commit(&error)) {
        if (error.empty()) error = "the demo audit facts could not be written";
        return false;
    }
    return true;
}

}  // namespace

const ServiceModule& AuditModule()
{
    static const ServiceModule module{
        "audit", {{kAuditSchemaVersion, kAuditSchemaStep}}, SeedDemoAudit, StartAuditService};
    return module;
}

}  // namespace platform_server
