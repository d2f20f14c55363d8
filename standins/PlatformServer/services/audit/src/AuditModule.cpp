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
#include "PlatformServer/RebarFigures.h"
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

// The facts of a series are read and replaced by its id (a new version's import tells them again): each table keyed
// by it, as audit_item was from the start, so that neither scans the facts of every series.
constexpr int kAuditBySeriesStepVersion = 210;
const char* const kAuditBySeriesStep = R"sql(
    CREATE INDEX IF NOT EXISTS audit_rebar_by_serial ON audit_rebar(serial_id);
    CREATE INDEX IF NOT EXISTS audit_lap_by_serial ON audit_lap(serial_id);
    CREATE INDEX IF NOT EXISTS audit_civil_by_serial ON audit_civil(serial_id);
    CREATE INDEX IF NOT EXISTS audit_install_by_serial ON audit_install(serial_id);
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

constexpr std::int64_t kDay = 86400;

// One item of a series: its quantity and price under each attribute of kDemoAttrs, in that order, and its
// planned span; the actual span starts three days later and ends 0, 5 or 10 days later, item by item.
struct SeriesItem {
    int isQd;
    std::string levelPath, levelCode, code, name, characteristic, unit;
    double qty[std::size(kDemoAttrs)], price[std::size(kDemoAttrs)];
    std::int64_t planBegin, planEnd;
};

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

// The items of a series whose bills and norms the figures are (the civil, installation and rebar halves', seeded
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
    RowsInsert s(store,
                 "INSERT INTO audit_item (serial_id, side, attr, discipline, is_qd, level_path, level_code, "
                 "code, name, characteristic, unit, qty, price, plan_begin, plan_end, fact_begin, fact_end)",
                 17);
    for (const char* side : kSides)
        for (size_t a = 0; a < std::size(kDemoAttrs); ++a)
            for (size_t i = 0; i < items.size() && ok; ++i) {
                const SeriesItem& it = items[i];
                ok = s.Add(series, side, kDemoAttrs[a].attr, discipline, it.isQd, it.levelPath, it.levelCode, it.code,
                           it.name, it.characteristic, it.unit, Num(it.qty[a] * SideFactor(side)), Num(it.price[a]),
                           it.planBegin, it.planEnd, it.planBegin + 3 * kDay,
                           it.planEnd + static_cast<std::int64_t>(i % 3) * 5 * kDay);
            }
    return ok && s.Finish();
}

// A material's quantity under each side and attribute of the audit, as `write`(side, attribute, quantity) stores
// it: the model's its base (the rows' sum its analysis gives), ZB's and CB's its quantity under the attribute,
// JS's the model's times its factor; the construction side's a little more (SideFactor).
template <class Write>
bool EachSideAndAttr(double base, const std::map<std::string, double>& quantity, Write write)
{
    const double qty[] = {base, quantity.at("ZB"), quantity.at("CB"), base * kDemoAttrs[3].factor};
    bool ok = true;
    for (const char* side : kSides)
        for (size_t a = 0; a < std::size(kDemoAttrs) && ok; ++a)
            ok = write(side, kDemoAttrs[a].attr, qty[a] * SideFactor(side));
    return ok;
}

// The rebar weights of series `series`, in kg: the rebar half's collection rows (RebarWeightsOf, in tonnes), so the
// audit's weight reports show what the collection analysis shows.
bool SeedWeights(Store& store, std::int64_t series)
{
    bool ok = true;
    RowsInsert s(
        store, "INSERT INTO audit_rebar (serial_id, side, attr, grade, diameter, floor, component, sub_component, kg)",
        9);
    for (const MaterialFigures& w : RebarWeightsOf(store, series, {"ZB", "CB"}))
        ok = ok && EachSideAndAttr(w.base, w.quantity, [&](const char* side, const char* attr, double tonnes) {
                 return s.Add(series, side, attr, std::stoll(w.texts[0]), Num(std::stod(w.texts[1])), w.texts[2],
                              w.texts[3], w.texts[4], Num(tonnes * 1000));
             });
    return ok && s.Finish();
}

// The laps of series `series`, a table of their own: the add-in drops a count below one lap (0.4 here), which the
// rebar half's lap rows (whole counts of 4 and more) never give.
bool SeedLaps(Store& store, std::int64_t series)
{
    bool ok = true;
    struct Lap {
        const char* type;
        double diameter, count;
    };
    const Lap laps[] = {
        {"绑扎", 8, 420}, {"绑扎", 10, 316}, {"直螺纹", 20, 188}, {"直螺纹", 25, 264}, {"电渣压力焊", 25, 0.4}};
    for (const char* side : kSides)
        for (const DemoAttr& a : kDemoAttrs)
            for (const Lap& l : laps) {
                Statement s(store,
                            "INSERT INTO audit_lap (serial_id, side, attr, lap_type, diameter, count) VALUES (?, ?, ?, "
                            "?, ?, ?)");
                ok = ok && s.BindAll(series, side, a.attr, l.type, Num(l.diameter), Num(l.count)).Run();
            }
    return ok;
}

