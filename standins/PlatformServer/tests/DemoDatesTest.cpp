// The demo data as a whole, seeded by every half in process: what it tells holds together.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ModelFixtureGen/DemoPackage.h"
#include "Modules.h"
#include "PlatformServer/CivilFigures.h"
#include "PlatformServer/InstallFigures.h"
#include "PlatformServer/RebarFigures.h"
#include "PlatformServer/Store.h"
#include "TestKit/TempFolder.h"

using namespace platform_server;

namespace {

class DemoStory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.Ok());
        std::string error;
        ASSERT_TRUE(OpenStore(store_, dir_.Path() + "store.db", ServerModules(), error)) << error;
        ASSERT_TRUE(SeedDemo(store_, ServerModules(), error)) << error;
        seededAt_ = std::time(nullptr);
    }
    void TearDown() override { store_.Close(); }

    // The tables and their columns that hold a moment: seconds since 1970 in an INTEGER column, a local
    // "YYYY-MM-DD ..." text in a TEXT one, by the column's name (dates, times, starts, ends, begins, "..._at").
    struct Column {
        std::string table, name, type;
    };
    std::vector<Column> DateColumns()
    {
        std::vector<Column> columns;
        std::vector<std::string> tables;
        {
            Statement s(store_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
            while (s.Step()) tables.push_back(s.Text(0));
        }
        for (const std::string& table : tables) {
            Statement s(store_, "SELECT name, upper(type) FROM pragma_table_info(?)");
            s.Bind(1, table);
            while (s.Step()) {
                const std::string name = s.Text(0);
                const auto ends = [&](const char* tail) {
                    const std::string t = tail;
                    return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
                };
                if (name.find("date") != std::string::npos || name.find("time") != std::string::npos ||
                    ends("_start") || ends("_end") || ends("_begin") || ends("_at"))
                    columns.push_back({table, name, s.Text(1)});
            }
        }
        return columns;
    }

    TestKit::TempFolder dir_{"demo-story"};
    Store store_;
    std::time_t seededAt_ = 0;
};

// Every moment the demo holds lies before the seed's day (the files it stores, at the seed's own time): no
// project uploaded, task begun or bill dispatched later than the day a user first sees them (1002's
// projects were dated into 2032).
TEST_F(DemoStory, EveryDateLiesBeforeTheSeedsDay)
{
    char today[16];
    std::tm local{};
    localtime_r(&seededAt_, &local);
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    const std::vector<Column> columns = DateColumns();
    ASSERT_GT(columns.size(), 10u);
    int checked = 0;
    for (const Column& c : columns) {
        const bool seconds = c.type.find("INT") != std::string::npos;
        // The latest value of the column: seconds, or a text that begins as a date does.
        const std::string sql = seconds ? "SELECT MAX(\"" + c.name + "\"), COUNT(\"" + c.name + "\") FROM \"" +
                                              c.table + "\" WHERE typeof(\"" + c.name + "\") = 'integer'"
                                        : "SELECT MAX(\"" + c.name + "\"), COUNT(\"" + c.name + "\") FROM \"" +
                                              c.table + "\" WHERE \"" + c.name +
                                              "\" GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]*'";
        Statement s(store_, sql.c_str());
        ASSERT_TRUE(s.Step()) << sql;
        if (s.Int(1) == 0) continue;
        ++checked;
        if (seconds) {
            EXPECT_LE(s.Int(0), static_cast<std::int64_t>(seededAt_)) << c.table << "." << c.name;
        } else {
            EXPECT_LE(s.Text(0).substr(0, 10), std::string(today)) << c.table << "." << c.name;
        }
    }
    EXPECT_GT(checked, 5);
}

