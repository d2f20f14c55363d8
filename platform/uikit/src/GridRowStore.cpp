/*
 * Owns the grid's rows in one vector, a tree flattened so that sub-rows follow their row directly.
 * Each row's m_index repeats its position there, so changes in the middle end in Renumber. New
 * rows wait until LayOut marks them. Once there is a tree, screen lines and rows differ, and the
 * maps between them are rebuilt on the first question after a change.
 */
#include "uikit/GridRowStore.h"

#include <algorithm>

namespace uikit {

GridRow* GridRowStore::Get(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    return m_rows[static_cast<size_t>(index)].get();
}

void GridRowStore::Adopt(GridRow& row)
{
    row.m_grid = &m_grid;
    row.m_laid = false;
}

int GridRowStore::Append(std::unique_ptr<GridRow> row)
{
    Adopt(*row);
    row->m_index = Count();
    m_rows.push_back(std::move(row));
    m_linesDirty = true;
    return Count() - 1;
}

void GridRowStore::Insert(int index, std::unique_ptr<GridRow> row)
{
    // The index must name an existing row: the new one goes just before it and becomes its
    // sibling, in the parent's list as well as here, so that both orders agree.
    GridRow* before = m_rows[static_cast<size_t>(index)].get();
    Adopt(*row);
    row->m_parent = before->m_parent;
    if (GridRow* parent = before->m_parent) {
        auto& subs = parent->m_subRows;
        subs.insert(std::find(subs.begin(), subs.end(), before), row.get());
    }
    m_rows.insert(m_rows.begin() + index, std::move(row));
    Renumber();
}

int GridRowStore::InsertUnder(GridRow& parent, std::unique_ptr<GridRow> row)
{
    // Past the parent's whole subtree, not just the parent: at index 2 with three rows below it,
    // the span is 4 and the new row lands at 6.
    const size_t at = static_cast<size_t>(parent.m_index + SpanOf(parent.m_index));
    Adopt(*row);
    row->m_parent = &parent;
    parent.m_subRows.push_back(row.get());
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    m_tree = true;
    Renumber();
    return static_cast<int>(at);
}

int GridRowStore::SpanOf(int index) const
{
    std::vector<GridRow*> below;
    m_rows[static_cast<size_t>(index)]->CollectBelow(below);
    return 1 + static_cast<int>(below.size());
}

void GridRowStore::Erase(int index, int count)
{
    GridRow* row = m_rows[static_cast<size_t>(index)].get();
    // The laid-out count drops while the rows still exist to be asked.
    for (int i = index; i < index + count; ++i)
        if (m_rows[static_cast<size_t>(i)]->m_laid) --m_laidOut;
    // Only the first row is unlinked, and before it is destroyed. Under a parent, the range must
    // therefore be that row with its whole span, as SpanOf counts it.
    if (GridRow* parent = row->m_parent) {
        auto& subs = parent->m_subRows;
        subs.erase(std::remove(subs.begin(), subs.end(), row), subs.end());
    }
    m_rows.erase(m_rows.begin() + index, m_rows.begin() + index + count);
    Renumber(static_cast<size_t>(index));
}

void GridRowStore::Clear()
{
    m_rows.clear();
    m_laidOut = 0;
    m_tree = false;
    m_linesDirty = true;
}

bool GridRowStore::LayOut()
{
    const bool added = m_laidOut < m_rows.size();
    if (added) {
        // Appended rows are the only ones waiting in a flat grid; sub-rows may wait anywhere.
        for (size_t i = m_tree ? 0 : m_laidOut; i < m_rows.size(); ++i) m_rows[i]->m_laid = true;
        m_linesDirty = true;
    }
    m_laidOut = m_rows.size();
    return added;
}

void GridRowStore::Sort(const std::function<bool(const GridRow&, const GridRow&)>& less)
{
    if (m_tree) {
        // Sub-rows stay under their rows: the top rows and each row's sub-rows sort among themselves.
        auto lessOf = [&less](const GridRow* x, const GridRow* y) { return less(*x, *y); };
        std::vector<GridRow*> top;
        for (auto& r : m_rows) {
            if (!r->m_parent) top.push_back(r.get());
            // Each sub-row list is sorted before CollectBelow walks it below, so the walk yields
            // the new order. Equal rows keep their present order.
            std::stable_sort(r->m_subRows.begin(), r->m_subRows.end(), lessOf);
        }
        std::stable_sort(top.begin(), top.end(), lessOf);
        std::vector<GridRow*> order;
        order.reserve(m_rows.size());
        for (GridRow* r : top) {
            order.push_back(r);
            r->CollectBelow(order);
        }
        // Ownership is let go everywhere first; resetting a slot that still owned its row would
        // delete a row that a later slot needs. The order must hold each row exactly once.
        for (auto& r : m_rows) (void)r.release();
        for (size_t i = 0; i < order.size(); ++i) m_rows[i].reset(order[i]);
    } else {
        // Only the laid-out rows are on view; the rest wait for LayOut, after which the grid sorts again.
        auto end = m_rows.begin() + static_cast<std::ptrdiff_t>(m_laidOut);
        std::stable_sort(
            m_rows.begin(), end,
            [&less](const std::unique_ptr<GridRow>& x, const std::unique_ptr<GridRow>& y) { return less(*x, *y); });
    }
    Renumber();
}

void GridRowStore::SelectNone()
{
    for (auto& r : m_rows) r->m_selected = false;
}

void GridRowStore::Renumber(size_t from)
{
    for (size_t i = from; i < m_rows.size(); ++i) m_rows[i]->m_index = static_cast<int>(i);
    m_linesDirty = true;
}

void GridRowStore::EnsureLines() const
{
    // A flat grid needs no maps, as its line and row numbers are the same.
    if (!m_tree || !m_linesDirty) return;
    m_lineRows.clear();
    m_rowLines.assign(m_rows.size(), -1);
    std::vector<char> shown(m_rows.size(), 0);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const GridRow& r = *m_rows[i];
        const GridRow* p = r.m_parent;
        bool on = r.m_laid && (!p || (shown[static_cast<size_t>(p->m_index)] && p->m_expanded));
        shown[i] = on;
        if (!on) continue;
        m_rowLines[i] = static_cast<int>(m_lineRows.size());
        m_lineRows.push_back(static_cast<int>(i));
    }
    m_linesDirty = false;
}

// Rows still waiting for LayOut are not counted, with or without a tree.
int GridRowStore::LineCount() const
{
    if (!m_tree) return static_cast<int>(m_laidOut);
    EnsureLines();
    return static_cast<int>(m_lineRows.size());
}

int GridRowStore::RowOfLine(int line) const
{
    if (line < 0) return -1;
    if (!m_tree) return line < Count() ? line : -1;
    EnsureLines();
    return line < static_cast<int>(m_lineRows.size()) ? m_lineRows[static_cast<size_t>(line)] : -1;
}

int GridRowStore::LineOfRow(int row) const
{
    if (row < 0 || row >= Count()) return -1;
    if (!m_tree) return row;
    EnsureLines();
    return m_rowLines[static_cast<size_t>(row)];
}

std::unique_ptr<GridItem> GridRowStore::MakeItem(int column) const
{
    // The column's own maker comes first, then the default one, then a plain item; an empty maker
    // stored for a column falls through.
    auto it = m_columnItems.find(column);
    if (it != m_columnItems.end() && it->second) return it->second();
    if (m_defaultItem) return m_defaultItem();
    return std::make_unique<GridItem>();
}

}  // namespace uikit
