#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "uikit/GridColumns.h"
#include "uikit/GridHeaderDrag.h"
#include "uikit/GridInPlaceEditor.h"
#include "uikit/GridItem.h"
#include "uikit/GridLayout.h"
#include "uikit/GridRow.h"
#include "uikit/GridRowStore.h"
#include "uikit/ImageList.h"
#include "uikit/ItemPaint.h"
#include "uikit/Window.h"
#include "uikit/WindowInput.h"

namespace uikit {

// The grid's parts, each in its own header: the cells (GridItem.h), the rows (GridRow.h) and the
// store that holds them (GridRowStore.h), the columns (GridColumns.h), the in-place editor
// (GridInPlaceEditor.h), the geometry (GridLayout.h) and the header's drags (GridHeaderDrag.h).
// The painting is the kit's own (src/GridPainter.h).

// Mouse messages as a grid item's click-on-value sees them, and the keys held with a click
// (WM_LBUTTONDOWN ..., MK_SHIFT, MK_CONTROL) are in WindowInput.h.

// The keys a grid moves its selection with (VK_PRIOR ... VK_DOWN) are in Types.h.

// Header flags of EnableHeader; the other bits are kept as given.
constexpr unsigned GRID_HEADER_MOVE_ITEMS = 0x0001;
constexpr unsigned GRID_HEADER_SORT = 0x0004;
constexpr unsigned GRID_HEADER_SELECT = 0x0008;

// The design's registered grid message: posted to the grid's parent on a double click on a row
// (both parameters 0). A number of the registered range, fixed here for the kit.
constexpr unsigned WM_GRID_ITEM_DBLCLICK = 0xC301;

// Why an in-place edit ended (OnEndInPlaceEdit): the Enter key, Escape, or anything else (a click
// elsewhere, a scroll, a call).
constexpr unsigned GRID_ENDEDIT_RETURN = 0x0010;
constexpr unsigned GRID_ENDEDIT_ESCAPE = 0x0020;
constexpr unsigned GRID_ENDEDIT_OTHER = 0x0001;

// A block of cells of the selection, rows top..bottom and columns left..right (indexes, inclusive).
struct GridRange {
    int top = -1;
    int left = -1;
    int bottom = -1;
    int right = -1;
    bool operator==(const GridRange& o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

// A grid: columns, rows of cells, selection and in-place editing as plain state. Rows are laid out in
// plain geometry (fixed row and header heights, column widths, the plain text metric), so hit-tests
// and headless drawing run without a display; on screen the kit paints only the rows on view.
//
// Input goes through the virtual handlers (OnLButtonDown, ...), driven by the plain calls a user's
// input makes (ClickCell, DoubleClickCell, RightClickCell, ClickHeader, ...).
class KVX_API GridCtrl : public Window {
public:
    explicit GridCtrl(int id = 0);
    ~GridCtrl() override;

    // Columns.
    int InsertColumn(int position, const CString& name, int width, int image = -1);
    bool DeleteColumn(int column);
    void DeleteAllColumns();
    int GetColumnCount() const;
    CString GetColumnName(int column) const;
    void SetColumnName(int column, const CString& name);
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    int GetColumnAlign(int column) const;
    void SetColumnAlign(int column, int align);
    int GetHeaderAlign(int column) const;
    void SetHeaderAlign(int column, int align);
    bool GetColumnVisible(int column) const;
    void SetColumnVisible(int column, bool visible);
    int GetHeaderImage(int column) const;
    void SetHeaderImage(int column, int image);
    void SetHeaderMultiLine(int column, bool multiLine = true);
    void SetHeaderImageList(ImageList* list) { m_headerImages = list; }  // not owned
    ImageList* GetHeaderImageList() const { return m_headerImages; }
    // The item class for a column's new cells (the design's registered item class).
    using ItemFactory = GridItemFactory;
    void SetColumnItemFactory(int column, ItemFactory factory) { m_rows.SetColumnFactory(column, std::move(factory)); }
    void SetDefaultItemFactory(ItemFactory factory) { m_rows.SetDefaultFactory(std::move(factory)); }

    GridColumnsInfo& GetColumnsInfo() { return *m_columns; }
    const GridColumnsInfo& GetColumnsInfo() const { return *m_columns; }
    // Replaces the column information; the columns move into the new object.
    void SetColumnsInfo(std::unique_ptr<GridColumnsInfo> info);

    // Header and row header.
    void EnableHeader(bool enable = true, unsigned flags = GRID_HEADER_MOVE_ITEMS);
    bool IsHeaderEnabled() const { return m_header; }
    unsigned GetHeaderFlags() const { return m_headerFlags; }
    void EnableRowHeader(bool enable = true, unsigned flags = 0, int width = 32);
    bool IsRowHeaderEnabled() const { return m_rowHeader; }
    int GetRowHeaderWidth() const { return m_rowHeader ? m_rowHeaderWidth : 0; }
    // A strip of one colour left of every row, after the row header (none by default); the header
    // shows its ground above it.
    void SetLeftMargin(int width, Colour colour);
    int GetLeftMarginWidth() const { return m_leftMargin; }
    Colour GetLeftMarginColour() const { return m_leftMarginColour; }
    // Where the columns begin: after the row header and the left margin.
    int GetRowsLeft() const { return GetRowHeaderWidth() + m_leftMargin; }
    void EnableLineNumbers(bool enable = true) { m_lineNumbers = enable; }
    bool IsLineNumbersEnabled() const { return m_lineNumbers; }
    void SetRowMarkerOnRowHeader(bool on) { m_markerOnRowHeader = on; }
    bool IsRowMarkerOnRowHeader() const { return m_markerOnRowHeader; }
    // The header's height: the single-line height times the column information's line count.
    virtual int GetHeaderHeight() const;
    // Dragging a header divider by dx pixels: widths change only while OnTrackHeader allows it. The
    // user's presses on the header, its divider and column drags, are the header drag's.
    void DragHeaderDivider(int column, int dx);
    const GridHeaderDrag& GetHeaderDrag() const { return m_headerDrag; }

    // Column order: the place (0 = leftmost, hidden columns counted) of a column, and moving one there.
    int GetColumnPosition(int column) const { return m_columns->PlaceOf(column); }
    bool MoveColumn(int column, int position);
    bool SetColumnOrder(const std::vector<int>& order);

    // Sorting: the rows in the column's order (a stable sort of the cells' values through
    // CompareItems); with GRID_HEADER_SORT a header click sorts by the column, ascending first and
    // the other way on a second click. Rows laid out later by AdjustLayout join the order.
    void SetSortColumn(int column, bool ascending = true, bool redraw = true);
    int GetSortColumn() const { return m_sortColumn; }
    GridSort GetSortDirection() const;
    void RemoveSortColumn();
    // The sorted column's cells on a tinted ground (kSortedColumnBack) where a cell has no colour of
    // its own and its row is not selected; off by default.
    static constexpr Colour kSortedColumnBack = Rgb(242, 242, 242);
    void SetMarkSortedColumn(bool mark = true, bool redraw = true);
    bool IsMarkSortedColumn() const { return m_markSorted; }

    // Behaviour.
    void SetReadOnly(bool readOnly = true) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    void SetWholeRowSel(bool whole = true) { m_wholeRow = whole; }
    bool IsWholeRowSel() const { return m_wholeRow; }
    void SetSingleSel(bool single = true) { m_single = single; }
    bool IsSingleSel() const { return m_single; }
    void SetEditFirstClick(bool first = true) { m_editFirstClick = first; }
    bool IsEditFirstClick() const { return m_editFirstClick; }
    void SetGridLines(bool horizontal, bool vertical)
    {
        m_horzLines = horizontal;
        m_vertLines = vertical;
    }
    bool HasHorizontalLines() const { return m_horzLines; }
    bool HasVerticalLines() const { return m_vertLines; }
    // The colour of the lines between the cells.
    static constexpr Colour kDefaultLineColour = Rgb(220, 220, 220);
    void SetLineColour(Colour colour) { m_lineColour = colour; }
    Colour GetLineColour() const { return m_lineColour; }

    // Row heights: the row height is the text height plus twice a DPI-scaled 2 pixels, large rows
    // 10 pixels more, the button width the row height; their print-time values apart.
    virtual void SetRowHeight();
    int GetRowHeight() const { return m_layout.Metrics().rowHeight; }
    int GetLargeRowHeight() const { return m_layout.Metrics().largeRowHeight; }
    int GetButtonWidth() const { return m_layout.Metrics().buttonWidth; }
    int GetPrintRowHeight() const { return m_layout.Metrics().printRowHeight; }
    int GetPrintLargeRowHeight() const { return m_layout.Metrics().printLargeRowHeight; }
    int GetPrintButtonWidth() const { return m_layout.Metrics().printButtonWidth; }
    // The text height the row height grows from (the plain metric headless, the font on screen).
    int GetTextHeight() const { return m_layout.Metrics().textHeight; }

    // Rows. MakeRow makes a row through the factories (a dropped item leaves its column empty);
    // AddRow takes ownership.
    std::unique_ptr<GridRow> MakeRow(int columns);
    int AddRow(std::unique_ptr<GridRow> row, bool recalcLayout = true);
    // A row of texts no one edits, one cell per text, with the row's data; the layout is left for later.
    GridRow* AddReadOnlyRow(const std::vector<CString>& texts, uintptr_t data);
    GridRow* AddRow(bool recalcLayout = true);  // a new row with a cell per column
    // The row before the row at `index`, under the same parent; appended (AddRow) when the index is
    // -1 or not below the row count. Its index.
    int InsertRow(int index, std::unique_ptr<GridRow> row, bool recalcLayout = true);
    // A row under a group row (null: at the top level, as AddRow); its index, -1 when refused.
    int AddSubRow(GridRow* parent, std::unique_ptr<GridRow> row, bool recalcLayout = true);
    // Removes the row with every row below it.
    bool RemoveRow(int index, bool recalcLayout = true);
    void RemoveAll();
    int GetRowCount() const { return m_rows.Count(); }
    GridRow* GetRow(int index) const { return m_rows.Get(index); }
    // Lays out rows added or removed without layout and the scroll range.
    void AdjustLayout();
    bool IsLayoutPending() const { return m_rows.IsLayoutPending(); }

    // Selection.
    GridRow* GetCurSel() const { return m_current; }
    GridItem* GetCurSelItem() const { return m_currentItem; }
    // Selects the row (and, with a column, its cell); with add, adds to a multi-row selection.
    // SetCurSel(-1, -1) clears the selection.
    void SetCurSel(int row, int column = -1, bool add = false);
    void ClearSelection();
    // Selected (highlighted) rows in grid order.
    std::vector<GridRow*> GetSelectedRows() const;
    bool IsRowSelected(int row) const;
    // Selects or deselects one row, keeping the current row.
    void SelectRow(int row, bool select = true);
    // The selected blocks, top to bottom: each run of selected rows, over all columns with whole-row
    // selection, else over the current cell's column.
    std::vector<GridRange> GetSelectedRanges() const;
    // Shown rows: their number, and the row on a line and the line of a row (-1 when hidden).
    int GetShownRowCount() const { return m_rows.LineCount(); }
    int GetRowOfLine(int line) const { return m_rows.RowOfLine(line); }
    int GetLineOfRow(int row) const { return m_rows.LineOfRow(row); }

    // Geometry (GridLayout). On screen the window's own client area (inside its border and scroll
    // bars) is the client size, whatever size is given.
    void SetClientSize(Size size);
    Size GetClientSize() const { return m_layout.GetClientSize(); }
    // kGridColumnHidden when hidden; scrolled columns may lie left of 0.
    int GetColumnLeft(int column) const { return m_layout.GetColumnLeft(column); }
    // Frozen columns: the first `count` columns in the order shown stay in place when the grid
    // scrolls sideways; the others scroll under them (drawn and hit only right of them).
    void SetFrozenColumns(int count);
    int GetFrozenColumns() const { return m_layout.GetFrozenColumns(); }
    bool IsColumnFrozen(int column) const { return m_layout.IsColumnFrozen(column); }
    // Where the scrolling columns start: the right edge of the frozen ones shown.
    int GetFrozenRight() const { return m_layout.GetFrozenRight(); }
    Rect GetHeaderRect() const { return m_layout.GetHeaderRect(); }
    Rect GetHeaderItemRect(int column) const { return m_layout.GetHeaderItemRect(column); }
    // A spanning header item's place: over the shown columns it covers, on its line (empty when
    // none of them is shown).
    Rect GetSpanningItemRect(int item) const { return m_layout.GetSpanningItemRect(item); }
    // The part of a column's header cell below the spanning items over it.
    Rect GetColumnCaptionRect(int column) const { return m_layout.GetColumnCaptionRect(column); }
    Rect GetRowHeaderRect(int row) const { return m_layout.GetRowHeaderRect(row); }
    Rect GetItemRect(int row, int column) const { return m_layout.GetItemRect(row, column); }
    // Hit-test: the row and column under the point (-1 for none); header true on the header.
    using Hit = GridHit;
    Hit HitTest(Point point) const { return m_layout.HitTest(point); }
    // A group row's expand box (in the first column shown, after the depth's indent); a press on it
    // expands or collapses the row.
    Rect GetExpandBoxRect(int row) const { return m_layout.GetExpandBoxRect(row); }
    int GetScrollRow() const { return m_layout.GetScrollRow(); }
    void SetScrollRow(int row);
    // The last rows on view (WM_VSCROLL SB_BOTTOM).
    void ScrollToBottom() { SetScrollRow(GetRowCount()); }
    // Horizontal scrolling in pixels; the row header stays in place.
    int GetScrollX() const { return m_layout.GetScrollX(); }
    void SetScrollX(int x);
    int GetColumnsWidth() const { return m_columns->ShownWidth(); }  // the visible columns together
    // What the grid shows across needs: the row header and the columns shown, without what the last one
    // took to reach the right edge (the grid's best width on screen, scroll bar and border aside).
    int GetContentWidth() const;
    // On screen (the kit's font draws wider than the widths a design chose for its own): each column shown
    // is made as wide as its header's caption and the widest label of the rows shown, its given width a
    // floor, and the stretching column (the last shown) reaches the grid's right edge. A column the user sized is left as
    // it is. `measure` gives a text's width in the grid's font. Run before each drawing; true when a width
    // or the sideways scroll changed (the scroll bar then needs the new extent), nothing is redrawn.
    bool FitColumnsToTexts(const std::function<int(const CString&)>& measure);
    // The column that takes the grid's spare width on screen instead of the last shown (-1: the last; the
    // design's grids that widen one column at each size change).
    void SetStretchColumn(int column) { m_stretchColumn = column; }
    int GetStretchColumn() const { return m_stretchColumn; }
    bool EnsureVisible(int row);
    int GetVisibleRowCount() const { return m_layout.GetVisibleRowCount(); }

    // Editing in place (GridInPlaceEditor): the cell's editor opens when the cell is editable (a group
    // row's, a disabled row's never are).
    virtual bool EditItem(int row, int column);
    bool IsEditing() const { return m_editor.IsOpen(); }
    const InPlaceEdit& GetInPlaceEdit() const { return m_editor.Edit(); }
    void TypeInPlace(const CString& text) { m_editor.SetText(text); }
    // A character typed on the current cell while no editor is open: a cell that edits as text opens its
    // editor with the character in place of its text (as a user starts typing over a cell); true then.
    bool TypeToEdit(wchar_t character);
    // The user's pick in an icon combo or a slider's position: the editor's text becomes the number;
    // an icon combo's pick goes into the cell at once.
    void ChooseInPlace(int index);
    // The button of a cell that has one, beside its open editor (right of the cell, the button width).
    Rect GetInPlaceButtonRect() const;
    bool ClickInPlaceButton();
    // Replaces the options of the open drop-down editor; the list on screen is made anew only when
    // they differ from what it shows.
    void SetInPlaceItems(const std::vector<CString>& items);
    bool IsEditingItem(const GridItem* item) const;
    // Ends editing; with accept the cell takes the text (then OnItemChanged). False when the cell
    // refused it. OnEndInPlaceEdit follows with the reason (GRID_ENDEDIT_*).
    bool EndEditItem(bool accept = true, unsigned reason = GRID_ENDEDIT_OTHER);

    // Input, as the user gives it.
    void LButtonDown(Point point, unsigned keys = 0) { OnLButtonDown(keys, point); }
    void LButtonUp(Point point) { OnLButtonUp(0, point); }
    void LButtonDblClk(Point point) { OnLButtonDblClk(0, point); }
    void RButtonDown(Point point) { OnRButtonDown(0, point); }
    void MouseMove(Point point);
    // A key as the user presses it (keys: MK_CONTROL, MK_SHIFT): the key hook first, then the kit's own.
    void KeyDown(unsigned key, unsigned keys = 0);
    void ClickCell(int row, int column, unsigned keys = 0);
    void DoubleClickCell(int row, int column);
    void RightClickCell(int row, int column);
    void ClickHeader(int column);
    GridCursor GetCursor() const { return m_cursor; }

    // Owner handlers (the design's notifications to the owner).
    void SetSelChangedHandler(std::function<void(GridRow* row, GridRow* old)> handler)
    {
        m_onSelChanged = std::move(handler);
    }
    void SetDblClickHandler(std::function<void(int row, int column)> handler) { m_onDblClick = std::move(handler); }
    void SetRightClickHandler(std::function<void(int row, int column, Point point)> handler)
    {
        m_onRightClick = std::move(handler);
    }
    void SetHeaderClickHandler(std::function<void(int column)> handler) { m_onHeaderClick = std::move(handler); }
    void SetItemChangedHandler(std::function<void(GridItem* item, int row, int column)> handler)
    {
        m_onItemChanged = std::move(handler);
    }

    // Headless drawing with a recording painter (white, black, the plain text metric).
    std::vector<PaintOp> PaintCell(int row, int column);
    std::vector<PaintOp> PaintHeaderItem(int column);
    std::vector<PaintOp> PaintSpanningItem(int item);

    // The column widths kept under a name in the registry file (the current user's
    // "Software\KVX\<name>"): SaveState writes them, LoadState sets those it finds for the
    // grid's columns; false when nothing was written or read.
    bool SaveState(const CString& name) const;
    bool LoadState(const CString& name);
    std::vector<PaintOp> PaintRowHeader(int row);
    // Headless drawing of everything on view; the number of rows drawn.
    int PaintVisible(ItemPainter& painter);

    // Drawing of one row's row-header cell (line number, marker on the current row).
    virtual void OnDrawRowHeaderItem(ItemPainter& painter, int row, Rect rect);
    // Text width in the grid's metric.
    int GetTextWidth(const CString& text) const;

protected:
    // Factories: the row class, and a column's cell (the column's registered class, else the grid's
    // default, else GridItem; an item whose OnCreate fails is dropped).
    virtual std::unique_ptr<GridRow> CreateRow();
    virtual std::unique_ptr<GridItem> CreateItem(int row, int column);

    virtual void OnLButtonDown(unsigned keys, Point point);
    virtual void OnLButtonUp(unsigned keys, Point point);
    virtual void OnLButtonDblClk(unsigned keys, Point point);
    // Selects the row under the point, then the owner's handler runs.
    virtual void OnRButtonDown(unsigned keys, Point point);
    // The release of the right button: nothing here (a grid that acts on the release overrides it).
    virtual void OnRButtonUp(unsigned keys, Point point)
    {
        (void)keys;
        (void)point;
    }
    virtual void OnHeaderClick(int column);
    // Arrows, page keys, Home and End move the current row (keeping its column) into view; Enter opens
    // the current cell's editor, or ends an edit taking it; Escape ends an edit dropping it; Delete
    // empties the current editable cell; Backspace opens its editor empty. Ctrl+C and Ctrl+V reach only
    // the key hook (the kit keeps no clipboard of its own).
    virtual void OnKeyDown(unsigned key);
    // The key hook: sees every key before the kit (also those typed into an open editor on screen);
    // true swallows it.
    virtual bool PreTranslateKey(unsigned key, unsigned keys)
    {
        (void)key;
        (void)keys;
        return false;
    }
    // Sees a double click on a row first; true takes it (no expanding, no message to the parent).
    virtual bool PreTranslateDblClk(int row, int column)
    {
        (void)row;
        (void)column;
        return false;
    }
    // After an accepted in-place edit changed a cell (the owner's handler by default).
    virtual void OnItemChanged(GridItem* item, int row, int column);
    // After every end of an in-place edit.
    virtual void OnEndInPlaceEdit(unsigned reason) { (void)reason; }
    virtual void OnSelChanged(GridRow* row, GridRow* old);
    // False refuses the drag of a header divider.
    virtual bool OnTrackHeader() { return true; }
    // The sort's comparison of two cells of a column: below 0, 0 or above 0. Numbers by value, texts
    // by character codes, empty cells first; a number sorts before a text.
    virtual int CompareItems(const GridItem* a, const GridItem* b) const;
    // The text height of the font (overridable for tests and the on-screen font).
    void SetTextHeight(int height) { m_layout.Metrics().textHeight = height; }
    // For a SetRowHeight override: a row's height and a large row's, in pixels (the button width
    // follows the row height).
    void SetRowMetrics(int rowHeight, int largeRowHeight)
    {
        GridMetrics& metrics = m_layout.Metrics();
        metrics.rowHeight = rowHeight;
        metrics.largeRowHeight = largeRowHeight;
        metrics.buttonWidth = rowHeight;
    }

    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    int m_stretchColumn = -1;
    friend struct GridPeerAccess;
    friend class GridPainter;
    friend class GridLayout;
    friend class GridHeaderDrag;
    friend class GridRow;
    friend class GridItem;
    void Invalidate();
    void SortRows();
    // The selection's anchor is the current row again, after the rows moved.
    void AnchorOnCurrent() { m_anchorRow = m_current ? m_current->GetRowId() : -1; }
    // The parts: the columns, the rows and their item classes, the geometry, the in-place editor and
    // the header's drags.
    std::unique_ptr<GridColumnsInfo> m_columns;
    GridRowStore m_rows{*this};
    GridLayout m_layout{*this};
    GridInPlaceEditor m_editor;
    GridHeaderDrag m_headerDrag{*this};
    ImageList* m_headerImages = nullptr;
    GridRow* m_current = nullptr;
    GridItem* m_currentItem = nullptr;
    int m_anchorRow = -1;
    bool m_header = true;
    unsigned m_headerFlags = GRID_HEADER_MOVE_ITEMS;
    bool m_rowHeader = false;
    int m_rowHeaderWidth = 32;
    int m_leftMargin = 0;
    Colour m_leftMarginColour = 0;
    bool m_lineNumbers = false;
    bool m_markerOnRowHeader = true;
    bool m_readOnly = false;
    bool m_wholeRow = false;
    bool m_single = true;
    bool m_editFirstClick = true;
    bool m_horzLines = true;
    bool m_vertLines = true;
    Colour m_lineColour = kDefaultLineColour;
    GridCursor m_cursor = GridCursor::Arrow;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_markSorted = false;
    std::function<void(GridRow*, GridRow*)> m_onSelChanged;
    std::function<void(int, int)> m_onDblClick;
    std::function<void(int, int, Point)> m_onRightClick;
    std::function<void(int)> m_onHeaderClick;
    std::function<void(GridItem*, int, int)> m_onItemChanged;
};

}  // namespace uikit
