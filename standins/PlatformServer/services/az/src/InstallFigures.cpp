#include "PlatformServer/InstallFigures.h"

#include <iterator>
#include <utility>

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

std::vector<InstallMaterial> InstallMaterialsOf(Store& store, std::int64_t series,
                                                const std::vector<std::string>& attrs)
{
    std::vector<InstallMaterial> materials;
    for (MaterialFigures& f : ReadMaterialFigures(
             store, series,
             "SELECT row_set, prof, com_class, meta_class, type, name, cal_item, com_no, characterist, unit, "
             "ROUND(SUM(CASE row_set WHEN 'ATTACH' THEN fact ELSE plan END), 4) FROM az_row WHERE ppid = ? AND "
             "row_set IN ('CONSUM', 'SHIGH', 'ATTACH') GROUP BY row_set, prof, com_class, meta_class, type, name, "
             "cal_item, com_no, characterist, unit ORDER BY CASE row_set WHEN 'CONSUM' THEN 0 WHEN 'SHIGH' THEN 1 "
             "ELSE 2 END, MIN(seq)",
             10,
             "SELECT ROUND(SUM(q.quantity - CASE r.row_set WHEN 'ATTACH' THEN r.fact ELSE r.plan END), 4) FROM az_row "
             "r JOIN az_row_qty q ON q.ppid = r.ppid AND q.seq = r.seq AND q.attr = ?1 WHERE r.ppid = ?2 AND "
             "r.row_set = ?3 AND r.prof = ?4 AND r.com_class = ?5 AND r.meta_class = ?6 AND r.type = ?7 AND r.name = "
             "?8 AND r.cal_item = ?9 AND r.com_no = ?10 AND r.characterist = ?11 AND r.unit = ?12",
             attrs)) {
        InstallMaterial& m = materials.emplace_back();
        std::string* texts[] = {&m.set,  &m.profession, &m.componentClass, &m.componentType,  &m.type,
                                &m.name, &m.calItem,    &m.number,         &m.characteristic, &m.unit};
        for (size_t t = 0; t < std::size(texts); ++t) *texts[t] = std::move(f.texts[t]);
        m.base = f.base;
        m.quantity = std::move(f.quantity);
    }
    return materials;
}

}  // namespace platform_server
