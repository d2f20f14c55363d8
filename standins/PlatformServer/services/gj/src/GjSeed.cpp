/*
 * Fills the rebar tables with demo data whose figures follow from arithmetic on row numbers, so
 * equal series ids give equal figures. SeedDemoGj holds the write lock and one transaction
 * throughout: it writes the shared catalogue, then a floor, structure and region tree for each
 * selected series, and last the quantity rows. SeedRows computes those in SQL from the stored
 * trees, which is why it must follow the last SeedModel. The sort number of a structure row feeds
 * those formulas, so reordering the member tables changes the demo quantities.
 */
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "PlatformServer/GjModule.h"
#include "PlatformServer/ProjectService.h"

// The rebar part of `--seed demo`; standins/PlatformServer/services/gj/README.md lists the rule and series 3's figures.
namespace platform_server {

namespace {

// Filled by position below, so the field order has to match the initialisers; since the fields
// share one type, the compiler wouldn't notice a swap.
struct Component {
    const char *key, *name, *sysCode, *metaName, *comnName, *comnAbbr, *comnMetaName, *comnMetaAbbr;
};
// The array order becomes the sort column. The keys are foreign key targets of gj_struct, so one
// used in a Member below can't be dropped here.
const Component kComponents[] = {
    {"GJ01", "柱", "KZ", "柱", "框架柱", "KZ", "柱", "Z"},
    {"GJ02", "梁", "KL", "梁", "框架梁", "KL", "梁", "L"},
    {"GJ03", "板", "B", "板", "现浇板", "XB", "板", "B"},
    {"GJ04", "墙", "Q", "墙", "剪力墙", "JLQ", "墙", "Q"},
    {"GJ05", "基础", "DJ", "基础", "独立基础", "DJ", "基础", "JC"},
    {"GJ06", "基础梁", "JL", "基础", "基础梁", "JL", "基础", "JC"},
    {"GJ07", "楼梯", "LT", "楼梯", "板式楼梯", "LT", "楼梯", "LT"},
    {"GJ08", "构造柱", "GZ", "柱", "构造柱", "GZ", "柱", "Z"},
};

// A structure row: the component and the member name (empty: the type alone).
struct Member {
    // compKey must exist in kComponents, and it also forms the end of the structure row's
    // comptree_key.
    const char *compKey, *compType, *member;
};
const Member kFoundation[] = {{"GJ05", "基础", "DJ-1"}, {"GJ06", "基础梁", "JL-1"}};
const Member kStorey[] = {{"GJ01", "柱", "KZ-1"}, {"GJ02", "梁", "KL-1"}, {"GJ03", "板", "B-1"}, {"GJ04", "墙", "Q-1"}};
const Member kStair = {"GJ07", "楼梯", ""};

struct Region {
    const char *key, *name, *type;
};
// The keys are repeated as literals in kRegionOf, which assigns quantity rows to regions; change
// both together, or rows point to a region the model doesn't have.
const Region kRegions[] = {{"Q1", "一区", "施工段"}, {"Q2", "二区", "施工段"}, {"Q0", "未分区", ""}};

// The library names end with the kind names of GjService, "钢筋清单" and "钢筋定额", which is what an
// analysis type is told apart by.
const char* const kBillLibrary = "2013国标钢筋清单";
const char* const kNormLibrary = "2013钢筋定额";
// The specifications of the collection rows: grades 1 to 3 by their steels, the diameters as the rows hold them.
const char* const kSteels[] = {"HPB300", "HRB335", "HRB400"};
// kDiameterOf and kSteelOfItem repeat these values as SQL numbers in the same order; a change here
// alone would make item names disagree with the rows counted under them.
const char* const kDiameters[] = {"8", "10", "12.5", "16", "25"};
// A bill item is one specification (grade and diameter), item i of grade i / 5 + 1 and diameter i mod 5; a norm
// item one diameter.
constexpr int kBillItems = static_cast<int>(std::size(kSteels) * std::size(kDiameters));
constexpr int kNormItems = static_cast<int>(std::size(kDiameters));

// Gives the one-based dimension key: bill item 2 is "GJQD03", the key SeedRows marks as newly
// added, and norm item 4 is "GJDE05". Two digits keep text order equal to item order up to 99
// items.
std::string ItemKey(bool bill, int i)
{
    char key[16];
    std::snprintf(key, sizeof key, "%s%02d", bill ? "GJQD" : "GJDE", i + 1);
    return key;
}

// Writes components, then each library with its items and their prices, so that foreign keys find
// their targets. After a failure the remaining inserts are skipped and the result is false.
bool SeedCatalogue(Store& store)
{
    bool ok = true;
    int sort = 0;
    for (const Component& c : kComponents) {
        Statement s(store,
                    "INSERT INTO gj_component (comp_key, comp_name, sys_code, meta_name, comn_name, comn_abbr, "
                    "comn_meta_name, comn_meta_abbr, sort) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ok = ok && s.Bind(1, std::string(c.key))
                       .Bind(2, std::string(c.name))
                       .Bind(3, std::string(c.sysCode))
                       .Bind(4, std::string(c.metaName))
                       .Bind(5, std::string(c.comnName))
                       .Bind(6, std::string(c.comnAbbr))
                       .Bind(7, std::string(c.comnMetaName))
                       .Bind(8, std::string(c.comnMetaAbbr))
                       .Bind(9, sort++)
                       .Run();
    }
    for (const bool bill : {true, false}) {
        Statement lib(store, "INSERT INTO gj_library (kind, name) VALUES (?, ?) RETURNING id");
        ok =
            ok &&
            lib.Bind(1, std::string(bill ? "QD" : "DE")).Bind(2, std::string(bill ? kBillLibrary : kNormLibrary)).Run();
        // The id comes from the RETURNING clause, so the items don't depend on which number the
        // database chose.
        const std::int64_t libraryId = lib.Int(0);
        const int count = bill ? kBillItems : kNormItems;
        for (int i = 0; ok && i < count; ++i) {
            const std::string diameter = kDiameters[i % std::size(kDiameters)];
            // Bill item 7 has steel index 7 / 5 = 1 and diameter index 7 % 5 = 2, giving "HRB335
            // Φ12.5"; norm item 2 is just "Φ12.5".
            const std::string spec =
                bill ? std::string(kSteels[i / std::size(kDiameters)]) + " Φ" + diameter : "Φ" + diameter;
            char code[32];
            // Bill item 7 gets "010515001008", the shared standard code plus a three-digit number;
            // norm item 2 gets "5-003".
            std::snprintf(code, sizeof code, bill ? "010515001%03d" : "5-%03d", i + 1);
            const std::string name = "现浇构件钢筋 " + spec;
            const std::string characterist = (bill ? "1.钢筋种类、规格:" : "1.钢筋直径:") + spec;
            const double unitPrice = (bill ? 4800.0 : 4200.0) + 50.0 * i;
            Statement item(store,
                           "INSERT INTO gj_item (dim_key, library_id, chapter_code, chapter_name, standard_code, "
                           "standard_name, standard_unit, proj_code, proj_name, proj_unit, characterist, unit_price, "
                           "sort) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // A plain assignment is enough because the loop condition has just checked ok. The
            // price is bound as decimal text, which the REAL column turns into a number.
            ok = item.Bind(1, ItemKey(bill, i))
                     .Bind(2, libraryId)
                     .Bind(3, std::string(bill ? "0105" : "05"))
                     .Bind(4, std::string(bill ? "混凝土及钢筋混凝土工程φ钢筋工程" : "钢筋工程φ现浇构件钢筋"))
                     .Bind(5, std::string(bill ? "010515001" : "5-001"))
                     .Bind(6, std::string("现浇构件钢筋"))
                     .Bind(7, std::string("t"))
                     .Bind(8, std::string(code))
                     .Bind(9, name)
                     .Bind(10, std::string("t"))
                     .Bind(11, characterist)
                     .Bind(12, std::to_string(unitPrice))
                     .Bind(13, i)
                     .Run();
            // Prices per project attribute, rounded to two decimals: bill item 7 at 5150 gets 4738
            // under CB and 5407.5 under ZB.
            for (const auto& [attr, factor] : {std::pair<const char*, double>{"CB", 0.92}, {"ZB", 1.05}}) {
                Statement price(store, "INSERT INTO gj_item_price (dim_key, attr, price) VALUES (?, ?, ?)");
                ok = ok && price.Bind(1, ItemKey(bill, i))
                               .Bind(2, std::string(attr))
                               .Bind(3, std::to_string(std::round(unitPrice * factor * 100) / 100))
                               .Run();
            }
        }
    }
    return ok;
}

// One model's trees by the rule: floors "∮基础" and 1..storeys, the foundation's two members,
// four members on every storey and a stair on the first; three regions.
bool SeedModel(Store& store, std::int64_t ppid, int storeys)
{
    bool ok = true;
    int sort = 0;
    // Floor 0 is the foundation, so a model has storeys + 1 floors.
    for (int f = 0; ok && f <= storeys; ++f) {
        const std::string floor = f == 0 ? "∮基础" : std::to_string(f);
        // model_floor is shared between halves; a floor already stored for this series keeps its
        // area and sort.
        Statement fl(store,
                     "INSERT INTO model_floor (ppid, floor, area, sort) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING");
        // For series 3 the second storey has 1250.5 - 35.25 + 3 = 1218.25.
        const double area = f == 0 ? 860.0 : 1250.5 - 35.25 * (f - 1) + static_cast<double>(ppid % 7);
        ok = fl.Bind(1, ppid).Bind(2, floor).Bind(3, std::to_string(area)).Bind(4, f).Run();
        std::vector<Member> list(f == 0 ? std::begin(kFoundation) : std::begin(kStorey),
                                 f == 0 ? std::end(kFoundation) : std::end(kStorey));
        // Appended last, so on floor 1 the stair's sort number follows those of the four storey
        // members.
        if (f == 1) list.push_back(kStair);
        for (const Member& m : list) {
            Statement st(store,
                         "INSERT INTO gj_struct (ppid, comptree_key, floor, comp_type, component, comp_key, sort) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)");
            // Keys look like "F1-GJ01" and stay unique within a model as long as no floor lists a
            // component twice. The sort runs on across floors: with three storeys the foundation
            // has 0 and 1, floor 1 has 2 to 6, floor 2 has 7 to 10 and floor 3 has 11 to 14. It's
            // the k of the quantity formulas.
            ok = ok && st.Bind(1, ppid)
                           .Bind(2, "F" + std::to_string(f) + "-" + m.compKey)
                           .Bind(3, floor)
                           .Bind(4, std::string(m.compType))
                           .Bind(5, std::string(m.member))
                           .Bind(6, std::string(m.compKey))
                           .Bind(7, sort++)
                           .Run();
        }
    }
    int regionSort = 0;
    for (const Region& r : kRegions) {
        Statement st(store, "INSERT INTO gj_region (ppid, region_key, name, type, sort) VALUES (?, ?, ?, ?, ?)");
        ok = ok && st.Bind(1, ppid)
                       .Bind(2, std::string(r.key))
                       .Bind(3, std::string(r.name))
                       .Bind(4, std::string(r.type))
                       .Bind(5, regionSort++)
                       .Run();
    }
    return ok;
}

// The quantity rows of every seeded model, one statement per table: structure row k (its sort) of
// a model with scale c, specification m (grade m/5 + 1, diameter 8, 10, 12.5, 16, 25 by m mod 5) and
// r = 15k + m; regions Q1, Q2, Q0 in turn. ?1 is the hand-checked model, of scale 1.
const char* const kPlaces =
    "WITH RECURSIVE spec(m) AS (SELECT 0 UNION ALL SELECT m + 1 FROM spec WHERE m < 14), "
    "place AS (SELECT ppid, comptree_key, sort AS k, CASE WHEN ppid = ?1 THEN 1.0 ELSE 1.0 + (ppid % 5) / 10.0 END AS "
    "c "
    "FROM gj_struct), ";
// A snprintf format: %s takes the SQL number expression and %% leaves the single % of SQL's
// modulo.
const char* const kRegionOf = "CASE (%s) %% 3 WHEN 0 THEN 'Q1' WHEN 1 THEN 'Q2' ELSE 'Q0' END";

// Takes a short SQL expression such as "r / 3"; text that doesn't fit the buffer would be cut off
// and break the statement.
std::string RegionOf(const char* n)
{
    char text[128];
    std::snprintf(text, sizeof text, kRegionOf, n);
    return text;
}

// Joined to the SQL as it stands, not through snprintf, hence the single %. It needs a column m in
// the surrounding query. These values are exact in binary, so kSteelOfItem can compare the stored
// diameters with =.
const char* const kDiameterOf =
    "CASE m % 5 WHEN 0 THEN 8.0 WHEN 1 THEN 10.0 WHEN 2 THEN 12.5 WHEN 3 THEN 16.0 ELSE 25.0 END";

// The bill (QD) or norm (DE) item i of library l that a collection row c's steel is a row of (see kBillItems).
const char* const kSteelOfItem =
    "i.sort % 5 = CASE c.diameter WHEN 8.0 THEN 0 WHEN 10.0 THEN 1 WHEN 12.5 THEN 2 WHEN 16.0 THEN 3 ELSE 4 END AND "
    "(l.kind = 'DE' OR c.grade = i.sort / 5 + 1)";

// Runs in dependency order: collection and joint rows from the trees, bill and norm rows from the
// collection rows, then the attribute quantities. The checked argument is the series whose scale
// is fixed at 1; another series such as 4 gets 1 + 4 / 10 = 1.4.
bool SeedRows(Store& store, std::int64_t checked)
{
    const std::string places = kPlaces;
    // Keeps the five specifications per structure row where k + m divides by 3. At scale 1, k = 1
    // and m = 2 give r = 17 and r / 3 = 5, hence region Q0, period 2024-06, grade 1 and diameter
    // 12.5. The plan is 0.05 * 3 + 0.01 = 0.16, the actual 0.1552, and the hooping figures 0.04
    // and 0.0416. This row later becomes one row of GJQD03 and one of GJDE03.
    const std::string collection =
        places +
        "cell AS (SELECT p.*, s.m, p.k * 15 + s.m AS r, round(p.c * (0.05 * (s.m + 1) + 0.01 * p.k), 4) AS plan "
        "FROM place p, spec s WHERE (p.k + s.m) % 3 = 0) "
        "INSERT INTO gj_coll_row (ppid, comptree_key, region_key, period, grade, diameter, plan, fact, hooping_plan, "
        "hooping_fact) SELECT ppid, comptree_key, " +
        RegionOf("r / 3") +
        ", '2024-0' || ((r / 3) % 6 + 1), "
        "m / 5 + 1, " +
        kDiameterOf +
        ", plan, round(plan * 0.97, 4), round(plan * 0.25, 4), "
        "round(round(plan * 0.25, 4) * 1.04, 4) FROM cell ORDER BY ppid, k, m";
    // At scale 1, k = 0 and m = 5 give r = 5 and r / 4 = 1: region Q2, period 2024-02, grade 2,
    // diameter 8, "机械连接", plan 4 + 5 = 9 and actual 9 - 5 % 3 = 7. The plan is at least 4 and at
    // most 2 is taken off, so the actual count stays positive.
    const std::string joints =
        places +
        "cell AS (SELECT p.*, s.m, p.k * 15 + s.m AS r FROM place p, spec s WHERE (p.k * 15 + s.m) % 4 = 1) "
        "INSERT INTO gj_lap_row (ppid, comptree_key, region_key, period, grade, diameter, lap_type, plan, fact) "
        "SELECT ppid, comptree_key, " +
        RegionOf("r / 4") + ", '2024-0' || ((r / 4) % 6 + 1), m / 5 + 1, " + kDiameterOf +
        ", CASE (r / 4) % 3 WHEN 0 THEN '绑扎搭接' WHEN 1 THEN '机械连接' ELSE '电渣压力焊' END, "
        "round(c * (4 + r % 13)), round(c * (4 + r % 13)) - r % 3 FROM cell ORDER BY ppid, k, m";
    // The bill and norm rows weigh the collection's steel: a collection row is a row of its specification's bill
    // and of its diameter's norm, at its position, period and quantities (on a structure row one grade of each
    // diameter has a collection row, so a norm has one row there too).
    const std::string items =
        std::string(
            "INSERT INTO gj_qdde_row (ppid, dim_key, comptree_key, region_key, period, plan, fact, new_add) "
            "SELECT c.ppid, i.dim_key, c.comptree_key, c.region_key, c.period, c.plan, c.fact, CASE WHEN "
            "i.dim_key = 'GJQD03' THEN 1 ELSE 0 END FROM gj_coll_row c CROSS JOIN gj_item i JOIN gj_library l ON "
            "l.id = i.library_id WHERE ") +
        kSteelOfItem + " ORDER BY c.ppid, i.dim_key, c.id";
    bool ok = true;
    // These two statements share kPlaces and so its ?1 parameter; the bill and norm statement has
    // none and runs separately below.
    for (const std::string* sql : {&collection, &joints}) {
        Statement s(store, sql->c_str());
        ok = ok && s.Bind(1, checked).Run();
    }
    // The quantities under the project attributes (a bill or norm row's are its collection row's).
    const std::string attrs =
        "INSERT INTO gj_coll_attr (row_id, attr, quantity, hooping) "
        "  SELECT id, 'CB', round(plan * 1.02, 4), round(hooping_plan * 0.99, 4) FROM gj_coll_row; "
        "INSERT INTO gj_coll_attr (row_id, attr, quantity, hooping) "
        "  SELECT id, 'ZB', round(plan * 0.95, 4), round(hooping_plan * 1.01, 4) FROM gj_coll_row WHERE "
        "grade <> 2; "
        "INSERT INTO gj_lap_attr (row_id, attr, quantity) SELECT id, 'CB', plan + 1 FROM gj_lap_row; "
        "INSERT INTO gj_lap_attr (row_id, attr, quantity) SELECT id, 'ZB', plan - 2 FROM gj_lap_row WHERE "
        "lap_type = '机械连接'; "
        "INSERT INTO gj_qdde_attr (row_id, attr, quantity) SELECT q.id, a.attr, a.quantity FROM "
        "gj_qdde_row q JOIN gj_item i ON i.dim_key = q.dim_key JOIN gj_library l ON l.id = "
        "i.library_id JOIN gj_coll_row c ON c.ppid = q.ppid AND c.comptree_key = q.comptree_key AND " +
        std::string(kSteelOfItem) + " JOIN gj_coll_attr a ON a.row_id = c.id;";
    Statement rows(store, items.c_str());
    // The attribute text holds several statements, so it goes through Exec. It must come last: its
    // final insert joins the new gj_qdde_row rows back to their collection rows and copies the CB
    // and ZB quantities stored just before. Grade 2 collection rows have no ZB quantity, so their
    // bill and norm rows have none either.
    return ok && rows.Run() && store.Exec(attrs.c_str());
}

}  // namespace

// Returns true when the data is stored or was there already, and false with a text in error
// otherwise.
bool SeedDemoGj(Store& store, std::string& error)
{
    // Taken before the check below, so the check and the writes happen under one lock.
    auto lock = store.Write();
    {
        // The catalogue is committed together with everything else, so one component row means an
        // earlier seeding finished. Series added after that get no rebar rows from a further call.
        // The braces end the statement's life before the transaction opens.
        Statement done(store, "SELECT 1 FROM gj_component");
        if (done.Step()) return true;
    }
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    bool ok = SeedCatalogue(store);
    // Every processed rebar series of the demo enterprises; series 3 of 1001 is the hand-checked one.
    std::vector<std::pair<std::int64_t, std::string>> models;
    {
        // EXISTS lists a series once however many processed versions it has, and a series whose
        // processed versions are all removed is left out.
        Statement s(store,
                    "SELECT s.id, e.code FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                    "WHERE e.code IN ('1001', '1002') AND s.kind = ? AND EXISTS (SELECT 1 FROM project p "
                    "WHERE p.serial_id = s.id AND p.removed = 0 AND p.process_status = ?) ORDER BY s.id");
        s.Bind(1, std::string(ProjectService::kKindRebar)).Bind(2, std::string(ProjectService::kProcessDone));
        while (s.Step()) models.emplace_back(s.Int(0), s.Text(1));
    }
    std::int64_t checked = 0;
    for (const auto& [ppid, enterprise] : models) {
        if (!ok) break;
        // Both the id and the enterprise must match; otherwise checked stays 0 and the ordinary
        // scale rule applies to series 3 too.
        if (ppid == 3 && enterprise == "1001") checked = ppid;
        // Other series get 1 to 3 storeys by their id, series 4 for example 1 + 4 % 3 = 2.
        ok = SeedModel(store, ppid, ppid == checked ? 3 : 1 + static_cast<int>(ppid % 3));
    }
    // Runs once for all models, since its SQL reads the whole of gj_struct. With no models it
    // inserts nothing and the catalogue is still committed.
    ok = ok && SeedRows(store, checked);
    if (!ok || !change.Commit(&error)) {
        // Keeps a more exact text if one was already set, and otherwise makes sure a failure
        // doesn't return with an empty error.
        if (error.empty()) error = "the demo rebar data could not be stored";
        return false;
    }
    return true;
}

}  // namespace platform_server
