#pragma once

#include <cstddef>
#include <vector>

#include "PlatformServer/Store.h"

namespace platform_server {

// The row of `key` as `read(Row&)` reads it from the store (true when the read succeeded), or as this thread read
// it before while the store's change mark has not moved since: on SQLite no connection of any process has
// committed meanwhile, so the kept row is the stored one. Nothing is kept where no mark can be read (PostgreSQL:
// each call reads) nor inside a Use of this thread (a write's uncommitted rows among what it sees); a read that
// failed is not kept. Each `Row` and `Key` type keeps up to kKeptRows a thread.
constexpr std::size_t kKeptRows = 256;

template <class Row, class Key, class Read>
const Row& KeptRow(const Store& store, const Key& key, Row& fresh, Read&& read)
{
    struct Kept {
        const Store* store;
        Key key;
        Store::ChangeMark mark;
        bool valid;
        Row row;
    };
    thread_local std::vector<Kept> rows;
    Store::ChangeMark mark;
    Kept* kept = nullptr;
    if (!store.Current() && store.ReadChangeMark(mark)) {
        for (auto& r : rows)
            if (r.store == &store && r.key == key) {
                kept = &r;
                break;
            }
        if (kept && kept->valid && kept->mark == mark) return kept->row;
        if (!kept) {
            if (rows.size() >= kKeptRows) rows.clear();
            kept = &rows.emplace_back(Kept{&store, key, {}, false, Row{}});
        }
    }
    Row& target = kept ? kept->row : fresh;
    const bool ok = read(target);
    if (kept) {
        kept->valid = ok;
        kept->mark = mark;
    }
    return target;
}

}  // namespace platform_server
