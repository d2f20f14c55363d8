/*
 * Keeps a row's cells, its place among parent and sub-rows, and its folded state. The row owns its
 * items, while grid, parent and sub-rows are plain pointers. Without a grid it still holds cells
 * and state, but its rectangle is empty and it takes no sub-rows.
 */
#include "uikit/GridRow.h"

#include "uikit/Grid.h"

namespace uikit {

GridItem* GridRow::GetItem(int column) const
{
    if (column < 0 || column >= GetItemCount()) return nullptr;
    return m_items[static_cast<size_t>(column)].get();
}

void GridRow::Adopt(GridItem& item, int column)
{
    item.m_row = this;
    item.m_column = column;
}

void GridRow::AddItem(std::unique_ptr<GridItem> item)
{
    if (!item) return;
    Adopt(*item, GetItemCount());
    m_items.push_back(std::move(item));
}

bool GridRow::ReplaceItem(int column, std::unique_ptr<GridItem> item, bool redraw)
{
    if (!item || column < 0 || column >= GetItemCount()) return false;
    auto& slot = m_items[static_cast<size_t>(column)];
    // The grid's current-item pointer moves on before the slot is overwritten: that assignment
    // destroys the old item and would leave the pointer dangling.
    if (m_grid && m_grid->m_currentItem == slot.get()) m_grid->m_currentItem = item.get();
    Adopt(*item, column);
    slot = std::move(item);
    if (redraw && m_grid) m_grid->Invalidate();
    return true;
}

bool GridRow::AddSubItem(std::unique_ptr<GridRow> row, bool recalcLayout)
{
    return m_grid && m_grid->AddSubRow(this, std::move(row), recalcLayout) >= 0;
}

int GridRow::GetDepth() const
{
    int depth = 0;
    for (GridRow* p = m_parent; p; p = p->m_parent) ++depth;
    return depth;
}

void GridRow::CollectBelow(std::vector<GridRow*>& out) const
{
    // Depth first, each row ahead of its own sub-rows: B holding C, then D, come out as B, C, D,
    // the order GridRowStore keeps its rows in.
    for (GridRow* sub : m_subRows) {
        out.push_back(sub);
        sub->CollectBelow(out);
    }
}

std::vector<GridRow*> GridRow::GetSubItems(bool recursive) const
{
    if (!recursive) return m_subRows;
    std::vector<GridRow*> out;
    CollectBelow(out);
    return out;
}

void GridRow::Expand(bool expand)
{
    if (m_expanded == expand) return;
    m_expanded = expand;
    if (!m_grid) return;
    m_grid->m_rows.MakeTree();
    m_grid->SetScrollRow(m_grid->GetScrollRow());
}

bool GridRow::IsShown() const
{
    // Only the ancestors count: a folded row is itself still shown.
    for (GridRow* p = m_parent; p; p = p->m_parent)
        if (!p->m_expanded) return false;
    return true;
}

void GridRow::Enable(bool enable)
{
    m_enabled = enable;
    if (m_grid) m_grid->Invalidate();
}

Rect GridRow::GetRect() const
{
    if (!m_grid) return Rect{};
    return m_grid->GetItemRect(m_index, -1);
}

}  // namespace uikit
