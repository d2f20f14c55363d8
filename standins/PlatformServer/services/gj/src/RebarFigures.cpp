#include "PlatformServer/RebarFigures.h"

namespace platform_server {

std::vector<ItemFigures> RebarFiguresOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs)
{
    // An item's kind (QD, DE) is its library's.
    return ReadItemFigures(
        store, series,
        "SELECT l.kind, i.dim_key, i.proj_code, i.chapter_code, i.chapter_name, i.proj_name, i.characterist, "
        "i.proj_unit, i.unit_price, ROUND(SUM(r.plan), 4), MIN(r.period), MAX(r.period) FROM gj_item i JOIN "
        "gj_library l ON l.id = i.library_id JOIN gj_qdde_row r ON r.dim_key = i.dim_key AND r.ppid = ? GROUP BY "
        "l.kind, i.dim_key ORDER BY l.kind DESC, MIN(i.sort)",
        "SELECT (SELECT ROUND(SUM(a.quantity - r.plan), 4) FROM gj_qdde_row r JOIN gj_qdde_attr a ON a.row_id = r.id "
        "AND a.attr = ?1 JOIN gj_item i ON i.dim_key = r.dim_key JOIN gj_library l ON l.id = i.library_id WHERE "
        "r.ppid = ?2 AND l.kind = ?3 AND r.dim_key = ?4), (SELECT price FROM gj_item_price WHERE dim_key = ?4 AND "
        "attr = ?1)",
        attrs);
}

}  // namespace platform_server
