/*
 * Computes the item and material figures of a civil series from its newest processed version, with
 * the sums made in SQL. Both functions first settle the version through NewestVersion and return
 * an empty list when there is none. Otherwise they hand a list query, a per-attribute query and
 * the attributes to a reader.
 */
#include "PlatformServer/CivilFigures.h"

#include "PlatformServer/ProjectService.h"

namespace platform_server {

namespace {

// The series' newest processed version; 0 when it has none.
std::int64_t NewestVersion(Store& store, std::int64_t series)
{
    Statement v(store, "SELECT MAX(id) FROM project WHERE serial_id = ? AND removed = 0 AND process_status = ?");
    v.Bind(1, series).Bind(2, std::string(ProjectService::kProcessDone));
    // MAX without a match still gives one row, holding NULL, so a successful step alone does not
    // prove that a version exists.
    return v.Step() && !v.IsNull(0) ? v.Int(0) : 0;
}

}  // namespace

// An attribute's quantity figure sums quantity minus plan over just the rows that have the
// attribute: plans of 450 and 380 with a quantity of 455 on the first row alone give 5, not -375.
// The inner join leaves out items without rows.
std::vector<ItemFigures> CivilFiguresOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs)
{
    const std::int64_t version = NewestVersion(store, series);
    if (version == 0) return {};
    // Quantities and prices are kept in ten-thousandths.
    return ReadItemFigures(
        store, version,
        "SELECT i.kind, i.dim_key, i.standard_code, i.chapter_code, i.chapter_name, i.proj_name, i.characterist, "
        "i.proj_unit, i.unit_price_e4 / 10000.0, SUM(r.plan_e4) / 10000.0, MIN(r.period), MAX(r.period) FROM tj_item "
        "i JOIN tj_row r ON r.project_id = i.project_id AND r.row_set = i.kind AND r.item_key = i.dim_key WHERE "
        "i.project_id = ? GROUP BY i.project_id, i.kind, i.dim_key ORDER BY i.kind DESC, MIN(i.rowid)",
        "SELECT (SELECT SUM(q.qty_e4 - r.plan_e4) / 10000.0 FROM tj_row r JOIN tj_row_qty q ON q.row_id = r.id AND "
        "q.attr = ?1 WHERE r.project_id = ?2 AND r.row_set = ?3 AND r.item_key = ?4), (SELECT price_e4 / 10000.0 FROM "
        "tj_item_price WHERE project_id = ?2 AND dim_key = ?4 AND attr = ?1)",
        attrs,
        "SELECT 1 FROM tj_row r JOIN tj_row_qty q ON q.row_id = r.id AND q.attr = ?1 WHERE r.project_id = ?2 "
        "UNION ALL SELECT 1 FROM tj_item_price WHERE project_id = ?2 AND attr = ?1 LIMIT 1");
}

std::vector<MaterialFigures> CivilMaterialsOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs)
{
    const std::int64_t version = NewestVersion(store, series);
    if (version == 0) return {};
    // The first four columns identify a material and match ?3 to ?6 of the second query in the
    // same order, so one name with two specifications gives two entries.
    return ReadMaterialFigures(
        store, version,
        "SELECT category, item_key, unit, spec, SUM(plan_e4) / 10000.0 FROM tj_row WHERE project_id = ? AND row_set = "
        "'XH' GROUP BY category, item_key, unit, spec ORDER BY MIN(id)",
        4,
        "SELECT SUM(q.qty_e4 - r.plan_e4) / 10000.0 FROM tj_row r JOIN tj_row_qty q ON q.row_id = r.id AND q.attr = ?1 "
        "WHERE r.project_id = ?2 AND r.row_set = 'XH' AND r.category = ?3 AND r.item_key = ?4 AND r.unit = ?5 AND "
        "r.spec = ?6",
        attrs);
}

}  // namespace platform_server
