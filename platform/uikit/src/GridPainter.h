#pragma once

#include "uikit/Grid.h"

namespace uikit {

// Draws a grid as it stands: the header (captions, spanning items, the drop mark of a dragged
// column), then each row on view, its scrolling cells under the frozen ones, then its row header.
class GridPainter {
public:
    explicit GridPainter(GridCtrl& grid) : m_grid(grid) {}

    // Everything on view; the number of rows drawn.
    int PaintVisible(ItemPainter& painter);
    // One cell's value: indented by its row's depth, after the expand box, in the first column shown
    // of a grid with sub-rows.
    void DrawCell(ItemPainter& painter, GridRow& row, GridItem& item, Rect rect);

private:
    void PaintHeader(ItemPainter& painter);
    void PaintDropMark(ItemPainter& painter);
    void PaintRow(ItemPainter& painter, int row);

    GridCtrl& m_grid;
};

}  // namespace uikit
