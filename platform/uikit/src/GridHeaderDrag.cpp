#include "uikit/GridHeaderDrag.h"

#include <cstdlib>

#include "uikit/Grid.h"

namespace uikit {

namespace {
// A header press becomes a column drag once the pointer has moved this far.
constexpr int kColumnDragStart = 5;
// How near a column's right divider a header press drags the divider.
constexpr int kDividerReach = 3;
}  // namespace

int GridHeaderDrag::DividerAt(Point point) const
{
    const GridCtrl& g = m_grid;
    if (!g.IsHeaderEnabled() || point.y < 0 || point.y >= g.GetHeaderHeight()) return -1;
    for (int c = 0; c < g.GetColumnCount(); ++c) {
        const int left = g.GetColumnLeft(c);
        if (left == kGridColumnHidden) continue;
        const int right = left + g.GetColumnWidth(c);
        if (right >= g.GetRowsLeft() && point.x >= right - kDividerReach && point.x <= right + kDividerReach) return c;
    }
    return -1;
}

int GridHeaderDrag::DropPositionAt(Point point) const
{
    const GridCtrl& g = m_grid;
    if (!g.IsHeaderEnabled() || point.y < 0 || point.y >= g.GetHeaderHeight() || point.x < g.GetRowsLeft() ||
        point.x >= g.GetClientSize().cx)
        return -1;
    const auto& order = g.GetColumnsInfo().GetColumnOrder();
    const int from = g.GetColumnPosition(m_dragColumn);
    int last = -1;
    for (int place = 0; place < static_cast<int>(order.size()); ++place) {
        const int left = g.GetColumnLeft(order[static_cast<size_t>(place)]);
        if (left == kGridColumnHidden) continue;
        last = place;
        const int width = g.GetColumnWidth(order[static_cast<size_t>(place)]);
        if (point.x >= left + width) continue;
        // Before the column when in its left half, else after it; places count without the dragged one.
        const int at = point.x < left + width / 2 ? place : place + 1;
        return from >= 0 && from < at ? at - 1 : at;
    }
    if (last < 0) return -1;
    return from >= 0 && from <= last ? last : last + 1;
}

bool GridHeaderDrag::Press(Point point, const GridHit& hit)
{
    m_pressColumn = -1;
    if (!hit.header) return false;
    const int divider = DividerAt(point);
    if (divider >= 0 && m_grid.OnTrackHeader()) {
        m_trackColumn = divider;
        m_trackX = point.x;
        return true;
    }
    // Near a divider whose drag is refused the press is an ordinary header press.
    m_pressColumn = hit.column;
    if (hit.column >= 0 && (m_grid.GetHeaderFlags() & GRID_HEADER_MOVE_ITEMS)) {
        m_dragColumn = hit.column;
        m_dragX = point.x;
        m_dragMoved = false;
    }
    return true;
}

bool GridHeaderDrag::Move(Point point)
{
    if (m_trackColumn >= 0) {
        m_grid.DragHeaderDivider(m_trackColumn, point.x - m_trackX);
        m_trackX = point.x;
        return true;
    }
    if (m_dragColumn < 0) return false;
    if (!m_dragMoved && std::abs(point.x - m_dragX) > kColumnDragStart) m_dragMoved = true;
    if (m_dragMoved) {
        m_dragX = point.x;
        m_grid.Invalidate();
    }
    return true;
}

std::optional<int> GridHeaderDrag::Release(Point point)
{
    if (m_trackColumn >= 0) {
        m_trackColumn = -1;
        return std::nullopt;
    }
    const int pressed = m_pressColumn;
    m_pressColumn = -1;
    if (m_dragColumn >= 0) {
        const int column = m_dragColumn;
        const bool moved = m_dragMoved;
        const int place = moved ? DropPositionAt(point) : -1;
        m_dragColumn = -1;
        m_dragMoved = false;
        if (moved) {
            if (place >= 0) m_grid.MoveColumn(column, place);
            m_grid.Invalidate();
            return std::nullopt;
        }
    }
    return pressed;
}

}  // namespace uikit
