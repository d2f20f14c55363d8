#include "GridPainter.h"

#include <algorithm>
#include <functional>

#include "GridLook.h"

namespace uikit {

void GridPainter::DrawCell(ItemPainter& painter, GridRow& row, GridItem& item, Rect rect)
{
    const GridCtrl& g = m_grid;
    if (!g.m_tree || item.GetColumnId() != g.FirstShownColumn()) return item.OnDrawValue(painter, rect);
    // The first column shown of a grid with sub-rows: indented by the depth, after the expand box's place.
    if (row.HasSubItems()) {
        const Rect box = g.GetExpandBoxRect(row.GetRowId());
        painter.FillRect(box, kGridWhite);
        FrameCell(painter, box, kGridSortMark);
        const int mid = box.top + kExpandBox / 2;
        painter.FillRect(Rect{box.left + 2, mid, box.right - 2, mid + 1}, kGridBlack);
        if (!row.IsExpanded()) {
            const int centre = box.left + kExpandBox / 2;
            painter.FillRect(Rect{centre, box.top + 2, centre + 1, box.bottom - 2}, kGridBlack);
        }
    }
    Rect value = rect;
    value.left = std::min(rect.right, rect.left + (row.GetDepth() + 1) * kTreeIndent);
    item.OnDrawValue(painter, value);
}

int GridPainter::PaintVisible(ItemPainter& painter)
{
    GridCtrl& g = m_grid;
    if (g.m_header) PaintHeader(painter);
    int drawn = 0;
    const int last = std::min(g.LineCount(), g.m_scrollRow + g.GetVisibleRowCount());
    for (int line = g.m_scrollRow; line < last; ++line) {
        PaintRow(painter, g.GetRowOfLine(line));
        ++drawn;
    }
    if (g.m_leftMargin > 0) {
        const int top = g.m_header ? g.GetHeaderHeight() : 0;
        const int left = g.GetRowHeaderWidth();
        if (top > 0) painter.FillRect(Rect{left, 0, g.GetRowsLeft(), top}, kGridHeaderBack);
        painter.FillRect(Rect{left, top, g.GetRowsLeft(), g.m_client.cy}, g.m_leftMarginColour);
    }
    return drawn;
}

void GridPainter::PaintHeader(ItemPainter& painter)
{
    GridCtrl& g = m_grid;
    // The scrolling columns' captions and items, clipped right of the frozen ones, then those.
    const int frozenRight = g.GetFrozenRight();
    auto paint = [&](Rect r, bool frozen, const std::function<void(Rect)>& draw) {
        Rect clip = r;
        if (!frozen) clip.left = std::max(clip.left, frozenRight);
        if (r.Width() <= 0 || clip.right <= clip.left || r.left >= g.m_client.cx) return;
        painter.SetClip(clip);
        draw(r);
        painter.ClearClip();
    };
    for (bool frozen : {false, true}) {
        for (int c = 0; c < g.GetColumnCount(); ++c)
            if (g.IsColumnFrozen(c) == frozen)
                paint(g.GetColumnCaptionRect(c), frozen, [&](Rect r) { g.m_columns->DrawColumn(painter, c, r); });
        const auto& items = g.m_columns->HeaderItems();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (g.IsColumnFrozen(items[static_cast<size_t>(i)].firstColumn) == frozen)
                paint(g.GetSpanningItemRect(i), frozen, [&](Rect r) { g.m_columns->DrawHeaderItem(painter, i, r); });
    }
    if (g.m_rowHeader) painter.FillRect(Rect{0, 0, g.GetRowHeaderWidth(), g.GetHeaderHeight()}, kGridHeaderBack);
    if (g.IsDraggingColumn()) PaintDropMark(painter);
}

// Where the dragged column would drop: a line on that boundary of the header.
void GridPainter::PaintDropMark(ItemPainter& painter)
{
    GridCtrl& g = m_grid;
    const int place = g.DropPositionAt(Point{g.m_dragX, 0});
    int x = g.GetRowsLeft() - g.m_scrollX;
    int i = 0;
    for (int c : g.m_columns->GetColumnOrder()) {
        if (c == g.m_dragColumn) continue;
        if (i++ == place) break;
        if (g.GetColumnVisible(c)) x += g.GetColumnWidth(c);
    }
    if (place >= 0) painter.FillRect(Rect{x - 1, 0, x + 1, g.GetHeaderHeight()}, kGridBlack);
}

void GridPainter::PaintRow(ItemPainter& painter, int row)
{
    GridCtrl& g = m_grid;
    GridRow* r = g.GetRow(row);
    // The scrolling cells first, then the frozen ones over whatever scrolled under them.
    const int frozenRight = g.GetFrozenRight();
    for (bool frozen : {false, true}) {
        for (int c = 0; c < r->GetItemCount() && c < g.GetColumnCount(); ++c) {
            if (g.IsColumnFrozen(c) != frozen) continue;
            Rect rect = g.GetItemRect(row, c);
            if (rect.Width() <= 0 || rect.left >= g.m_client.cx || rect.right < g.GetRowsLeft()) continue;
            const bool under = !frozen && g.m_frozen > 0;  // may lie under the frozen columns
            const int clipLeft = under ? std::max(rect.left, frozenRight) : rect.left;
            if (rect.right <= clipLeft) continue;
            GridItem* item = r->GetItem(c);
            if (!item) continue;
            if (r->IsSelected()) painter.FillRect(Rect{clipLeft, rect.top, rect.right, rect.bottom}, kGridSelectedBack);
            else if (const Colour ground = g.CellGround(*item, c); ground != CLR_DEFAULT)
                painter.FillRect(Rect{clipLeft, rect.top, rect.right, rect.bottom}, ground);
            // The value stays in its cell; the borders may reach one pixel past it.
            painter.SetClip(Rect{clipLeft, rect.top, rect.right, rect.bottom});
            DrawCell(painter, *r, *item, rect);
            if (!under) {
                painter.ClearClip();
                item->OnDrawBorders(painter, rect);
            } else {
                painter.SetClip(Rect{clipLeft, rect.top, rect.right + 1, rect.bottom + 1});
                item->OnDrawBorders(painter, rect);
                painter.ClearClip();
            }
        }
    }
    // Over the cells scrolled under it.
    if (g.m_rowHeader) g.OnDrawRowHeaderItem(painter, row, g.GetRowHeaderRect(row));
}

}  // namespace uikit
