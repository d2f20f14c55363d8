#include "uikit/GridLayout.h"

#include <algorithm>
#include <optional>

#include "GridLook.h"
#include "uikit/Grid.h"

namespace uikit {

int GridLayout::GetContentTop() const { return m_grid.IsHeaderEnabled() ? m_grid.GetHeaderHeight() : 0; }

int GridLayout::GetVisibleRowCount() const
{
    const int h = m_client.cy - GetContentTop();
    const int rowHeight = m_metrics.rowHeight;
    return rowHeight > 0 && h > 0 ? (h + rowHeight - 1) / rowHeight : 0;
}

int GridLayout::GetWholeRowCount() const
{
    return std::max(1, (m_client.cy - GetContentTop()) / std::max(1, m_metrics.rowHeight));
}

void GridLayout::SetScrollRow(int line)
{
    const int maxTop = std::max(0, m_grid.m_rows.LineCount() - GetWholeRowCount());
    m_scrollRow = std::clamp(line, 0, maxTop);
}

void GridLayout::SetScrollX(int x)
{
    const int view = std::max(0, m_client.cx - m_grid.GetRowsLeft());
    m_scrollX = std::clamp(x, 0, std::max(0, m_grid.GetColumnsWidth() - view));
}

void GridLayout::SetFrozenColumns(int count) { m_frozen = std::max(0, count); }

bool GridLayout::IsColumnFrozen(int column) const
{
    const int place = m_grid.GetColumnsInfo().PlaceOf(column);
    return place >= 0 && place < m_frozen;
}

int GridLayout::GetFrozenRight() const
{
    int x = m_grid.GetRowsLeft();
    const auto& order = m_grid.GetColumnsInfo().GetColumnOrder();
    for (size_t i = 0; i < order.size() && static_cast<int>(i) < m_frozen; ++i)
        if (m_grid.GetColumnVisible(order[i])) x += m_grid.GetColumnWidth(order[i]);
    return x;
}

int GridLayout::GetColumnLeft(int column) const
{
    if (column < 0 || column >= m_grid.GetColumnCount() || !m_grid.GetColumnVisible(column)) return kGridColumnHidden;
    const GridColumnsInfo& info = m_grid.GetColumnsInfo();
    const auto& cols = info.Columns();
    int x = m_grid.GetRowsLeft();
    for (int c : info.GetColumnOrder()) {
        if (c == column) break;
        if (cols[static_cast<size_t>(c)].visible) x += cols[static_cast<size_t>(c)].width;
    }
    return IsColumnFrozen(column) ? x : x - m_scrollX;
}

Rect GridLayout::GetHeaderRect() const
{
    if (!m_grid.IsHeaderEnabled()) return Rect{};
    return Rect{0, 0, m_client.cx, m_grid.GetHeaderHeight()};
}

Rect GridLayout::GetHeaderItemRect(int column) const
{
    const int left = GetColumnLeft(column);
    if (left == kGridColumnHidden || !m_grid.IsHeaderEnabled()) return Rect{};
    return Rect{left, 0, left + m_grid.GetColumnWidth(column), m_grid.GetHeaderHeight()};
}

Rect GridLayout::GetSpanningItemRect(int item) const
{
    const GridColumnsInfo& info = m_grid.GetColumnsInfo();
    const auto& items = info.HeaderItems();
    if (item < 0 || item >= static_cast<int>(items.size()) || !m_grid.IsHeaderEnabled()) return Rect{};
    const GridHeaderItem& h = items[static_cast<size_t>(item)];
    const int lines = info.GetHeaderLineCount();
    if (h.line >= lines) return Rect{};
    std::optional<Rect> span;
    for (int c = h.firstColumn; c <= h.lastColumn; ++c) {
        Rect r = GetHeaderItemRect(c);
        if (r.Width() <= 0) continue;
        if (!span) span = r;
        span->left = std::min(span->left, r.left);
        span->right = std::max(span->right, r.right);
    }
    if (!span) return Rect{};
    const int height = m_grid.GetHeaderHeight();
    span->top = height * h.line / lines;
    span->bottom = height * (h.line + 1) / lines;
    return *span;
}

Rect GridLayout::GetColumnCaptionRect(int column) const
{
    Rect r = GetHeaderItemRect(column);
    if (r.Width() <= 0) return r;
    const GridColumnsInfo& info = m_grid.GetColumnsInfo();
    const int lines = info.GetHeaderLineCount();
    int covered = 0;
    while (covered < lines - 1 && info.FindHeaderItem(covered, column) >= 0) ++covered;
    r.top = r.top + m_grid.GetHeaderHeight() * covered / lines;
    return r;
}

int GridLayout::LineTop(int line) const
{
    if (line < 0 || line >= m_grid.m_rows.LineCount()) return -1;
    if (line < m_scrollRow || line >= m_scrollRow + GetVisibleRowCount()) return -1;
    return GetContentTop() + (line - m_scrollRow) * m_metrics.rowHeight;
}

Rect GridLayout::GetRowHeaderRect(int row) const
{
    if (!m_grid.IsRowHeaderEnabled()) return Rect{};
    const int top = LineTop(m_grid.GetLineOfRow(row));
    if (top < 0) return Rect{};
    return Rect{0, top, m_grid.GetRowHeaderWidth() - 1, top + m_metrics.rowHeight - 1};
}

Rect GridLayout::GetItemRect(int row, int column) const
{
    const int top = LineTop(m_grid.GetLineOfRow(row));
    if (top < 0) return Rect{};
    const int bottom = top + m_metrics.rowHeight - 1;
    if (column < 0) {
        const int right = m_grid.GetRowsLeft() - m_scrollX + m_grid.GetColumnsWidth();
        return Rect{m_grid.GetRowsLeft(), top, right - 1, bottom};
    }
    const int left = GetColumnLeft(column);
    if (left == kGridColumnHidden) return Rect{};
    return Rect{left, top, left + m_grid.GetColumnWidth(column) - 1, bottom};
}

Rect GridLayout::GetExpandBoxRect(int row) const
{
    GridRow* r = m_grid.GetRow(row);
    if (!m_grid.m_rows.IsTree() || !r) return Rect{};
    const Rect cell = GetItemRect(row, m_grid.GetColumnsInfo().FirstShown());
    if (cell.Width() <= 0) return Rect{};
    const int left = cell.left + r->GetDepth() * kTreeIndent + (kTreeIndent - kExpandBox) / 2;
    const int top = cell.top + (cell.Height() - kExpandBox) / 2;
    return Rect{left, top, left + kExpandBox, top + kExpandBox};
}

GridHit GridLayout::HitTest(Point point) const
{
    GridHit hit;
    if (point.x < 0 || point.y < 0) return hit;
    int column = -1;
    if (point.x < m_grid.GetRowsLeft()) {
        hit.rowHeader = m_grid.IsRowHeaderEnabled() && point.x < m_grid.GetRowHeaderWidth();
    } else {
        // The frozen columns first: the scrolling ones lie under them.
        const bool inFrozen = point.x < GetFrozenRight();
        for (int c : m_grid.GetColumnsInfo().GetColumnOrder()) {
            if (!m_grid.GetColumnVisible(c) || IsColumnFrozen(c) != inFrozen) continue;
            const int left = GetColumnLeft(c);
            if (point.x >= left && point.x < left + m_grid.GetColumnWidth(c)) {
                column = c;
                break;
            }
        }
    }
    hit.column = column;
    if (m_grid.IsHeaderEnabled() && point.y < m_grid.GetHeaderHeight()) {
        hit.header = true;
        return hit;
    }
    const int line = m_scrollRow + (point.y - GetContentTop()) / std::max(1, m_metrics.rowHeight);
    if (line < m_grid.m_rows.LineCount()) hit.row = m_grid.GetRowOfLine(line);
    else hit.column = -1;
    return hit;
}

}  // namespace uikit
