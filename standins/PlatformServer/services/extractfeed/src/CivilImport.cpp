#include "PlatformServer/CivilImport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "PlatformServer/ImportFileTables.h"

namespace platform_server {

namespace {

// The fields of the tables, as the civil-works modules write them.
// "projqddim": key, project, library, chapter path ("φ"-joined), chapter code, standard code, name and
// unit, the project's code, name and unit, its features; "projdedim" the same without the features.
enum ItemField {
    kItemKey,
    kItemLibrary = 2,
    kItemChapter,
    kItemChapterCode,
    kItemStdCode,
    kItemStdName,
    kItemStdUnit,
    kItemCode,
    kItemName,
    kItemUnit,
    kItemFeatures,
    kBillFields
};
constexpr std::size_t kNormFields = kItemFeatures;
// "tjqd_model" and "tjde_model": row key, project, item key, the block's component kind, floor, region,
// region type, quantity, check code, result key.
enum RowField { kRowItem = 2, kRowKind, kRowFloor, kRowZone, kRowZoneType, kRowQuantity, kRowFields = 10 };

// The component kind of the other items (no drawn component): the catalogue's name for it.
constexpr const char* kOtherKind = "Other";

std::optional<double> DecimalOf(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<std::vector<std::string>> CivilTable(const ImportArchive& file, const std::string& key, const char* table)
{
    const std::optional<std::string> text = file.Member(key + "." + table);
    return text ? SplitImportRows(*text) : std::vector<std::vector<std::string>>();
}

// Floors in building order: by their (first) number, a floor without one after them, by its text.
bool FloorBefore(const std::string& a, const std::string& b)
{
    const std::optional<double> x = DecimalOf(a), y = DecimalOf(b);
    if (x && y && *x != *y) return *x < *y;
    if (x.has_value() != y.has_value()) return x.has_value();
    return a < b;
}

std::int64_t CivilE4(double value) { return static_cast<std::int64_t>(std::llround(value * 10000)); }

}  // namespace

CivilImport ReadCivilImport(const ImportArchive& file, const std::string& key)
{
    CivilImport data;
    // The first row that does not read: the import is refused with it.
    const auto refuse = [&](const char* table, std::size_t row, const std::string& what) {
        if (data.fault.empty()) data.fault = std::string(table) + "第" + std::to_string(row + 1) + "行" + what;
    };
    for (const auto& [table, set, fields] :
         {std::tuple{"projqddim", "QD", std::size_t{kBillFields}}, std::tuple{"projdedim", "DE", kNormFields}}) {
        const std::vector<std::vector<std::string>> rows = CivilTable(file, key, table);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::vector<std::string>& f = rows[r];
            if (f.size() != fields) {
                refuse(table, r, "有" + std::to_string(f.size()) + "个字段，应为" + std::to_string(fields));
                continue;
            }
            // The link the processing writes for a result without an item names no item.
            if (f[kItemCode].empty() && f[kItemName].empty()) continue;
            data.items.push_back({set, f[kItemKey], f[kItemLibrary], f[kItemChapter], f[kItemChapterCode],
                                  f[kItemStdCode], f[kItemStdName], f[kItemStdUnit], f[kItemCode], f[kItemName],
                                  f[kItemUnit], fields == kBillFields ? f[kItemFeatures] : std::string()});
        }
    }
    for (const auto& [table, set] : {std::pair{"tjqd_model", "QD"}, std::pair{"tjde_model", "DE"}}) {
        const std::vector<std::vector<std::string>> rows = CivilTable(file, key, table);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::vector<std::string>& f = rows[r];
            const std::optional<double> quantity = f.size() == kRowFields ? DecimalOf(f[kRowQuantity]) : std::nullopt;
            if (!quantity) {
                refuse(table, r,
                       f.size() == kRowFields ? "的工程量不是数字"
                                              : "有" + std::to_string(f.size()) + "个字段，应为" +
                                                    std::to_string(std::size_t{kRowFields}));
                continue;
            }
            data.rows.push_back({set, f[kRowItem], f[kRowKind], f[kRowFloor], f[kRowZone], f[kRowZoneType], *quantity});
        }
    }
    return data;
}

