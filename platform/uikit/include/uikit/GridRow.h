#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "uikit/GridItem.h"

namespace uikit {

// A row: its items (owned), item data and selection; its sub-rows, when it is allowed them, follow it
// in the grid (at any depth) and hide while it is collapsed.
class KVX_API GridRow {
public:
    GridRow() = default;
    virtual ~GridRow() = default;
    GridRow(const GridRow&) = delete;
    GridRow& operator=(const GridRow&) = delete;

    GridCtrl* GetOwnerList() const { return m_grid; }
    // The row's index in the grid, -1 while it is not in one.
    int GetRowId() const { return m_index; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    GridItem* GetItem(int column) const;
    void AddItem(std::unique_ptr<GridItem> item);
    // Puts the item into the column in place of the one there (or into an empty column); false when
    // the column is out of range.
    bool ReplaceItem(int column, std::unique_ptr<GridItem> item, bool redraw = false);
    void SetData(uintptr_t data) { m_data = data; }
    uintptr_t GetData() const { return m_data; }
    bool IsSelected() const { return m_selected; }
    Rect GetRect() const;

    // Sub-rows. A row allowed them is a group row (never edited); AddSubItem puts a row under it,
    // after its last row below at any depth (false when it is not allowed them or not in a grid).
    void AllowSubItems(bool allow = true) { m_allowSub = allow; }
    bool IsGroup() const { return m_allowSub; }
    bool HasSubItems() const { return !m_subRows.empty(); }
    bool AddSubItem(std::unique_ptr<GridRow> row, bool recalcLayout = true);
    GridRow* GetParent() const { return m_parent; }
    int GetDepth() const;
    // The rows directly below, or every row below at any depth (recursive), in grid order.
    std::vector<GridRow*> GetSubItems(bool recursive = false) const;
    void Expand(bool expand = true);
    bool IsExpanded() const { return m_expanded; }
    // Shown: every row above it is expanded.
    bool IsShown() const;
    // A disabled row is drawn grey and never edited.
    void Enable(bool enable = true);
    bool IsEnabled() const { return m_enabled; }

private:
    friend class GridCtrl;
    friend class GridRowStore;
    void Adopt(GridItem& item, int column);
    void CollectBelow(std::vector<GridRow*>& out) const;
    GridCtrl* m_grid = nullptr;
    int m_index = -1;
    std::vector<std::unique_ptr<GridItem>> m_items;
    uintptr_t m_data = 0;
    bool m_selected = false;
    bool m_laid = false;
    bool m_allowSub = false;
    bool m_expanded = true;
    bool m_enabled = true;
    GridRow* m_parent = nullptr;
    std::vector<GridRow*> m_subRows;
};

}  // namespace uikit
