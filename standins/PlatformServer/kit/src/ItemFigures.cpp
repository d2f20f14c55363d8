/*
 * Reads the items or materials of one scope and works out a quantity, and for items a price, for
 * each attribute asked. ReadItemFigures runs the items statement first, then may probe each
 * attribute once, and only then asks item by item. While an ItemFiguresKept is open on the thread,
 * a repeated question gets the earlier answer without a read, so changes made in between do not
 * show. ReadMaterialFigures takes no part in that and reads on each call.
 */
#include "PlatformServer/ItemFigures.h"

#include <algorithm>
#include <optional>

namespace platform_server {

namespace {

thread_local ItemFiguresKept* openKept = nullptr;

}  // namespace

// These nest: the new one becomes the thread's current one and remembers the one before, so they
// must end in reverse order on the thread that made them, as locals do.
ItemFiguresKept::ItemFiguresKept() : outer_(openKept) { openKept = this; }

ItemFiguresKept::~ItemFiguresKept() { openKept = outer_; }

ItemFiguresKept* ItemFiguresKept::OfThisThread() { return openKept; }

bool ItemFiguresKept::Ask::operator==(const Ask& other) const
{
    return store == other.store && itemsSql == other.itemsSql && attributeSql == other.attributeSql &&
           anySql == other.anySql && scope == other.scope && attrs == other.attrs;
}

const std::vector<ItemFigures>* ItemFiguresKept::Find(const Ask& ask) const
{
    for (const auto& [kept, items] : kept_)
        if (kept == ask) return &items;
    return nullptr;
}

void ItemFiguresKept::Keep(Ask ask, const std::vector<ItemFigures>& items)
{
    kept_.emplace_back(std::move(ask), items);
}

std::vector<ItemFigures> ReadItemFigures(Store& store, std::int64_t scope, const char* itemsSql,
                                         const char* attributeSql, const std::vector<std::string>& attrs,
                                         const char* anySql)
{
    ItemFiguresKept* kept = ItemFiguresKept::OfThisThread();
    std::optional<ItemFiguresKept::Ask> ask;
    if (kept) {
        ask = ItemFiguresKept::Ask{&store, itemsSql, attributeSql, anySql, scope, attrs};
        // Sorted so that the same attributes asked in another order find the kept answer.
        std::sort(ask->attrs.begin(), ask->attrs.end());
        if (const std::vector<ItemFigures>* items = kept->Find(*ask)) return *items;
    }
    std::vector<ItemFigures> items;
    const auto number = [](const Statement& s, int column) { return s.IsNull(column) ? 0.0 : s.Double(column); };
    Statement s(store, itemsSql);
    s.Bind(1, scope);
    while (s.Step()) {
        ItemFigures& item = items.emplace_back();
        int column = 0;  // the texts in the order the statement answers them
        for (std::string* text : {&item.set, &item.key, &item.code, &item.chapterCode, &item.chapterName, &item.name,
                                  &item.characteristic, &item.unit})
            *text = s.Text(column++);
        item.unitPrice = number(s, 8);
        item.plan = number(s, 9);
        item.firstMonth = s.Text(10);
        item.lastMonth = s.Text(11);
    }
    for (const std::string& attr : attrs) {
        bool carried = true;
        // One probe for the whole scope: when it finds no row, each item takes its plan and unit
        // price here and the query per item below is spared. Without `anySql` the attribute counts
        // as carried.
        if (anySql && !items.empty()) {
            Statement any(store, anySql);
            carried = any.BindAll(attr, scope).Step();
        }
        if (carried) continue;
        for (ItemFigures& item : items) {
            item.quantity[attr] = item.plan;
            item.price[attr] = item.unitPrice;
        }
    }
    for (ItemFigures& item : items)
        for (const std::string& attr : attrs) {
            if (item.quantity.count(attr)) continue;  // no item carries it
            Statement q(store, attributeSql);
            q.BindAll(attr, scope, item.set, item.key);
            const bool read = q.Step();
            // The row's number is added to the plan: plan 100 and a row of 20 give 120, no row or
            // a NULL gives 100. The price replaces the unit price instead.
            item.quantity[attr] = item.plan + (read ? number(q, 0) : 0);
            item.price[attr] = read && !q.IsNull(1) ? q.Double(1) : item.unitPrice;
        }
    if (kept) kept->Keep(std::move(*ask), items);
    return items;
}

std::vector<MaterialFigures> ReadMaterialFigures(Store& store, std::int64_t scope, const char* materialsSql,
                                                 int textCount, const char* attributeSql,
                                                 const std::vector<std::string>& attrs)
{
    std::vector<MaterialFigures> materials;
    Statement s(store, materialsSql);
    s.Bind(1, scope);
    while (s.Step()) {
        MaterialFigures& m = materials.emplace_back();
        for (int column = 0; column < textCount; ++column) m.texts.push_back(s.Text(column));
        // The number stands right after the texts: with a textCount of 3 it is column 3.
        m.base = s.IsNull(textCount) ? 0.0 : s.Double(textCount);
    }
    for (MaterialFigures& m : materials)
        for (const std::string& attr : attrs) {
            Statement q(store, attributeSql);
            q.Bind(1, attr).Bind(2, scope);
            // Parameters 1 and 2 are the attribute and the scope, so the texts follow from 3 on,
            // in the order materialsSql gave them.
            for (size_t t = 0; t < m.texts.size(); ++t) q.Bind(static_cast<int>(3 + t), m.texts[t]);
            m.quantity[attr] = m.base + (q.Step() && !q.IsNull(0) ? q.Double(0) : 0);
        }
    return materials;
}

}  // namespace platform_server