// The civil summaries (concrete, formwork, ...) of series `series`: the civil half's consumption materials of its
// newest version (CivilMaterialsOf), so the audit shows a material's quantity as the consumption analysis does.
bool SeedCivil(Store& store, std::int64_t series)
{
    bool ok = true;
    RowsInsert s(store, "INSERT INTO audit_civil (serial_id, side, attr, kind, name, unit, spec, qty)", 8);
    for (const MaterialFigures& m : CivilMaterialsOf(store, series, {"ZB", "CB"}))
        ok = ok && EachSideAndAttr(m.base, m.quantity, [&](const char* side, const char* attr, double qty) {
                 return s.Add(series, side, attr, m.texts[0], m.texts[1], m.texts[2], m.texts[3], Num(qty));
             });
    return ok && s.Finish();
}

// The materials and fittings of the installation half's rows of series `series` (InstallMaterialsOf), so the
// audit's reports show a material's quantity as the installation data do: a consumption material in the
// materials report (xhl), an over-height one in the over-height report (superHigh), both named by their component
// type; an accessory in the fittings report (annex) under its type, its number and characteristics its
// characteristics ("DN25$90度").
bool SeedMaterials(Store& store, std::int64_t series)
{
    bool ok = true;
    RowsInsert s(store,
                 "INSERT INTO audit_install (serial_id, side, attr, report, profession, component, "
                 "sub_component, com_name, cal_name, characteristic, unit, qty)",
                 12);
    for (const InstallMaterial& m : InstallMaterialsOf(store, series, {"ZB", "CB"})) {
        const bool annex = m.set == "ATTACH";
        const char* report = annex ? "annex" : m.set == "SHIGH" ? "superHigh" : "xhl";
        ok = ok && EachSideAndAttr(m.base, m.quantity, [&](const char* side, const char* attr, double qty) {
                 return s.Add(series, side, attr, report, m.profession, annex ? m.type : m.componentClass,
                              annex ? "" : m.componentType, annex ? m.name : m.componentType, m.calItem,
                              annex ? m.number + "$" + m.characteristic : m.characteristic, m.unit, Num(qty));
             });
    }
    return ok && s.Finish();
}

// A discipline's series kind, the audit's name of it, the reader of its half's bill and norm items and the
// division its items' levels are under.
struct Discipline {
    const char *kind, *name;
    std::vector<ItemFigures> (*figures)(Store&, std::int64_t, const std::vector<std::string>&);
    const char *division, *divisionCode;
};
const Discipline kDisciplines[] = {
    {ProjectService::kKindCivil, "土建", CivilFiguresOf, "建筑工程", "01"},
    {ProjectService::kKindInstall, "安装", InstallFiguresOf, "安装工程", "03"},
    {ProjectService::kKindRebar, "钢筋", RebarFiguresOf, "建筑工程", "01"},
};

// The audit's facts of a series that its discipline's half tells: its bill and norm items (and an installation
// series' materials and fittings, a civil series' summaries, a rebar series' weights), from the half's data of its
// newest version.
bool SeedFigures(Store& store, std::int64_t series, const Discipline& d)
{
    const std::string kind = d.kind;
    return (kind != ProjectService::kKindInstall || SeedMaterials(store, series)) &&
           (kind != ProjectService::kKindCivil || SeedCivil(store, series)) &&
           (kind != ProjectService::kKindRebar || SeedWeights(store, series)) &&
           SeedItems(store, series, d.name,
                     FigureItems(d.figures(store, series, {"ZB", "CB"}), d.division, d.divisionCode));
}

// A series with audit items gets them (and its materials) again from its newest version's data: a new civil
// version brings its own bills, a data import its quantities, so the audit shows what the data import, the
// dispatch and the cockpit show after an upload too. Its laps stay.
bool FollowNewVersionAudit(Store& store, std::int64_t series, std::string& error)
{
    std::string kind;
    {
        Statement s(store,
                    "SELECT kind FROM project_serial WHERE id = ? AND EXISTS (SELECT 1 FROM audit_item WHERE "
                    "serial_id = ?)");
        s.BindAll(series, series);
        if (!s.Step()) return true;
        kind = s.Text(0);
    }
    for (const Discipline& d : kDisciplines) {
        if (kind != d.kind) continue;
        const bool ok =
            RunEachFor(store,
                       {"DELETE FROM audit_item WHERE serial_id = ?", "DELETE FROM audit_install WHERE serial_id = ?",
                        "DELETE FROM audit_civil WHERE serial_id = ?", "DELETE FROM audit_rebar WHERE serial_id = ?"},
                       series);
        if (!(ok && SeedFigures(store, series, d))) {
            error = "the audit's items of series " + std::to_string(series) + " could not be told again";
            return false;
        }
    }
    return true;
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
    // Series 1, 2 and 3 are the civil, installation and rebar ones (kDisciplines' order), their figures their
    // halves'; the rebar one adds its laps.
    for (const Discipline& d : kDisciplines) {
        const std::int64_t series = 1 + (&d - kDisciplines);
        if (!ok || !DemoSeries(store, series, d.kind)) continue;
        ok = SeedFigures(store, series, d) && (series != 3 || SeedLaps(store, series));
    }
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
        "audit",
        {{kAuditSchemaVersion, kAuditSchemaStep}, {kAuditBySeriesStepVersion, kAuditBySeriesStep}},
        SeedDemoAudit,
        StartAuditService,
        FollowNewVersionAudit};
    return module;
}

}  // namespace platform_server
