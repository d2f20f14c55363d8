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

std::vector<MaterialFigures> RebarWeightsOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs)
{
    // The grade and the diameter are compared as the texts they were read as.
    return ReadMaterialFigures(
        store, series,
        "SELECT CAST(r.grade AS TEXT), CAST(r.diameter AS TEXT), s.floor, s.comp_type, c.comn_name, "
        "ROUND(SUM(r.plan), 4) FROM gj_coll_row r JOIN gj_struct s ON s.ppid = r.ppid AND s.comptree_key = "
        "r.comptree_key JOIN gj_component c ON c.comp_key = s.comp_key WHERE r.ppid = ? GROUP BY r.grade, "
        "r.diameter, s.floor, s.comp_type, c.comn_name ORDER BY r.grade, r.diameter, MIN(s.sort)",
        5,
        "SELECT ROUND(SUM(a.quantity - r.plan), 4) FROM gj_coll_row r JOIN gj_coll_attr a ON a.row_id = r.id AND "
        "a.attr = ?1 JOIN gj_struct s ON s.ppid = r.ppid AND s.comptree_key = r.comptree_key JOIN gj_component c ON "
        "c.comp_key = s.comp_key WHERE r.ppid = ?2 AND CAST(r.grade AS TEXT) = ?3 AND CAST(r.diameter AS TEXT) = ?4 "
        "AND s.floor = ?5 AND s.comp_type = ?6 AND c.comn_name = ?7",
        attrs);
}

}  // namespace platform_server
