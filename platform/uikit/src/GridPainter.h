#pragma once

#include <functional>
#include <vector>

#include "uikit/Grid.h"

namespace uikit {

// Draws a grid as it stands: the header (captions, spanning items, the drop mark of a dragged
// column), then each row on view, its scrolling cells under the frozen ones, then its row header; and
// the headless drawing of one part with a recording painter. Before each drawing on screen it fits
// the columns to the texts they will show. The kit's drawing of a cell's label, a caption, a spanning
// item and a header cell's frame, which the grid's classes draw with by default, is here too.
class GridPainter {
public:
    explicit GridPainter(GridCtrl& grid) : m_grid(grid) {}

    // Everything on view; the number of rows drawn.
    int PaintVisible(ItemPainter& painter);
    // One cell's value: indented by its row's depth, after the expand box, in the first column shown
    // of a grid with sub-rows.
    void DrawCell(ItemPainter& painter, GridRow& row, GridItem& item, Rect rect);
    // A row's row-header cell: its ground and borders, the marker on the current row, the line number.
    void DrawRowHeader(ItemPainter& painter, int row, Rect rect);
    // GridCtrl::FitColumnsToTexts.
    bool FitColumnsToTexts(const std::function<int(const CString&)>& measure);

    // Headless: one cell (its ground, value and borders), a column's caption, a spanning item, a row
    // header, each drawn in white and black with the plain text metric.
    std::vector<PaintOp> PaintCell(int row, int column);
    std::vector<PaintOp> PaintCaption(int column);
    std::vector<PaintOp> PaintSpanningItem(int item);
    std::vector<PaintOp> PaintRowHeader(int row);

    // The ground a cell is filled with before it draws (CLR_DEFAULT: the grid's own): its own colour,
    // else the sorted column's tint where the grid marks it.
    static Colour CellGround(const GridCtrl& grid, const GridItem& item, int column);
    // A cell's label in its rectangle after the text margin, aligned as its column says; a cell as
    // high as two lines or more breaks a text wider than itself into lines.
    static void DrawLabel(ItemPainter& painter, const GridItem& item, Rect rect, const CString& text, Colour colour);
    // A header cell's ground with its bottom and right borders.
    static void DrawHeaderFrame(ItemPainter& painter, Rect rect);
    // A column's caption: frame, image, sort mark and the name's lines.
    static void DrawCaption(ItemPainter& painter, const GridColumnsInfo& info, int column, Rect rect);
    // A spanning item: frame and the name's lines centred in its colour.
    static void DrawSpanningItem(ItemPainter& painter, const GridColumnsInfo& info, int item, Rect rect);

private:
    void PaintHeader(ItemPainter& painter);
    void PaintDropMark(ItemPainter& painter);
    void PaintRow(ItemPainter& painter, int row);

    GridCtrl& m_grid;
};

}  // namespace uikit
