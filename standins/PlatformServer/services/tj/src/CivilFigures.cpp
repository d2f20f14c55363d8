#include "PlatformServer/CivilFigures.h"

#include "PlatformServer/ProjectService.h"

namespace platform_server {

std::vector<CivilItemFigures> CivilFiguresOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs)
{
    std::vector<CivilItemFigures> items;
    std::int64_t version = 0;
    {
        Statement v(store, "SELECT MAX(id) FROM project WHERE serial_id = ? AND removed = 0 AND process_status = ?");
        v.Bind(1, series).Bind(2, std::string(ProjectService::kProcessDone));
        if (!v.Step() || v.IsNull(0)) return items;
        version = v.Int(0);
    }
    const auto e4 = [](const Statement& s, int column) {
        return s.IsNull(column) ? 0.0 : static_cast<double>(s.Int(column)) / 10000;
    };
    Statement s(store,
                "SELECT i.kind, i.dim_key, i.chapter_code, i.chapter_name, i.proj_name, i.characterist, i.proj_unit, "
                "i.unit_price_e4, SUM(r.plan_e4), MIN(r.period), MAX(r.period) FROM tj_item i JOIN tj_row r ON "
                "r.project_id = i.project_id AND r.row_set = i.kind AND r.item_key = i.dim_key WHERE i.project_id = ? "
                "GROUP BY i.project_id, i.kind, i.dim_key ORDER BY i.kind DESC, MIN(i.rowid)");
    s.Bind(1, version);
    while (s.Step()) {
        CivilItemFigures item{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6),
                              e4(s, 8),  e4(s, 7),  {},        {},        s.Text(9), s.Text(10)};
        items.push_back(std::move(item));
    }
    for (CivilItemFigures& item : items)
        for (const std::string& attr : attrs) {
            Statement q(store,
                        "SELECT (SELECT SUM(q.qty_e4 - r.plan_e4) FROM tj_row r JOIN tj_row_qty q ON q.row_id = r.id "
                        "AND q.attr = ?1 WHERE r.project_id = ?2 AND r.row_set = ?3 AND r.item_key = ?4), "
                        "(SELECT price_e4 FROM tj_item_price WHERE project_id = ?2 AND dim_key = ?4 AND attr = ?1)");
            q.BindAll(attr, version, item.set, item.key);
            const bool read = q.Step();
            item.quantity[attr] = item.plan + (read ? e4(q, 0) : 0);
            item.price[attr] = read && !q.IsNull(1) ? e4(q, 1) : item.unitPrice;
        }
    return items;
}

}  // namespace platform_server
