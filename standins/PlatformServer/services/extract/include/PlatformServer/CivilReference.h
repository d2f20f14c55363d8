#pragma once

#include <string>

// The civil-works reference rows of the extraction half's demo seed: component kinds
// (tj_component_ref), the calculation items of project type 1 (sl_cal_item) and which items with
// which quantity type each kind has (tj_comp_cal). The fixture generator writes its results with
// these kinds and items, so the results' kinds and item types are found in the seed.
// A kind's key is its kind path as the results library's type table gives it ("Q\TWQ" for type 22):
// the preprocessing names a calculation-result block by that path, and the blocking module asks the
// item-to-quantity-type list with the block's name, which must match a key exactly. Kinds without a
// results type take a path of the same form.
namespace platform_server::civil {

struct KindRef {
    const char* compKey;
    const char* bigComp;
    const char* subComp;
    const char* childComp;
    int componentType;  // the results database's component type of the kind, 0: none
};

struct ItemRef {
    int id;
    int code;
    const char* name;  // nullptr: the item has no row of its own (a type without a name)
};

struct KindItem {
    const char* compKey;
    int itemId;
    int qType;  // 1 to 3
};

inline constexpr KindRef kKinds[] = {
    {"Z\\KJZ", "柱", "框架柱", "", 0}, {"L\\KL", "梁", "框架梁", "连梁", 61},  {"B\\XJB", "板", "现浇板", "", 0},
    {"Q\\JLQ", "墙", "剪力墙", "", 0}, {"J\\DLJ", "基础", "独立基础", "", 0},  {"Q\\TWQ", "墙", "砼外墙", "", 22},
    {"Z\\KZ", "柱", "砼柱", "", 11},   {"B\\XB", "板.楼梯", "现浇板", "", 41},
};

inline constexpr ItemRef kItems[] = {
    {1, 101, "混凝土体积"}, {2, 102, "模板面积"}, {3, 103, "脚手架面积"}, {4, 104, "砌体体积"}, {5, 105, nullptr},
};

inline constexpr KindItem kKindItems[] = {
    {"Z\\KJZ", 1, 1}, {"Z\\KJZ", 2, 2}, {"L\\KL", 1, 1}, {"B\\XJB", 3, 1}, {"Q\\JLQ", 4, 1},
    {"Q\\TWQ", 1, 1}, {"Q\\TWQ", 2, 2}, {"Z\\KZ", 5, 3}, {"Z\\KZ", 2, 2},  {"L\\KL", 2, 2},
    {"B\\XB", 3, 1},  {"B\\XB", 1, 1},  {"Z\\KZ", 3, 3},
};

// The seed statements of the three tables (project type 1 only).
inline std::string SeedSql()
{
    std::string sql = "INSERT INTO tj_component_ref (comp_key, big_comp, sub_comp, child_comp) VALUES ";
    const char* sep = "";
    for (const KindRef& k : kKinds) {
        sql +=
            sep + std::string("('") + k.compKey + "', '" + k.bigComp + "', '" + k.subComp + "', '" + k.childComp + "')";
        sep = ", ";
    }
    // The guard stands outside the compound: a WHERE after its last SELECT would guard that row alone.
    sql += " ON CONFLICT DO NOTHING;\nINSERT INTO tj_comp_cal (comp_key, cal_item_id, q_type) SELECT * FROM (";
    sep = "SELECT ";
    for (const KindItem& i : kKindItems) {
        sql += sep + std::string("'") + i.compKey + "', " + std::to_string(i.itemId) + ", " + std::to_string(i.qType);
        sep = " UNION ALL SELECT ";
    }
    sql +=
        ") AS k WHERE NOT EXISTS (SELECT 1 FROM tj_comp_cal);\nINSERT INTO sl_cal_item (id, proj_type, item_code, "
        "item_name) VALUES ";
    sep = "";
    for (const ItemRef& i : kItems) {
        if (!i.name) continue;
        sql += sep + std::string("(") + std::to_string(i.id) + ", 1, " + std::to_string(i.code) + ", '" + i.name + "')";
        sep = ", ";
    }
    return sql + " ON CONFLICT DO NOTHING;\n";
}

}  // namespace platform_server::civil