// Every dispatch project of the demo gives its teams parts of its series' bill items: each item it dispatches
// is one of the series' bills, and its bills' quantities of the item, planned and adjusted, sum to no more
// than the item's (the dispatch window's task: the plan with its CB difference). Both in the civil-works
// data the seed gives the series and in those of the series' own package, which a processed new version of
// it brings (the README's upload): the window showed remainders below zero and items the project had none
// of (矩形柱 70 dispatched of the package's 4.62, 木质门 that it has not).
TEST_F(DemoStory, EveryDispatchIsAPartOfItsSeriesBills)
{
    std::string error;
    const std::map<std::string, double> package = ModelFixtureGen::StoryBillQuantities(error);
    ASSERT_FALSE(package.empty()) << error;
    std::vector<std::pair<std::int64_t, std::int64_t>> projects;  // dispatch project node, series
    {
        Statement s(store_, "SELECT id, proxy_id FROM disp_node WHERE kind = 0");
        while (s.Step()) projects.emplace_back(s.Int(0), s.Int(1));
    }
    ASSERT_FALSE(projects.empty());
    int dispatched = 0;
    for (const auto& [project, series] : projects) {
        std::map<std::string, double> seeded;
        for (const ItemFigures& f : CivilFiguresOf(store_, series, {"CB"}))
            if (f.set == "QD") seeded[f.key] = f.quantity.at("CB");
        const struct {
            const char* whose;
            const std::map<std::string, double>& bills;
        } sources[] = {{"the seeded civil-works data", seeded}, {"the series' package", package}};
        Statement s(store_,
                    "SELECT i.item_key, SUM(i.planq), SUM(i.adjustq) FROM disp_item i JOIN disp_node b ON b.id = "
                    "i.bill_id JOIN disp_node t ON t.id = b.parent_id WHERE t.parent_id = ? GROUP BY i.item_key");
        s.Bind(1, project);
        while (s.Step()) {
            ++dispatched;
            const std::string key = s.Text(0);
            for (const auto& source : sources) {
                const auto bill = source.bills.find(key);
                if (bill == source.bills.end()) {
                    ADD_FAILURE() << "series " << series << " dispatches " << key << ", which is no bill item of "
                                  << source.whose;
                    continue;
                }
                EXPECT_LE(s.Double(1), bill->second + 1e-9)
                    << "planned " << key << " of series " << series << " in " << source.whose;
                EXPECT_LE(s.Double(2), bill->second + 1e-9)
                    << "adjusted " << key << " of series " << series << " in " << source.whose;
            }
        }
    }
    EXPECT_GT(dispatched, 0);
}

// The cockpit's tasks and the audit's items of a demo series whose bills and norms the civil-works, the
// installation or the rebar half holds are those items, one task and one audit item an item, at the figures the
// analyses give it: a task's quantity under CB and ZB; the audit's model quantity (the plan) and its quantities
// under ZB and CB (the budget side's, rounded as the audit keeps them). The installation cockpit listed 031001001
// 镀锌钢管 DN100 at 10.5 m, and the audit 356 m of it, beside the bills' 031001001 镀锌钢管 DN25 at 81 m; the
// rebar cockpit 60 tasks of its own beside the rebar data's 18 items, and the rebar audit two items of a table of
// its own (010515001 现浇构件钢筋 at 96.3 t) beside the rebar data's 010515001001 … 5-008.
TEST_F(DemoStory, EveryCockpitTaskAndAuditItemShowsItsSeriesBillsFigures)
{
    struct Window {
        const char* name;
        const char* sql;
        double tolerance;
    };
    const Window cockpit{"cockpit",
                         "SELECT t.label, d.attr, d.quantity FROM vedivov_task t JOIN vedivov_detail d ON d.task_id = "
                         "t.id WHERE t.serial_id = ?",
                         5e-5};
    const Window audit{"audit",
                       "SELECT code, attr, qty FROM audit_item WHERE serial_id = ? AND side = 'SLYS' AND attr IN "
                       "('SLMD', 'ZB', 'CB')",
                       5e-4};
    const struct {
        std::int64_t series;
        const char* discipline;
        std::vector<ItemFigures> (*figures)(Store&, std::int64_t, const std::vector<std::string>&);
        std::vector<Window> windows;
    } cases[] = {{1, "civil works", CivilFiguresOf, {cockpit, audit}},
                 {2, "installation", InstallFiguresOf, {cockpit, audit}},
                 {3, "rebar", RebarFiguresOf, {cockpit, audit}}};
    for (const auto& c : cases) {
        std::map<std::string, ItemFigures> items;  // by code
        for (const ItemFigures& f : c.figures(store_, c.series, {"CB", "ZB"})) items[f.code] = f;
        ASSERT_FALSE(items.empty()) << c.discipline;
        for (const auto& w : c.windows) {
            std::set<std::string> shown;
            Statement s(store_, w.sql);
            s.Bind(1, c.series);
            while (s.Step()) {
                const std::string code = s.Text(0), attr = s.Text(1);
                shown.insert(code);
                const auto item = items.find(code);
                if (item == items.end()) {
                    ADD_FAILURE() << "the " << c.discipline << " " << w.name << " shows " << code
                                  << ", which is no bill or norm of its series";
                    continue;
                }
                const double expected = attr == "SLMD" ? item->second.plan : item->second.quantity.at(attr);
                EXPECT_NEAR(s.Double(2), expected, w.tolerance)
                    << "the " << c.discipline << " " << w.name << "'s " << code << " under " << attr;
            }
            EXPECT_EQ(shown.size(), items.size()) << "the " << c.discipline << " " << w.name << " shows "
                                                  << shown.size() << " of its series' " << items.size() << " items";
        }
    }
}

