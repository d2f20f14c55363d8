#pragma once

#include <optional>

#include "uikit/GridLayout.h"

namespace uikit {

// A press on the grid's header and what it becomes. Within 3 pixels of a column's right divider it
// drags the divider (the column's width) while the grid's OnTrackHeader allows it; otherwise, with
// GRID_HEADER_MOVE_ITEMS, a press on a header cell that moves more than a few pixels drags the column,
// and the release over the header drops it before or after the column under the pointer (by which half
// it is in), elsewhere leaves it. No header click comes of a drag: a click is a release over the header
// cell pressed.
class KVX_API GridHeaderDrag {
public:
    explicit GridHeaderDrag(GridCtrl& grid) : m_grid(grid) {}
    GridHeaderDrag(const GridHeaderDrag&) = delete;
    GridHeaderDrag& operator=(const GridHeaderDrag&) = delete;

    // The column whose right divider lies within 3 pixels of the header point, -1 for none.
    int DividerAt(Point point) const;
    bool IsTracking() const { return m_trackColumn >= 0; }
    // A header cell is pressed and may be dragged; it is dragged once the pointer moved far enough.
    bool IsPressed() const { return m_dragColumn >= 0; }
    bool IsDragging() const { return m_dragColumn >= 0 && m_dragMoved; }
    int GetDraggedColumn() const { return m_dragColumn; }
    int GetDragX() const { return m_dragX; }
    // Where the dragged column dropped at the point would go, -1 when outside the header.
    int DropPositionAt(Point point) const;

    // A press at the point; true when it is on the header (nothing else comes of it).
    bool Press(Point point, const GridHit& hit);
    // A move of the pointer; true when it carried a drag on (nothing else comes of it).
    bool Move(Point point);
    // The release at the point: nothing when it ended a drag, else the header cell the press was on
    // (-1 for none), which the release clicks when it is over that cell.
    std::optional<int> Release(Point point);

private:
    GridCtrl& m_grid;
    int m_trackColumn = -1;
    int m_trackX = 0;
    int m_pressColumn = -1;
    int m_dragColumn = -1;
    int m_dragX = 0;
    bool m_dragMoved = false;
};

}  // namespace uikit
