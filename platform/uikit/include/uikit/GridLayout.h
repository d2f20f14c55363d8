#pragma once

#include "uikit/Types.h"

namespace uikit {

class GridCtrl;

// GridCtrl::GetColumnLeft of a hidden column.
constexpr int kGridColumnHidden = -1000000;

// What lies under a point of a grid: the row and column (-1 for none); header true on the header.
struct GridHit {
    int row = -1;
    int column = -1;
    bool header = false;
    bool rowHeader = false;
};

// The grid's heights in pixels: the text's, a row's and a large row's, the cell button's width, and
// their print-time values.
struct GridMetrics {
    int textHeight = 16;
    int rowHeight = 20;
    int largeRowHeight = 30;
    int buttonWidth = 20;
    int printRowHeight = 20;
    int printLargeRowHeight = 20;
    int printButtonWidth = 20;
};

// Where each part of a grid stands on view: from the client size, the lines and pixels scrolled, the
// frozen columns and the row heights it holds, and from the grid's header, columns and shown lines,
// the rectangles of the header and its items, the row headers and the cells, and what lies under a
// point. Plain geometry, so hit-tests and drawing run without a display. The vertical scroll goes by
// shown lines, the horizontal one by pixels; frozen columns (the first in the order shown) stay in
// place, the others scroll under them. Cells keep their last pixel for their own border lines.
class KVX_API GridLayout {
public:
    explicit GridLayout(const GridCtrl& grid) : m_grid(grid) {}
    GridLayout(const GridLayout&) = delete;
    GridLayout& operator=(const GridLayout&) = delete;

    GridMetrics& Metrics() { return m_metrics; }
    const GridMetrics& Metrics() const { return m_metrics; }
    Size GetClientSize() const { return m_client; }
    void SetClientSize(Size size) { m_client = size; }

    int GetScrollRow() const { return m_scrollRow; }
    // Scrolls to the line, kept where the last lines fill the view.
    void SetScrollRow(int line);
    int GetScrollX() const { return m_scrollX; }
    // Scrolls to the pixel, kept where the last column reaches the view's right edge.
    void SetScrollX(int x);
    // The lines on view, the last one perhaps in part, and the whole lines that fit (at least 1).
    int GetVisibleRowCount() const;
    int GetWholeRowCount() const;
    // Where the rows begin: below the header, when there is one.
    int GetContentTop() const;

    void SetFrozenColumns(int count);
    int GetFrozenColumns() const { return m_frozen; }
    bool IsColumnFrozen(int column) const;
    int GetFrozenRight() const;

    int GetColumnLeft(int column) const;
    Rect GetHeaderRect() const;
    Rect GetHeaderItemRect(int column) const;
    Rect GetSpanningItemRect(int item) const;
    Rect GetColumnCaptionRect(int column) const;
    Rect GetRowHeaderRect(int row) const;
    Rect GetItemRect(int row, int column) const;
    Rect GetExpandBoxRect(int row) const;
    GridHit HitTest(Point point) const;

private:
    // The line's top on view, -1 when it is not on view.
    int LineTop(int line) const;

    const GridCtrl& m_grid;
    GridMetrics m_metrics;
    Size m_client{400, 300};
    int m_scrollRow = 0;
    int m_scrollX = 0;
    int m_frozen = 0;
};

}  // namespace uikit
