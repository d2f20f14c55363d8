/*
 * Fills the store with demo rebar figures: one shared catalogue of components, libraries and
 * priced items, then floors, structure, regions and quantity rows for each processed rebar series
 * it finds. The figures follow from loop counters and the series id, so the same ids give the same
 * data. Catalogue and rows meet through component keys and item keys built the same way on both
 * sides. All of it is written in one transaction under the write lock, and a success flag handed
 * from step to step stops the work at the first failure.
 */
#include <cmath>
#include <cstdio>

#include "PlatformServer/GjModule.h"
#include "PlatformServer/ProjectService.h"

// The rebar part of `--seed demo`; platform/server/README.md lists the rule and series 3's figures.
namespace platform_server {

namespace {

// The field order is the order of the initialisers below and of the bindings in SeedCatalogue.
struct Component {
    const char *key, *name, *sysCode, *metaName, *comnName, *comnAbbr, *comnMetaName, *comnMetaAbbr;
};
// The position in this list becomes the sort value. The member lists below refer to these rows by
// key, so a key changed here must change there too.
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
    const char *compKey, *compType, *member;
};
const Member kFoundation[] = {{"GJ05", "基础", "DJ-1"}, {"GJ06", "基础梁", "JL-1"}};
const Member kStorey[] = {{"GJ01", "柱", "KZ-1"}, {"GJ02", "梁", "KL-1"}, {"GJ03", "板", "B-1"}, {"GJ04", "墙", "Q-1"}};
// The empty member name stores a structure row that names a component type alone.
const Member kStair = {"GJ07", "楼梯", ""};

struct Region {
    const char *key, *name, *type;
};
const Region kRegions[] = {{"Q1", "一区", "施工段"}, {"Q2", "二区", "施工段"}, {"Q0", "未分区", ""}};

// SeedModel splits its specification number 0 to 14 into grade m / 5 and diameter m % 5, so three
// grades and five diameters must stay in step with its loop bound of 15.
const int kGrades[] = {1, 2, 3};  // HPB300, HRB335, HRB400
const double kDiameters[] = {8, 10, 12.5, 16, 25};
const char* const kLapTypes[] = {"绑扎搭接", "机械连接", "电渣压力焊"};

const char* const kBillLibrary = "2013国标钢筋清单";
const char* const kNormLibrary = "2013钢筋定额";
constexpr int kBillItems = 10;
constexpr int kNormItems = 8;

// Quantities are rounded before std::to_string, which writes six decimals: 0.0125 is stored as
// "0.012500".
double Round4(double value) { return std::round(value * 10000.0) / 10000.0; }

// The month is padded to two digits, so periods sort as text: 3 gives "2024-03". Callers pass 1 to
// 6.
std::string Period(int month)
{
    char text[16];
    std::snprintf(text, sizeof text, "2024-%02d", month);
    return text;
}

// Counts from 1 in the text: bill item 0 is "GJQD01" and norm item 7 is "GJDE08". The catalogue
// and the model rows both build their keys here, which is what makes them match.
std::string ItemKey(bool bill, int i)
{
    char key[16];
    std::snprintf(key, sizeof key, "%s%02d", bill ? "GJQD" : "GJDE", i + 1);
    return key;
}

bool SeedCatalogue(Store& store)
{
    bool ok = true;
    int sort = 0;
    for (const Component& c : kComponents) {
        Statement s(store, "INSERT INTO gj_component (comp_key, comp_name, sys_code, meta_name, comn_name, comn_abbr, "
                           "comn_meta_name, comn_meta_abbr, sort) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ok = ok && s.Bind(1, std::string(c.key)).Bind(2, std::string(c.name)).Bind(3, std::string(c.sysCode))
                       .Bind(4, std::string(c.metaName)).Bind(5, std::string(c.comnName)).Bind(6, std::string(c.comnAbbr))
                       .Bind(7, std::string(c.comnMetaName)).Bind(8, std::string(c.comnMetaAbbr)).Bind(9, sort++).Run();
    }
    for (const bool bill : {true, false}) {
        Statement lib(store, "INSERT INTO gj_library (kind, name) VALUES (?, ?)");
        ok = ok && lib.Bind(1, std::string(bill ? "QD" : "DE")).Bind(2, std::string(bill ? kBillLibrary : kNormLibrary)).Run();
        // Has to be read before the item inserts move the connection's last row id. After a failed
        // insert the value is stale, but then the item loop does not run.
        const std::int64_t libraryId = LastInsertId(store);
        const int count = bill ? kBillItems : kNormItems;
        for (int i = 0; ok && i < count; ++i) {
            // The ten bill items get diameters 6 to 24, the eight norm items 6 to 20.
            const int diameter = 6 + 2 * i;
            char code[32], name[96], characterist[128];
            std::snprintf(code, sizeof code, bill ? "010515001%03d" : "5-%03d", i + 1);
            std::snprintf(name, sizeof name, "%s HRB400 Φ%d", bill ? "现浇构件钢筋" : "现浇构件圆钢筋", diameter);
            std::snprintf(characterist, sizeof characterist, "1.钢筋种类、规格:HRB400 Φ%d", diameter);
            // The third bill item (i = 2) costs 4800 + 100 = 4900.
            const double unitPrice = (bill ? 4800.0 : 4200.0) + 50.0 * i;
            Statement item(store, "INSERT INTO gj_item (dim_key, library_id, chapter_code, chapter_name, standard_code, "
                                  "standard_name, standard_unit, proj_code, proj_name, proj_unit, characterist, unit_price, "
                                  "sort) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            ok = item.Bind(1, ItemKey(bill, i)).Bind(2, libraryId).Bind(3, std::string(bill ? "0105" : "05"))
                     .Bind(4, std::string(bill ? "混凝土及钢筋混凝土工程φ钢筋工程" : "钢筋工程φ现浇构件钢筋"))
                     .Bind(5, std::string(bill ? "010515001" : "5-001")).Bind(6, std::string("现浇构件钢筋"))
                     .Bind(7, std::string("t")).Bind(8, std::string(code)).Bind(9, std::string(name))
                     .Bind(10, std::string("t")).Bind(11, std::string(characterist))
                     .Bind(12, std::to_string(unitPrice)).Bind(13, i).Run();
            // Two price variants for each item, rounded to two decimals: the first bill item at
            // 4800 gets CB 4416 and ZB 5040.
            for (const auto& [attr, factor] : {std::pair<const char*, double>{"CB", 0.92}, {"ZB", 1.05}}) {
                Statement price(store, "INSERT INTO gj_item_price (dim_key, attr, price) VALUES (?, ?, ?)");
                ok = ok && price.Bind(1, ItemKey(bill, i)).Bind(2, std::string(attr))
                               .Bind(3, std::to_string(std::round(unitPrice * factor * 100) / 100)).Run();
            }
        }
    }
    return ok;
}

bool AddAttr(Store& store, const char* table, std::int64_t row, const char* attr, double quantity, const double* hooping = nullptr)
{
    // With a hooping value the table argument is ignored and the four-column insert is used. A
    // table name cannot be bound, so it is joined into the SQL; the temporary string lives until
    // the constructor has prepared it.
    Statement s(store, hooping ? "INSERT INTO gj_coll_attr (row_id, attr, quantity, hooping) VALUES (?, ?, ?, ?)"
                               : (std::string("INSERT INTO ") + table + " (row_id, attr, quantity) VALUES (?, ?, ?)").c_str());
    s.Bind(1, row).Bind(2, std::string(attr)).Bind(3, std::to_string(Round4(quantity)));
    // The fourth placeholder exists only in the hooping form of the statement.
    if (hooping) s.Bind(4, std::to_string(Round4(*hooping)));
    return s.Run();
}

// One model's data by the rule: floors "∮基础" and 1..storeys, the foundation's two members,
// four members on every storey and a stair on the first; three regions; then the rows of every
// structure row k and specification m (number r = 15k + m), scaled by `scale`.
bool SeedModel(Store& store, std::int64_t ppid, int storeys, double scale)
{
    bool ok = true;
    struct Placed {
        std::string key;
        Member member;
    };
    // The index in this list is the k of the row rules below and also the sort value, so the order
    // of the floors decides every figure. Three storeys give 2 + 5 + 4 + 4 = 15 members.
    std::vector<Placed> members;
    for (int f = 0; ok && f <= storeys; ++f) {
        const std::string floor = f == 0 ? "∮基础" : std::to_string(f);
        // OR IGNORE leaves a conflicting floor row that is already there as it is, without failing
        // the run.
        Statement fl(store, "INSERT OR IGNORE INTO model_floor (ppid, floor, area, sort) VALUES (?, ?, ?, ?)");
        // Upper floors shrink by 35.25 each, and the id shifts them a little: series 3 has 1253.5
        // on floor 1 and 1218.25 on floor 2.
        const double area = f == 0 ? 860.0 : 1250.5 - 35.25 * (f - 1) + static_cast<double>(ppid % 7);
        ok = fl.Bind(1, ppid).Bind(2, floor).Bind(3, std::to_string(area)).Bind(4, f).Run();
        // Both conditions must pick the same array, since begin and end form one range.
        std::vector<Member> list(f == 0 ? std::begin(kFoundation) : std::begin(kStorey), f == 0 ? std::end(kFoundation) : std::end(kStorey));
        if (f == 1) list.push_back(kStair);
        for (const Member& m : list) {
            // The floor prefix tells equal components on different floors apart, such as "F1-GJ01"
            // and "F2-GJ01". A component stands at most once on a floor, so keys do not repeat
            // within a model.
            const std::string key = "F" + std::to_string(f) + "-" + m.compKey;
            Statement s(store, "INSERT INTO gj_struct (ppid, comptree_key, floor, comp_type, component, comp_key, sort) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)");
            ok = ok && s.Bind(1, ppid).Bind(2, key).Bind(3, floor).Bind(4, std::string(m.compType)).Bind(5, std::string(m.member))
                           .Bind(6, std::string(m.compKey)).Bind(7, static_cast<std::int64_t>(members.size())).Run();
            members.push_back({key, m});
        }
    }
    int sort = 0;
    for (const Region& r : kRegions) {
        Statement s(store, "INSERT INTO gj_region (ppid, region_key, name, type, sort) VALUES (?, ?, ?, ?, ?)");
        ok = ok && s.Bind(1, ppid).Bind(2, std::string(r.key)).Bind(3, std::string(r.name)).Bind(4, std::string(r.type)).Bind(5, sort++).Run();
    }
    for (std::size_t k = 0; ok && k < members.size(); ++k) {
        for (int m = 0; ok && m < 15; ++m) {
            const int r = static_cast<int>(k) * 15 + m;
            const int grade = kGrades[m / 5];
            const std::string diameter = std::to_string(kDiameters[m % 5]);
            // Five of the fifteen specifications of each member pass this test. For k = 1, m = 2
            // and scale 1, r is 17: grade 1, diameter 12.5, plan 0.16, fact 0.1552, hooping plan
            // 0.04 and hooping fact 0.0416.
            if ((static_cast<int>(k) + m) % 3 == 0) {
                const double plan = Round4(scale * (0.05 * (m + 1) + 0.01 * static_cast<double>(k)));
                const double hoopingPlan = Round4(plan * 0.25);
                Statement s(store, "INSERT INTO gj_coll_row (ppid, comptree_key, region_key, period, grade, diameter, plan, fact, "
                                   "hooping_plan, hooping_fact) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                // Region and month both come from r / 3, so they move together: 17 / 3 = 5 gives
                // region Q0 and "2024-06".
                ok = s.Bind(1, ppid).Bind(2, members[k].key).Bind(3, std::string(kRegions[(r / 3) % 3].key))
                         .Bind(4, Period((r / 3) % 6 + 1)).Bind(5, grade).Bind(6, diameter).Bind(7, std::to_string(plan))
                         .Bind(8, std::to_string(Round4(plan * 0.97))).Bind(9, std::to_string(hoopingPlan))
                         .Bind(10, std::to_string(Round4(hoopingPlan * 1.04))).Run();
                // Kept in a variable because each attribute insert below changes the last row id.
                const std::int64_t row = LastInsertId(store);
                const double cbHooping = hoopingPlan * 0.99, zbHooping = hoopingPlan * 1.01;
                ok = ok && AddAttr(store, "gj_coll_attr", row, "CB", plan * 1.02, &cbHooping);
                // Odd specifications get no ZB figure, so the data also holds rows with CB alone.
                if (m % 2 == 0) ok = ok && AddAttr(store, "gj_coll_attr", row, "ZB", plan * 0.95, &zbHooping);
            }
            // Every fourth row number gets a lap row. For r = 17 and scale 1 the plan is 4 + 4 = 8
            // and the fact 8 - 2 = 6, in region Q2 and "2024-05", with CB 9 and ZB 6.
            if (r % 4 == 1) {
                // Rounding keeps the numbers whole under other scales: 8 at scale 1.3 is 10.4 and
                // becomes 10. With a scale of at least 1 the plan is 4 or more, so the
                // subtractions below stay positive.
                const double plan = std::round(scale * (4 + r % 13));
                Statement s(store, "INSERT INTO gj_lap_row (ppid, comptree_key, region_key, period, grade, diameter, lap_type, plan, "
                                   "fact) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
                ok = s.Bind(1, ppid).Bind(2, members[k].key).Bind(3, std::string(kRegions[(r / 4) % 3].key))
                         .Bind(4, Period((r / 4) % 6 + 1)).Bind(5, grade).Bind(6, diameter)
                         .Bind(7, std::string(kLapTypes[(r / 4) % 3])).Bind(8, std::to_string(plan))
                         .Bind(9, std::to_string(plan - r % 3)).Run();
                const std::int64_t row = LastInsertId(store);
                ok = ok && AddAttr(store, "gj_lap_attr", row, "CB", plan + 1);
                if (r % 8 == 1) ok = ok && AddAttr(store, "gj_lap_attr", row, "ZB", plan - 2);
            }
        }
    }
    // Bill and norm rows: item i on structure row k when (i + k) % 4 == 0.
    for (const bool bill : {true, false}) {
        const int count = bill ? kBillItems : kNormItems;
        for (int i = 0; ok && i < count; ++i) {
            for (std::size_t k = 0; ok && k < members.size(); ++k) {
                const int n = i + static_cast<int>(k);
                if (n % 4 != 0) continue;
                // For i = 2, k = 2 and scale 1 the sum n is 4 and the plan 1.5 + 1.5 + 0.2 = 3.2,
                // with fact 3.072, region Q2 and "2024-05".
                const double plan = Round4(scale * (1.5 + 0.75 * i + 0.1 * static_cast<double>(k)));
                Statement s(store, "INSERT INTO gj_qdde_row (ppid, dim_key, comptree_key, region_key, period, plan, fact, new_add) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
                ok = s.Bind(1, ppid).Bind(2, ItemKey(bill, i)).Bind(3, members[k].key).Bind(4, std::string(kRegions[n % 3].key))
                         .Bind(5, Period(n % 6 + 1)).Bind(6, std::to_string(plan)).Bind(7, std::to_string(Round4(plan * 0.96)))
                         .Bind(8, bill && i == 2 ? 1 : 0).Run();
                const std::int64_t row = LastInsertId(store);
                // CB on every item but the last bill item, ZB on every other item.
                if (!(bill && i == kBillItems - 1)) ok = ok && AddAttr(store, "gj_qdde_attr", row, "CB", plan * 1.03);
                if (i % 2 == 0) ok = ok && AddAttr(store, "gj_qdde_attr", row, "ZB", plan * 0.98);
            }
        }
    }
    return ok;
}

}  // namespace

// The demo projects have to be stored before this runs: with no series found, the catalogue is
// still committed, and its presence makes later runs return at once.
bool SeedDemoGj(Store& store, std::string& error)
{
    auto lock = store.Write();
    {
        // One component row proves the whole seed is there, because everything commits together.
        // The block ends this read before the transaction begins.
        Statement done(store, "SELECT 1 FROM gj_component");
        if (done.Step()) return true;
    }
    if (!store.Exec("BEGIN IMMEDIATE", &error)) return false;
    bool ok = SeedCatalogue(store);
    // Every processed rebar series of the demo enterprises; series 3 of 1001 is the hand-checked one.
    std::vector<std::pair<std::int64_t, std::string>> models;
    {
        // The list is read to its end and the statement closed before any model is written.
        Statement s(store, "SELECT s.id, e.code FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                           "WHERE e.code IN ('1001', '1002') AND s.kind = ? AND EXISTS (SELECT 1 FROM project p "
                           "WHERE p.serial_id = s.id AND p.removed = 0 AND p.process_status = ?) ORDER BY s.id");
        s.Bind(1, std::string(ProjectService::kKindRebar)).Bind(2, std::string(ProjectService::kProcessDone));
        while (s.Step()) models.emplace_back(s.Int(0), s.Text(1));
    }
    for (const auto& [ppid, enterprise] : models) {
        if (!ok) break;
        // The checked series is pinned to 3 storeys and scale 1; the general rule would give id 3
        // one storey and scale 1.3. Others get 1 to 3 storeys and a scale of 1.0 to 1.4: id 7 has
        // 2 storeys and 1.2.
        const bool checked = ppid == 3 && enterprise == "1001";
        ok = SeedModel(store, ppid, checked ? 3 : 1 + static_cast<int>(ppid % 3), checked ? 1.0 : 1.0 + static_cast<double>(ppid % 5) / 10);
    }
    if (!ok || !store.Exec("COMMIT", &error)) {
        // Takes the catalogue back as well, so the next run starts from nothing and not from the
        // early return.
        store.Exec("ROLLBACK");
        // A failing Statement writes its reason to the error stream and not into this string,
        // hence the general text.
        if (error.empty()) error = "the demo rebar data could not be stored";
        return false;
    }
    return true;
}

}  // namespace platform_server