bool ApplyCivilImport(Store& store, std::int64_t serialId, std::int64_t projectId, const CivilImport& data)
{
    bool ok = true;
    const auto run = [&](const char* sql, auto&&... values) {
        if (!ok) return;
        Statement s(store, sql);
        ok = s.BindAll(values...).Run();
    };
    // A statement of each row, prepared once and bound again for the next.
    const auto runAgain = [&](Statement& s, auto&&... values) {
        if (!ok) return;
        s.Reset();
        ok = s.BindAll(values...).Run();
    };
    ok = RunEachFor(store,
                    {"DELETE FROM tj_row_qty WHERE row_id IN (SELECT id FROM tj_row WHERE project_id = ?)",
                     "DELETE FROM tj_row WHERE project_id = ?", "DELETE FROM tj_struct WHERE project_id = ?",
                     "DELETE FROM tj_item_price WHERE project_id = ?", "DELETE FROM tj_item WHERE project_id = ?"},
                    projectId);
    // The rows are dated in the month the version was made.
    std::string period = "2024-01";
    {
        Statement made(store, "SELECT create_date FROM project WHERE id = ?");
        made.Bind(1, projectId);
        if (made.Step() && !made.IsNull(0)) {
            const std::time_t when = static_cast<std::time_t>(made.Int(0));
            std::tm local{};
            char text[16];
            if (localtime_r(&when, &local) && std::strftime(text, sizeof text, "%Y-%m", &local)) period = text;
        }
    }
    // The civil half hands out an item's dimension key as its bill or norm code (the data import shows it
    // as the item's code, the dispatch keys its bills by it), as the demo's items are keyed: an item takes
    // its code, a later item of the same code (other features) the code and its number among them
    // ("010101001-2"); an item without a code keeps the import's key.
    std::map<std::string, std::string> keyOf;
    std::set<std::string> taken;
    for (const CivilImport::Item& i : data.items) {
        std::string key = i.code.empty() ? i.key : i.code;
        for (int n = 2; !taken.insert(key).second; ++n) key = i.code + "-" + std::to_string(n);
        keyOf.emplace(i.key, key);
    }
    const auto dimensionKey = [&](const std::string& key) {
        const auto it = keyOf.find(key);
        return it == keyOf.end() ? key : it->second;
    };
    {
        // Items of one dimension key (two items of one import key) are one row, at the first one's place with the
        // last one's texts, as each item's row written over the one before it left them; so no statement of
        // several rows meets a row twice.
        std::map<std::string, std::size_t> placeOf;
        std::vector<const CivilImport::Item*> rows;
        for (const CivilImport::Item& i : data.items) {
            const auto [at, first] = placeOf.emplace(dimensionKey(i.key), rows.size());
            if (first) rows.push_back(&i);
            else rows[at->second] = &i;
        }
        RowsInsert item(
            store,
            "INSERT INTO tj_item (project_id, kind, lib_name, dim_key, chapter_code, chapter_name, "
            "standard_code, standard_name, standard_unit, proj_code, proj_name, proj_unit, characterist)",
            13,
            "ON CONFLICT (project_id, dim_key) DO UPDATE SET "
            "kind = excluded.kind, lib_name = excluded.lib_name, chapter_code = excluded.chapter_code, "
            "chapter_name = excluded.chapter_name, standard_code = excluded.standard_code, "
            "standard_name = excluded.standard_name, standard_unit = excluded.standard_unit, "
            "proj_code = excluded.proj_code, proj_name = excluded.proj_name, proj_unit = excluded.proj_unit, "
            "characterist = excluded.characterist, unit_price_e4 = 0");
        for (const CivilImport::Item* i : rows)
            ok = ok &&
                 item.Add(projectId, i->set, i->library, dimensionKey(i->key), i->chapterCode, i->chapterName,
                          i->standardCode, i->standardName, i->standardUnit, i->code, i->name, i->unit, i->features);
        ok = ok && item.Finish();
    }
    std::set<std::string> floors, kinds;
    {
        // Several rows a statement.
        RowsInsert row(store,
                       "INSERT INTO tj_row (project_id, row_set, item_key, floor, zone, comp_key, period, plan_e4, "
                       "fact_e4)",
                       9);
        RowsInsert structure(store, "INSERT INTO tj_struct (project_id, floor, zone, region_type, comp_key)", 5,
                             "ON CONFLICT DO NOTHING");
        for (const CivilImport::Row& r : data.rows) {
            ok = ok &&
                 row.Add(projectId, r.set, dimensionKey(r.itemKey), r.floor, r.zone, r.component, period,
                         CivilE4(r.quantity), CivilE4(r.quantity)) &&
                 structure.Add(projectId, r.floor, r.zone, r.zoneType, r.component);
            floors.insert(r.floor);
            kinds.insert(r.component);
        }
        ok = ok && row.Finish() && structure.Finish();
    }
    // A kind the extraction's reference names keeps its names; the other items' kind and any other are
    // catalogued under their own key.
    {
        Statement named(store,
                        "INSERT INTO tj_component (comp_key, big_comp, sub_comp, child_comp) "
                        "SELECT comp_key, big_comp, sub_comp, child_comp FROM tj_component_ref WHERE comp_key = ? "
                        "ON CONFLICT DO NOTHING");
        Statement own(
            store, "INSERT INTO tj_component (comp_key, big_comp, sub_comp) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
        for (const std::string& kind : kinds) {
            runAgain(named, kind);
            runAgain(own, kind, std::string(kind == kOtherKind ? "其他" : kind),
                     std::string(kind == kOtherKind ? "其他项目" : kind));
        }
    }
    if (!floors.empty()) {
        std::vector<std::string> ordered(floors.begin(), floors.end());
        std::sort(ordered.begin(), ordered.end(), FloorBefore);
        run("DELETE FROM model_floor WHERE ppid = ?", serialId);
        RowsInsert floor(store, "INSERT INTO model_floor (ppid, floor, area, sort)", 4);
        for (std::size_t i = 0; i < ordered.size() && ok; ++i)
            ok = floor.Add(serialId, ordered[i], 0, static_cast<std::int64_t>(i));
        ok = ok && floor.Finish();
    }
    return ok;
}

}  // namespace platform_server