// The audit's materials of the demo's civil and installation series and the weights of its rebar series are their
// halves' rows (the rebar weights in tonnes): each row the audit
// keeps (the budget side's, under the model, ZB and CB) is a material of the half's rows, at the figures its
// analysis gives it, and under the model they sum to the rows the analyses sum (planned; the accessories fitted).
// The audit listed 给水管 as 356 m of 镀锌钢管 DN100 (and 暖通's ducts, which the installation data have none of)
// beside the consumption rows' 201 m of 给水管 DN25, and 矩形柱 C30 as 210.25 m3 of concrete beside the civil
// consumption rows' 238.5 m3 of C30商品混凝土, and 48.7 t of rebar in six rows of its own beside the rebar data's
// collection of 35.25 t.
TEST_F(DemoStory, EveryAuditMaterialIsItsSeriesRows)
{
    // A material as the audit names it: its report and texts joined by "|".
    std::map<std::string, MaterialFigures> civil, install, rebar;
    for (MaterialFigures& m : CivilMaterialsOf(store_, 1, {"ZB", "CB"}))
        civil[m.texts[0] + "|" + m.texts[1] + "|" + m.texts[3]] = std::move(m);
    for (const InstallMaterial& m : InstallMaterialsOf(store_, 2, {"ZB", "CB"})) {
        const bool annex = m.set == "ATTACH";
        const std::string report = annex ? "annex" : m.set == "SHIGH" ? "superHigh" : "xhl";
        install[report + "|" + (annex ? m.name : m.componentType) + "|" +
                (annex ? m.number + "$" + m.characteristic : m.characteristic)] = {{}, m.base, m.quantity};
    }
    for (MaterialFigures& w : RebarWeightsOf(store_, 3, {"ZB", "CB"})) {
        std::string name;
        for (const std::string& text : w.texts) name += (name.empty() ? "" : "|") + text;
        rebar[name] = std::move(w);
    }
    const struct {
        std::int64_t series;
        const char* discipline;
        const std::map<std::string, MaterialFigures>& materials;
        const char* auditSql;  // the material's name, the attribute and the quantity
        const char* rowsSql;   // what the half's analyses sum
    } cases[] = {
        {1, "civil", civil,
         "SELECT kind || '|' || name || '|' || spec, attr, qty FROM audit_civil WHERE serial_id = ?1 AND side = 'SLYS' "
         "AND attr IN ('SLMD', 'ZB', 'CB')",
         "SELECT SUM(plan_e4) / 10000.0 FROM tj_row WHERE row_set = 'XH' AND project_id = (SELECT MAX(id) FROM project "
         "WHERE serial_id = ?1 AND removed = 0 AND process_status = '处理成功')"},
        {2, "installation", install,
         "SELECT report || '|' || com_name || '|' || characteristic, attr, qty FROM audit_install WHERE serial_id = ?1 "
         "AND side = 'SLYS' AND attr IN ('SLMD', 'ZB', 'CB')",
         "SELECT SUM(CASE row_set WHEN 'ATTACH' THEN fact ELSE plan END) FROM az_row WHERE ppid = ?1 AND row_set IN "
         "('CONSUM', 'SHIGH', 'ATTACH')"},
        {3, "rebar", rebar,
         "SELECT CAST(grade AS TEXT) || '|' || CAST(diameter AS TEXT) || '|' || floor || '|' || component || '|' || "
         "sub_component, attr, kg / 1000.0 FROM audit_rebar WHERE serial_id = ?1 AND side = 'SLYS' AND attr IN "
         "('SLMD', 'ZB', 'CB')",
         "SELECT SUM(plan) FROM gj_coll_row WHERE ppid = ?1"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.materials.empty()) << c.discipline;
        std::set<std::string> shown;
        double model = 0;
        Statement s(store_, c.auditSql);
        s.Bind(1, c.series);
        while (s.Step()) {
            const std::string name = s.Text(0), attr = s.Text(1);
            shown.insert(name);
            const auto m = c.materials.find(name);
            if (m == c.materials.end()) {
                ADD_FAILURE() << "the " << c.discipline << " audit shows " << name
                              << ", which the rows of its series have none of";
                continue;
            }
            if (attr == "SLMD") model += s.Double(2);
            EXPECT_NEAR(s.Double(2), attr == "SLMD" ? m->second.base : m->second.quantity.at(attr), 5e-4)
                << "the " << c.discipline << " audit's " << name << " under " << attr;
        }
        EXPECT_EQ(shown.size(), c.materials.size()) << "the " << c.discipline << " audit shows " << shown.size()
                                                    << " of its series' " << c.materials.size() << " materials";
        Statement rows(store_, c.rowsSql);
        rows.Bind(1, c.series);
        ASSERT_TRUE(rows.Step());
        EXPECT_NEAR(model, rows.Double(0), 5e-3) << "the " << c.discipline << " audit against its series' rows";
    }
}

