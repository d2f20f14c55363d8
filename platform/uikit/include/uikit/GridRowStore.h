#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "uikit/GridRow.h"

namespace uikit {

// What makes a column's new cells (the design's registered item class).
using GridItemFactory = std::function<std::unique_ptr<GridItem>()>;

// The grid's rows in grid order, and the item classes their cells are made of. A group row's rows
// follow it at any depth, so a row's index is its place from top to bottom. Rows added without
// layout wait for LayOut (appended ones at the end, sub-rows anywhere). Sub-rows or a collapsed row
// make the store a tree, whose shown lines differ from its rows: the lines are rebuilt when asked
// after a change; a store that never was a tree keeps lines equal to rows, with no work per row.
class KVX_API GridRowStore {
public:
    explicit GridRowStore(GridCtrl& grid) : m_grid(grid) {}
    GridRowStore(const GridRowStore&) = delete;
    GridRowStore& operator=(const GridRowStore&) = delete;

    int Count() const { return static_cast<int>(m_rows.size()); }
    GridRow* Get(int index) const;  // null when out of range

    // A row at the end; its index.
    int Append(std::unique_ptr<GridRow> row);
    // A row before the row at the index (in range), under the same parent.
    void Insert(int index, std::unique_ptr<GridRow> row);
    // A row under a group row of the store, after every row already below it; its index.
    int InsertUnder(GridRow& parent, std::unique_ptr<GridRow> row);
    // How many rows the row at the index stands for: itself and every row below it at any depth
    // (they follow it).
    int SpanOf(int index) const;
    // Removes the rows index .. index + count - 1 (a row and the rows below it).
    void Erase(int index, int count);
    void Clear();

    bool IsLayoutPending() const { return m_laidOut != m_rows.size(); }
    // Lays out the waiting rows; true when there were any.
    bool LayOut();
    // The laid-out rows in the order of `less` (a stable sort); in a tree the top rows, and each
    // row's sub-rows, sort among themselves, every row below its parent.
    void Sort(const std::function<bool(const GridRow&, const GridRow&)>& less);
    void SelectNone();

    bool IsTree() const { return m_tree; }
    // A row got sub-rows or was collapsed or expanded.
    void MakeTree()
    {
        m_tree = true;
        m_linesDirty = true;
    }
    // The shown lines: their number, the row on a line and the line of a row (-1 when hidden).
    int LineCount() const;
    int RowOfLine(int line) const;
    int LineOfRow(int row) const;

    void SetColumnFactory(int column, GridItemFactory factory) { m_columnItems[column] = std::move(factory); }
    void SetDefaultFactory(GridItemFactory factory) { m_defaultItem = std::move(factory); }
    void EraseColumnFactory(int column) { m_columnItems.erase(column); }
    void ClearColumnFactories() { m_columnItems.clear(); }
    // A new cell for the column: of the column's class, else the default class, else a GridItem.
    std::unique_ptr<GridItem> MakeItem(int column) const;

private:
    // The row joins the store (not yet laid out).
    void Adopt(GridRow& row);
    // Each row from `from` on knows its index again, and the lines are to be rebuilt.
    void Renumber(size_t from = 0);
    void EnsureLines() const;

    GridCtrl& m_grid;
    std::vector<std::unique_ptr<GridRow>> m_rows;
    size_t m_laidOut = 0;
    std::map<int, GridItemFactory> m_columnItems;
    GridItemFactory m_defaultItem;
    bool m_tree = false;
    mutable bool m_linesDirty = true;
    mutable std::vector<int> m_lineRows;
    mutable std::vector<int> m_rowLines;
};

}  // namespace uikit
