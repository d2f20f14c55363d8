#include "GridPainter.h"

#include <algorithm>
#include <functional>

#include "GridLook.h"
#include "uikit/Look.h"

namespace uikit {

namespace {

constexpr int kCellTextMargin = 3;
constexpr Colour kGridDefaultHeaderBorder = Rgb(160, 160, 160);
// The header's sort triangle and its gap.
constexpr int kSortMarkWidth = 14;

Colour GridHeaderBorderColour()
{
    Colour c = GetLook().GridHeaderBorder();
    return c == CLR_DEFAULT ? kGridDefaultHeaderBorder : c;
}

std::vector<CString> SplitHeaderLines(const CString& text)
{
    std::vector<CString> lines;
    size_t start = 0;
    for (;;) {
        size_t lf = text.find(L'\n', start);
        CString line = text.substr(start, lf == CString::npos ? CString::npos : lf - start);
        // A line break may be CR LF or LF CR: the CR is no part of either line.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (!line.empty() && line.front() == L'\r') line.erase(0, 1);
        lines.push_back(line);
        if (lf == CString::npos) break;
        start = lf + 1;
    }
    return lines;
}

using Measure = std::function<int(const CString&)>;

// A text of several lines on one line: each line break (LF, CR LF or LF CR) a space.
CString OnOneLine(CString text)
{
    text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

// A multi-line caption's lines, each broken to the width when all of them then fit the height.
std::vector<CString> WrapCaption(const std::vector<CString>& lines, int width, int height, int lineHeight,
                                 const Measure& measure)
{
    std::vector<CString> wrapped;
    for (const CString& line : lines)
        for (CString& piece : WrapText(line, width, measure)) wrapped.push_back(std::move(piece));
    return static_cast<int>(wrapped.size()) * lineHeight <= height ? wrapped : lines;
}

// The lines a column's caption is drawn in: with more than one header line, or the column's multi-line
// setting, those its line breaks give (broken again where wider than `width`, with that setting, when all
// then fit `height`); else one line, its breaks as spaces.
std::vector<CString> CaptionLines(const GridColumn& col, int headerLines, int width, int height, int lineHeight,
                                  const Measure& measure)
{
    if (headerLines > 1 || col.multiLine) {
        std::vector<CString> lines = SplitHeaderLines(col.name);
        return col.multiLine ? WrapCaption(lines, width, height, lineHeight, measure) : lines;
    }
    return {OnOneLine(col.name)};
}

// How many lines of text a cell's value may take: those of the rows it stands over.
int TextLineRoom(const GridCtrl& grid, const GridItem& item)
{
    const int rows = item.GetRowSpan();
    if (rows <= 1) return 1;
    return std::max(1, rows * grid.GetRowHeight() / std::max(1, grid.GetTextHeight()));
}

// Left edge of a text of the width in the rectangle for the alignment.
int AlignedTextLeft(const Rect& rect, int width, int align)
{
    if (align == HDF_RIGHT) return rect.right - width;
    if (align == HDF_CENTER) return rect.left + (rect.Width() - width) / 2;
    return rect.left;
}

// What `draw` paints into a part of the header, recorded on the header's ground (nothing for an empty part).
std::vector<PaintOp> RecordHeaderPart(Rect rect, const std::function<void(ItemPainter&, Rect)>& draw)
{
    if (rect.Width() <= 0) return {};
    RecordingPainter painter(rect, kGridHeaderBack, kGridBlack, PlainTextWidth);
    draw(painter, rect);
    return painter.GetOps();
}

}  // namespace

// ---- The whole grid ----

int GridPainter::PaintVisible(ItemPainter& painter)
{
    GridCtrl& g = m_grid;
    if (g.m_header) PaintHeader(painter);
    int drawn = 0;
    const int first = g.GetScrollRow();
    const int last = std::min(g.GetShownRowCount(), first + g.GetVisibleRowCount());
    for (int line = first; line < last; ++line) {
        PaintRow(painter, g.GetRowOfLine(line));
        ++drawn;
    }
    if (g.m_leftMargin > 0) {
        const int top = g.m_header ? g.GetHeaderHeight() : 0;
        const int left = g.GetRowHeaderWidth();
        if (top > 0) painter.FillRect(Rect{left, 0, g.GetRowsLeft(), top}, kGridHeaderBack);
        painter.FillRect(Rect{left, top, g.GetRowsLeft(), g.GetClientSize().cy}, g.m_leftMarginColour);
    }
    return drawn;
}

void GridPainter::PaintHeader(ItemPainter& painter)
{
    GridCtrl& g = m_grid;
    // The scrolling columns' captions and items, clipped right of the frozen ones, then those.
    const int frozenRight = g.GetFrozenRight();
    const int clientRight = g.GetClientSize().cx;
    auto paint = [&](Rect r, bool frozen, const std::function<void(Rect)>& draw) {
        Rect clip = r;
        if (!frozen) clip.left = std::max(clip.left, frozenRight);
        if (r.Width() <= 0 || clip.right <= clip.left || r.left >= clientRight) return;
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
    if (g.m_headerDrag.IsDragging()) PaintDropMark(painter);
}

// Where the dragged column would drop: a line on that boundary of the header.
void GridPainter::PaintDropMark(ItemPainter& painter)
{
    GridCtrl& g = m_grid;
    const GridHeaderDrag& drag = g.m_headerDrag;
    const int place = drag.DropPositionAt(Point{drag.GetDragX(), 0});
    int x = g.GetRowsLeft() - g.GetScrollX();
    int i = 0;
    for (int c : g.m_columns->GetColumnOrder()) {
        if (c == drag.GetDraggedColumn()) continue;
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
    const int clientRight = g.GetClientSize().cx;
    for (bool frozen : {false, true}) {
        for (int c = 0; c < r->GetItemCount() && c < g.GetColumnCount(); ++c) {
            if (g.IsColumnFrozen(c) != frozen) continue;
            Rect rect = g.GetItemRect(row, c);
            if (rect.Width() <= 0 || rect.left >= clientRight || rect.right < g.GetRowsLeft()) continue;
            const bool under = !frozen && g.GetFrozenColumns() > 0;  // may lie under the frozen columns
            const int clipLeft = under ? std::max(rect.left, frozenRight) : rect.left;
            if (rect.right <= clipLeft) continue;
            GridItem* item = r->GetItem(c);
            if (!item) continue;
            if (r->IsSelected()) painter.FillRect(Rect{clipLeft, rect.top, rect.right, rect.bottom}, kGridSelectedBack);
            else if (const Colour ground = CellGround(g, *item, c); ground != CLR_DEFAULT)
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

void GridPainter::DrawCell(ItemPainter& painter, GridRow& row, GridItem& item, Rect rect)
{
    const GridCtrl& g = m_grid;
    if (!g.m_rows.IsTree() || item.GetColumnId() != g.m_columns->FirstShown()) return item.OnDrawValue(painter, rect);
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

void GridPainter::DrawRowHeader(ItemPainter& painter, int row, Rect rect)
{
    const GridCtrl& g = m_grid;
    if (!g.m_rowHeader || rect.Width() <= 0) return;
    painter.FillRect(Rect{rect.left, rect.top, rect.right + 1, rect.bottom + 1}, kGridHeaderBack);
    Colour border = GridHeaderBorderColour();
    painter.FillRect(Rect{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1}, border);
    painter.FillRect(Rect{rect.right, rect.top, rect.right + 1, rect.bottom + 1}, border);
    int textLeft = rect.left;
    GridRow* r = g.GetRow(row);
    if (g.m_markerOnRowHeader && r && r == g.m_current) {
        // The row marker: a small arrow at the left.
        int mid = rect.top + rect.Height() / 2;
        for (int i = 0; i < 4; ++i)
            painter.FillRect(Rect{rect.left + 3 + i, mid - 3 + i, rect.left + 4 + i, mid + 4 - i}, kGridBlack);
        textLeft = rect.left + 8;
    }
    if (g.m_lineNumbers) {
        CString number = CString::Formatted(L"%d", row + 1);
        Rect inner{textLeft, rect.top, rect.right - kCellTextMargin, rect.bottom};
        painter.DrawText(Rect{std::max(textLeft, AlignedTextLeft(inner, painter.GetTextWidth(number), HDF_RIGHT)),
                              rect.top, inner.right, rect.bottom},
                         number, painter.GetTextColour(), false);
    }
}

bool GridPainter::FitColumnsToTexts(const std::function<int(const CString&)>& measure)
{
    GridCtrl& g = m_grid;
    auto& cols = g.m_columns->Columns();
    std::vector<int> before;
    for (const GridColumn& col : cols) before.push_back(col.width);
    const int lines = g.m_columns->GetHeaderLineCount();
    const int first = g.m_columns->FirstShown();
    const int lastLine = std::min(g.GetShownRowCount(), g.GetScrollRow() + g.GetVisibleRowCount());
    const bool tree = g.m_rows.IsTree();
    ImageList* images = g.GetHeaderImageList();
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
        GridColumn& col = cols[static_cast<size_t>(c)];
        col.width -= col.fill;
        col.fill = 0;
        if (!col.visible || col.userSized) continue;
        int need = 0;
        if (g.m_header && !col.name.empty()) {
            const std::vector<CString> caption =
                CaptionLines(col, lines, col.width - 2 * kCellTextMargin, g.GetColumnCaptionRect(c).Height(),
                             g.GetTextHeight(), measure);
            for (const CString& line : caption) need = std::max(need, measure(line));
            if (images && col.image >= 0)
                if (const Picture* p = images->Get(col.image)) need += p->width + kCellTextMargin;
            if (g.GetSortColumn() == c) need += kSortMarkWidth;
        }
        for (int line = g.GetScrollRow(); line < lastLine; ++line) {
            const GridRow* r = g.GetRow(g.GetRowOfLine(line));
            const GridItem* item = r && c < r->GetItemCount() ? r->GetItem(c) : nullptr;
            if (!item) continue;
            const CString label = item->GetLabel();
            if (label.empty()) continue;
            const int indent = tree && c == first ? (r->GetDepth() + 1) * kTreeIndent : 0;
            // A value with room for one line is drawn on it (DrawLabel); with room for more it needs only
            // its widest line after breaking.
            const int room = TextLineRoom(g, *item);
            int width = measure(room > 1 ? label : OnOneLine(label));
            if (room > 1 && indent + width > col.width - 2 * kCellTextMargin) {
                const std::vector<CString> broken = WrapText(label, col.width - 2 * kCellTextMargin - indent, measure);
                if (static_cast<int>(broken.size()) <= room) {
                    width = 0;
                    for (const CString& line : broken) width = std::max(width, measure(line));
                }
            }
            need = std::max(need, indent + width);
        }
        if (need > 0) col.width = std::max(col.width, need + 2 * kCellTextMargin);
    }
    // The stretching column (the last shown unless the grid names one) takes what is left of its width.
    int stretching = g.m_columns->LastShown();
    if (const int named = g.GetStretchColumn();
        named >= 0 && named < static_cast<int>(cols.size()) && cols[static_cast<size_t>(named)].visible)
        stretching = named;
    const int spare = g.GetClientSize().cx - g.GetRowsLeft() - g.GetColumnsWidth();
    if (stretching >= 0 && spare > 0) {
        cols[static_cast<size_t>(stretching)].fill = spare;
        cols[static_cast<size_t>(stretching)].width += spare;
    }
    const int scroll = g.GetScrollX();
    g.m_layout.SetScrollX(scroll);
    bool changed = scroll != g.GetScrollX();
    for (size_t c = 0; c < cols.size(); ++c) changed = changed || cols[c].width != before[c];
    return changed;
}

// ---- Headless ----

std::vector<PaintOp> GridPainter::PaintCell(int row, int column)
{
    GridCtrl& g = m_grid;
    Rect rect = g.GetItemRect(row, column);
    GridRow* r = g.GetRow(row);
    GridItem* item = r ? r->GetItem(column) : nullptr;
    if (!item || rect.Width() <= 0) return {};
    RecordingPainter painter(rect, kGridWhite, kGridBlack, PlainTextWidth);
    if (const Colour ground = CellGround(g, *item, column); ground != CLR_DEFAULT) painter.FillRect(rect, ground);
    DrawCell(painter, *r, *item, rect);
    item->OnDrawBorders(painter, rect);
    return painter.GetOps();
}

std::vector<PaintOp> GridPainter::PaintCaption(int column)
{
    return RecordHeaderPart(m_grid.GetColumnCaptionRect(column), [&](ItemPainter& painter, Rect rect) {
        m_grid.m_columns->DrawColumn(painter, column, rect);
    });
}

std::vector<PaintOp> GridPainter::PaintSpanningItem(int item)
{
    return RecordHeaderPart(m_grid.GetSpanningItemRect(item), [&](ItemPainter& painter, Rect rect) {
        m_grid.m_columns->DrawHeaderItem(painter, item, rect);
    });
}

std::vector<PaintOp> GridPainter::PaintRowHeader(int row)
{
    return RecordHeaderPart(m_grid.GetRowHeaderRect(row),
                            [&](ItemPainter& painter, Rect rect) { m_grid.OnDrawRowHeaderItem(painter, row, rect); });
}

// ---- The parts the grid's classes draw ----

Colour GridPainter::CellGround(const GridCtrl& grid, const GridItem& item, int column)
{
    if (item.GetBackgroundColour() != CLR_DEFAULT) return item.GetBackgroundColour();
    return grid.IsMarkSortedColumn() && column == grid.GetSortColumn() ? GridCtrl::kSortedColumnBack : CLR_DEFAULT;
}

void GridPainter::DrawLabel(ItemPainter& painter, const GridItem& item, Rect rect, const CString& value, Colour colour)
{
    const GridCtrl* grid = item.GetOwnerList();
    const int align = grid ? grid->GetColumnAlign(item.GetColumnId()) : HDF_LEFT;
    const bool bold = item.IsBold();
    Rect inner{rect.left + kCellTextMargin, rect.top, rect.right - kCellTextMargin, rect.bottom};
    Rect at = inner;
    // Measuring costs a text layout on screen: only centred and right-aligned text needs it.
    if (bold) painter.SetBold(true);
    // A cell as high as two lines or more (a merged range) breaks a text wider than itself into lines; one
    // of a line's height shows a text of several lines on that line (a bill item's features, "材质:砼" over
    // "部位:墙身", drew its second line under the row), as a one-line header shows its caption.
    const int lineHeight = grid ? grid->GetTextHeight() : 0;
    const CString text = lineHeight > 0 && rect.Height() < 2 * lineHeight ? OnOneLine(value) : value;
    if (lineHeight > 0 && rect.Height() >= 2 * lineHeight && painter.GetTextWidth(text) > inner.Width()) {
        const Measure measure = [&painter](const CString& t) { return painter.GetTextWidth(t); };
        const std::vector<CString> lines = WrapText(text, inner.Width(), measure);
        const int height = lineHeight * static_cast<int>(lines.size());
        if (height <= rect.Height()) {
            int top = rect.top + (rect.Height() - height) / 2;
            for (const CString& line : lines) {
                Rect piece{inner.left, top, inner.right, top + lineHeight};
                piece.left = std::max(inner.left, AlignedTextLeft(inner, painter.GetTextWidth(line), align));
                painter.DrawText(piece, line, colour, false);
                top += lineHeight;
            }
            if (bold) painter.SetBold(false);
            return;
        }
    }
    if (align != HDF_LEFT) at.left = std::max(inner.left, AlignedTextLeft(inner, painter.GetTextWidth(text), align));
    painter.DrawText(at, text, colour, false);
    if (bold) painter.SetBold(false);
}

void GridPainter::DrawHeaderFrame(ItemPainter& painter, Rect rect)
{
    painter.FillRect(rect, kGridHeaderBack);
    Colour border = GridHeaderBorderColour();
    painter.FillRect(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, border);
    painter.FillRect(Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, border);
}

void GridPainter::DrawCaption(ItemPainter& painter, const GridColumnsInfo& info, int column, Rect rect)
{
    const auto& columns = info.Columns();
    if (column < 0 || column >= static_cast<int>(columns.size())) return;
    const GridColumn& col = columns[static_cast<size_t>(column)];
    const GridCtrl* grid = info.GetGrid();
    DrawHeaderFrame(painter, rect);
    Rect inner{rect.left + kCellTextMargin, rect.top, rect.right - kCellTextMargin, rect.bottom};
    ImageList* images = grid ? grid->GetHeaderImageList() : nullptr;
    if (images && col.image >= 0) {
        if (const Picture* p = images->Get(col.image)) {
            int x = col.name.empty() ? AlignedTextLeft(inner, p->width, HDF_CENTER) : inner.left;
            painter.DrawPicture(*p, Point{x, rect.top + (rect.Height() - p->height) / 2});
            if (!col.name.empty()) inner.left += p->width + kCellTextMargin;
        }
    }
    if (grid && grid->GetSortColumn() == column) {
        // The sort mark: a small triangle at the right, pointing up for ascending.
        bool up = grid->GetSortDirection() == GridSort::Ascending;
        int mid = rect.top + rect.Height() / 2;
        int x = rect.right - 12;
        for (int i = 0; i < 4; ++i) {
            int y = up ? mid - 2 + i : mid + 1 - i;
            painter.FillRect(Rect{x + 3 - i, y, x + 4 + i, y + 1}, kGridSortMark);
        }
        inner.right = std::max(inner.left, x - 2);
    }
    if (col.name.empty()) return;
    int lineCount = info.GetHeaderLineCount();
    int lineHeight = grid ? grid->GetTextHeight() : 16;
    const std::vector<CString> lines = CaptionLines(col, lineCount, inner.Width(), rect.Height(), lineHeight,
                                                    [&painter](const CString& t) { return painter.GetTextWidth(t); });
    int top = rect.top + (rect.Height() - lineHeight * static_cast<int>(lines.size())) / 2;
    for (const CString& line : lines) {
        Rect at{AlignedTextLeft(inner, painter.GetTextWidth(line), col.headerAlign), top, inner.right,
                top + lineHeight};
        at.left = std::max(at.left, inner.left);
        painter.DrawText(at, line, painter.GetTextColour(), false);
        top += lineHeight;
    }
}

void GridPainter::DrawSpanningItem(ItemPainter& painter, const GridColumnsInfo& info, int item, Rect rect)
{
    const auto& items = info.HeaderItems();
    if (item < 0 || item >= static_cast<int>(items.size())) return;
    const GridHeaderItem& h = items[static_cast<size_t>(item)];
    DrawHeaderFrame(painter, rect);
    // The text's lines, one above the other when they fit the item's header line, else side by side
    // on one line: each is drawn as one line of its own, so none reaches above the item.
    std::vector<CString> lines;
    for (const CString& line : SplitHeaderLines(h.name))
        if (!line.empty()) lines.push_back(line);
    if (lines.empty()) return;
    const GridCtrl* grid = info.GetGrid();
    const int lineHeight = grid ? grid->GetTextHeight() : 16;
    if (lines.size() > 1 && lineHeight * static_cast<int>(lines.size()) > rect.Height()) {
        CString one = lines.front();
        for (size_t i = 1; i < lines.size(); ++i) one += L" " + lines[i];
        lines = {one};
    }
    int top = rect.top + (rect.Height() - lineHeight * static_cast<int>(lines.size())) / 2;
    for (const CString& line : lines) {
        Rect inner{rect.left + kCellTextMargin, top, rect.right - kCellTextMargin, top + lineHeight};
        Rect at{AlignedTextLeft(inner, painter.GetTextWidth(line), HDF_CENTER), inner.top, inner.right, inner.bottom};
        at.left = std::max(at.left, inner.left);
        painter.DrawText(at, line, h.textColour, false);
        top += lineHeight;
    }
}

}  // namespace uikit
