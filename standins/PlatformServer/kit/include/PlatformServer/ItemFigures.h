#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PlatformServer/Store.h"

namespace platform_server {

// One bill (QD) or norm (DE) item of a quantity series with its figures as its discipline's analyses give them:
// its texts (its dimension key and its standard code among them), its planned quantity and unit price, its
// quantity under each asked attribute (the plan, with the attribute's quantity on the rows that carry one) and
// its price under it (the unit price where it has none), and the first and last month of its rows ("YYYY-MM").
// The demo seeds of the cockpit and the audit tell their tasks and items from them (CivilFiguresOf,
// InstallFiguresOf), so the windows that show one item show one quantity.
struct ItemFigures {
    std::string set, key, code, chapterCode, chapterName, name, characteristic, unit;
    double plan = 0, unitPrice = 0;
    std::map<std::string, double> quantity, price;  // by attribute
    std::string firstMonth, lastMonth;
};

// The items a discipline's tables give, read by two statements of its own. `itemsSql` takes `scope` (what the
// rows belong to: a version, a series) and answers one row an item: set, key, code, chapter code, chapter name,
// name, characteristic, unit, unit price, plan, first and last month. `attributeSql` takes the attribute (?1),
// the scope (?2), the set (?3) and the key (?4) and answers the item's Σ(attribute quantity − plan) over the rows
// that carry the attribute and its price under it, each NULL where there is none. `anySql`, when given, takes the
// attribute (?1) and the scope (?2) and answers a row when some row or item of the scope carries a quantity or a
// price under it: without that row no item's `attributeSql` is asked (each would answer NULLs, giving the plan and
// the unit price), one statement an attribute instead of one an item and attribute (a version just imported
// carries none).
std::vector<ItemFigures> ReadItemFigures(Store& store, std::int64_t scope, const char* itemsSql,
                                         const char* attributeSql, const std::vector<std::string>& attrs,
                                         const char* anySql = nullptr);

// While one is open on a thread, ReadItemFigures answers a later ask of the same store, statements, scope and
// attributes (in any order) from the items the first ask read: for a run of reads between which none of the rows
// they read change. FollowNewVersion opens one, as the halves that tell a new version's figures again each read
// the same version's and write only their own tables. Asks on other threads, and after it ends, read the store.
class ItemFiguresKept {
public:
    ItemFiguresKept();
    ~ItemFiguresKept();
    ItemFiguresKept(const ItemFiguresKept&) = delete;
    ItemFiguresKept& operator=(const ItemFiguresKept&) = delete;

    struct Ask {
        const Store* store;
        const char *itemsSql, *attributeSql, *anySql;
        std::int64_t scope;
        std::vector<std::string> attrs;  // sorted
        bool operator==(const Ask& other) const;
    };
    // The open one of this thread, null when none is.
    static ItemFiguresKept* OfThisThread();
    const std::vector<ItemFigures>* Find(const Ask& ask) const;
    void Keep(Ask ask, const std::vector<ItemFigures>& items);

private:
    ItemFiguresKept* outer_;
    std::vector<std::pair<Ask, std::vector<ItemFigures>>> kept_;
};

// One material of a discipline's rows (a consumption, over-height or accessory material), over all the rows that
// carry its texts: the texts in the order its half's statement answers them, `base` the rows' sum as its analysis
// sums them (planned, or fitted), `quantity` the base with the rows' differences under each asked attribute (the
// base where no row carries it). The audit's material reports tell their rows from them, so the audit and the
// data import show one quantity of a material.
struct MaterialFigures {
    std::vector<std::string> texts;
    double base = 0;
    std::map<std::string, double> quantity;  // by attribute
};

// The materials a discipline's rows give, read by two statements of its own. `materialsSql` takes `scope` and
// answers one row a material: `textCount` texts, then the base. `attributeSql` takes the attribute (?1), the scope
// (?2) and the texts (?3, ...) and answers the material's Σ(attribute quantity − base row value), NULL where no
// row carries the attribute.
std::vector<MaterialFigures> ReadMaterialFigures(Store& store, std::int64_t scope, const char* materialsSql,
                                                 int textCount, const char* attributeSql,
                                                 const std::vector<std::string>& attrs);

}  // namespace platform_server