// Where two windows show one quantity of a demo series, they show one figure, under each key (side and attribute)
// both show (within the hundredths the curve's value labels show). The audit's rebar tab drew its curve to about
// 360 t of the rebar bills and norms beside its grid's 35.955 t of collection weights (under CB), as the rebar
// half's bills and collection followed rules of their own; its scaffolding report was empty, as the civil half's
// consumption rows had no scaffolding.
TEST_F(DemoStory, TwoWindowsThatShowOneQuantityShowOneFigure)
{
    // What a window sums, of series ?1, side ?2 and attribute ?3.
    struct Window {
        const char* name;
        const char* sql;
    };
    using Keys = std::vector<std::pair<const char*, const char*>>;
    const Keys everyKey = {{"SLYS", "SLMD"}, {"SLYS", "ZB"}, {"SLYS", "CB"}, {"SLYS", "JS"},
                           {"SLSG", "SLMD"}, {"SLSG", "ZB"}, {"SLSG", "CB"}, {"SLSG", "JS"}};
    const struct {
        std::int64_t series;
        Window first, second;
        Keys keys;
        double tolerance;
    } cases[] = {
        // The rebar curve's points are the bills' weights in kg (its end their sum); the grid sums the series'
        // weights in kg (both drawn in tonnes).
        {3,
         {"the audit's rebar curve",
          "SELECT SUM(qty * CASE unit WHEN 't' THEN 1000 ELSE 1 END) FROM audit_item WHERE serial_id = ?1 AND side "
          "= ?2 AND attr = ?3 AND discipline = '钢筋' AND is_qd = 1"},
         {"the audit's rebar grid", "SELECT SUM(kg) FROM audit_rebar WHERE serial_id = ?1 AND side = ?2 AND attr = ?3"},
         everyKey,
         5},
        // The scaffolding report (the budget side's) against the civil consumption analysis of its category: the
        // planned sum, under an attribute with the rows' differences.
        {1,
         {"the audit's scaffolding report",
          "SELECT SUM(qty) FROM audit_civil WHERE serial_id = ?1 AND side = ?2 AND attr = ?3 AND kind = '脚手架'"},
         {"the civil consumption analysis of 脚手架",
          "SELECT SUM(r.plan_e4 + COALESCE(q.qty_e4 - r.plan_e4, 0)) / 10000.0 FROM tj_row r LEFT JOIN tj_row_qty q "
          "ON q.row_id = r.id AND q.attr = ?3 WHERE ?2 = 'SLYS' AND r.row_set = 'XH' AND r.category = '脚手架' AND "
          "r.project_id = (SELECT MAX(id) FROM project WHERE serial_id = ?1 AND removed = 0 AND process_status = "
          "'处理成功')"},
         {{"SLYS", "SLMD"}, {"SLYS", "ZB"}, {"SLYS", "CB"}},
         5e-3},
    };
    const auto figure = [&](const Window& w, std::int64_t series, const char* side, const char* attr) {
        Statement s(store_, w.sql);
        s.BindAll(series, std::string(side), std::string(attr));
        return s.Step() && !s.IsNull(0) ? s.Double(0) : 0.0;
    };
    for (const auto& c : cases)
        for (const auto& [side, attr] : c.keys) {
            const double first = figure(c.first, c.series, side, attr);
            EXPECT_GT(first, 0) << c.first.name << " under " << side << "-" << attr;
            EXPECT_NEAR(first, figure(c.second, c.series, side, attr), c.tolerance)
                << c.first.name << " and " << c.second.name << " under " << side << "-" << attr;
        }
}

