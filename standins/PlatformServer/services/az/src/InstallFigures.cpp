#include "PlatformServer/InstallFigures.h"

namespace platform_server {

std::vector<ItemFigures> InstallFiguresOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs)
{
    // The item tables name the bills' kind 清单 and the norms' 定额, the rows their sets QD and DE.
    return ReadItemFigures(
        store, series,
        "SELECT r.row_set, i.dim_key, i.standard_code, i.chapter_code, i.chapter_name, i.proj_name, i.characterist, "
        "i.proj_unit, i.unit_price, ROUND(SUM(r.plan), 4), MIN(r.period), MAX(r.period) FROM az_item i JOIN az_row r "
        "ON r.ppid = ? AND r.item_key = i.dim_key AND r.row_set = CASE i.kind WHEN '清单' THEN 'QD' ELSE 'DE' END "
        "GROUP BY r.row_set, i.kind, i.dim_key ORDER BY r.row_set DESC, i.dim_key",
        "SELECT (SELECT ROUND(SUM(q.quantity - r.plan), 4) FROM az_row r JOIN az_row_qty q ON q.ppid = r.ppid AND "
        "q.seq = r.seq AND q.attr = ?1 WHERE r.ppid = ?2 AND r.row_set = ?3 AND r.item_key = ?4), (SELECT price FROM "
        "az_item_price WHERE kind = CASE ?3 WHEN 'QD' THEN '清单' ELSE '定额' END AND dim_key = ?4 AND attr = ?1)",
        attrs);
}

}  // namespace platform_server