// A civil version's figures under an attribute no row or item carries are the plans and unit prices; a price of one
// item or a quantity on one row under it changes that item's figure alone, whichever of the two the version carries
// (the figures skip the items' own reads when the version carries neither).
TEST_F(DemoStory, CivilFiguresUnderAnAttributeTakeWhatTheVersionCarries)
{
    const std::int64_t series = 1;
    std::int64_t version = 0;
    {
        Statement v(store_, "SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0 AND process_status = ?");
        v.Bind(1, std::string("处理成功"));
        ASSERT_TRUE(v.Step());
        version = v.Int(0);
    }
    const std::vector<ItemFigures> plain = CivilFiguresOf(store_, series, {"XX"});
    ASSERT_GE(plain.size(), 2u);
    for (const ItemFigures& f : plain) {
        EXPECT_DOUBLE_EQ(f.quantity.at("XX"), f.plan) << f.key;
        EXPECT_DOUBLE_EQ(f.price.at("XX"), f.unitPrice) << f.key;
    }
    const ItemFigures &priced = plain[0], &measured = plain[1];
    std::int64_t row = 0;
    {
        Statement r(store_, "SELECT MIN(id) FROM tj_row WHERE project_id = ? AND row_set = ? AND item_key = ?");
        r.BindAll(version, measured.set, measured.key);
        ASSERT_TRUE(r.Step());
        row = r.Int(0);
    }
    Statement plan(store_, "SELECT plan_e4 FROM tj_row WHERE id = ?");
    ASSERT_TRUE(plan.Bind(1, row).Step());
    const std::int64_t planE4 = plan.Int(0);
    plan.Reset();
    const struct {
        const char* what;
        const char* sql;
        std::int64_t id;
        std::string key;
        std::int64_t e4;
    } changes[] = {
        {"a price", "INSERT INTO tj_item_price (project_id, dim_key, attr, price_e4) VALUES (?, ?, 'XX', ?)", version,
         priced.key, 123450000},
        {"a quantity", "INSERT INTO tj_row_qty (row_id, attr, qty_e4) SELECT ?, 'XX', ? + ?", row, "", planE4},
    };
    for (const auto& c : changes) {
        Statement s(store_, c.sql);
        if (c.key.empty()) s.BindAll(c.id, std::int64_t{70000}, c.e4);
        else s.BindAll(c.id, c.key, c.e4);
        ASSERT_TRUE(s.Run()) << c.what;
        // Beside an attribute the version carries: its own figures still.
        const std::vector<ItemFigures> now = CivilFiguresOf(store_, series, {"ZB", "XX"});
        ASSERT_EQ(now.size(), plain.size()) << c.what;
        for (const ItemFigures& f : now) {
            const bool isPriced = f.key == priced.key, isMeasured = f.key == measured.key && c.key.empty();
            EXPECT_DOUBLE_EQ(f.price.at("XX"), isPriced ? 12345.0 : f.unitPrice) << c.what << " " << f.key;
            EXPECT_DOUBLE_EQ(f.quantity.at("XX"), isMeasured ? f.plan + 7.0 : f.plan) << c.what << " " << f.key;
        }
    }
}

}  // namespace
