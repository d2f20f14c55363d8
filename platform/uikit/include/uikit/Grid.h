#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "uikit/ImageList.h"
#include "uikit/ItemPaint.h"
#include "uikit/Window.h"
#include "uikit/WindowInput.h"

namespace uikit {

class GridCtrl;
class GridRow;

// Mouse messages as a grid item's click-on-value sees them, and the keys held with a click
// (WM_LBUTTONDOWN ..., MK_SHIFT, MK_CONTROL) are in WindowInput.h.

// The keys a grid moves its selection with (VK_PRIOR ... VK_DOWN) are in Types.h.

// Column alignments (header and cells).
constexpr int HDF_LEFT = 0;
constexpr int HDF_RIGHT = 1;
constexpr int HDF_CENTER = 2;

// GridCtrl::GetColumnLeft of a hidden column.
constexpr int kGridColumnHidden = -1000000;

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

// A cell's value: empty, text, integer, boolean (the design's -1 for true) or a double.
class KVX_API GridValue {
public:
    enum Type { Empty, Text, Int, Bool, Double };
    GridValue() = default;
    GridValue(const CString& text) : m_type(Text), m_text(text) {}
    GridValue(CString&& text) : m_type(Text), m_text(std::move(text)) {}
    GridValue(const wchar_t* text) : m_type(Text), m_text(text) {}
    GridValue(int value) : m_type(Int), m_int(value) {}
    GridValue(bool value) : m_type(Bool), m_int(value ? -1 : 0) {}
    GridValue(double value) : m_type(Double), m_double(value) {}
    Type GetType() const { return m_type; }
    bool IsEmpty() const { return m_type == Empty; }
    const CString& GetText() const { return m_text; }
    int GetInt() const { return m_type == Double ? static_cast<int>(m_double) : m_int; }
    bool GetBool() const { return m_type == Double ? m_double != 0 : m_int != 0; }
    double GetDouble() const { return m_type == Double ? m_double : m_int; }
    bool operator==(const GridValue& o) const;
    bool operator!=(const GridValue& o) const { return !(*this == o); }

private:
    Type m_type = Empty;
    CString m_text;
    int m_int = 0;
    double m_double = 0;
};

// The borders a cell asks for (the base item's border query): nonzero where a line goes.
struct GridBorders {
    int left = 0;
    int bottom = 0;
    int top = 0;
    int right = 0;
};

// What a cell opens for editing in place. The editor's state travels as text: a choice of the icon
// combo or a slider position is its number in decimal, which the cell's OnUpdateValue reads.
class DateTimeCtrl;

struct InPlaceEdit {
    enum Kind { None, Text, Password, IconCombo, Slider, Date, DropDown } kind = None;
    CString text;
    bool readOnly = false;  // the text can be seen and selected but not typed into
    bool hidden = false;    // made and then hidden at once (the hidden-editor cell)
    // IconCombo: the images (owned by the cell) and texts offered, and how far the list drops below
    // the cell's top. DropDown: the options offered (items); listOnly refuses a typed text.
    const ImageList* images = nullptr;
    std::vector<CString> items;
    int dropHeight = 400;
    bool listOnly = false;
    // Pixels at the cell's right the editor leaves free for a button the cell draws itself; a press
    // there while the editor is open goes to the cell's OnClickValue.
    int rightInset = 0;
    // Slider: the range; the editor starts this many pixels right of the cell's left edge.
    int minimum = 0;
    int maximum = 100;
    int indent = 0;
    // Date: a text box over the cell's date picker (owned by the cell), its drop button dropping the
    // picker's calendar.
    DateTimeCtrl* picker = nullptr;
};

// The grid's in-place editor: the cell being edited (its row and column) and the editor's state. The
// grid opens, feeds and closes it and keeps its row in step with inserted and removed rows; the
// editor's window shows what it holds.
class GridInPlaceEditor {
public:
    bool IsOpen() const { return m_edit.kind != InPlaceEdit::None; }
    const InPlaceEdit& Edit() const { return m_edit; }
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    // Counts the option replacements of the open editor: its window makes its list anew on a change.
    unsigned ItemsVersion() const { return m_itemsVersion; }

    void Open(const InPlaceEdit& edit, int row, int column);
    // Closes the editor and hands back what it held.
    InPlaceEdit Close();
    void SetText(const CString& text);
    // Replaces an open drop-down's options; false when nothing changed (the same options, no
    // drop-down open).
    bool SetItems(const std::vector<CString>& items);
    // Rows inserted at `index` move the edited row down.
    void RowsInserted(int index, int count);
    // Rows removed at `index` move the edited row up; true when the edited row is among them.
    bool RowsRemoved(int index, int count);

private:
    InPlaceEdit m_edit;
    unsigned m_itemsVersion = 0;
    int m_row = -1;
    int m_column = -1;
};

enum class GridCursor { Arrow, Hand };

// One cell. The value, format, read-only, enabled, edit permission and item data are plain state;
// the virtual operations draw (through an ItemPainter), answer clicks and edit.
class KVX_API GridItem {
public:
    GridItem() = default;
    explicit GridItem(const GridValue& value) : m_value(value) {}
    virtual ~GridItem() = default;
    GridItem(const GridItem&) = delete;
    GridItem& operator=(const GridItem&) = delete;

    // Called when the item joins a row made by the grid's factory; false drops the item.
    virtual bool OnCreate(int row, int column);

    GridRow* GetParentRow() const { return m_row; }
    GridCtrl* GetOwnerList() const;
    int GetColumnId() const { return m_column; }

    const GridValue& GetValue() const { return m_value; }
    // By value: a text moved in is not copied again (a grid of a million cells fills noticeably faster).
    virtual void SetValue(GridValue value, bool redraw = true);
    // The text shown: the value in the item's number format (a double without one reads back the
    // same from the shortest decimal), an integer in decimal, a boolean as 1 or 0.
    virtual CString GetLabel() const;
    // The rows the value stands over: a merged range's, 1 for a plain cell.
    virtual int GetRowSpan() const { return 1; }
    void SetFormat(const CString& format) { m_format = format; }
    const CString& GetFormat() const { return m_format; }

    void SetReadOnly(bool readOnly = true) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    void Enable(bool enable = true) { m_enabled = enable; }
    bool IsEnabled() const { return m_enabled; }
    void AllowEdit(bool allow = true) { m_allowEdit = allow; }
    bool IsAllowEdit() const { return m_allowEdit; }
    void SetData(uintptr_t data) { m_data = data; }
    uintptr_t GetData() const { return m_data; }
    // The cell's own colours (CLR_DEFAULT: the grid's) and a bold text.
    void SetBackgroundColour(Colour colour, bool redraw = true);
    Colour GetBackgroundColour() const { return m_back; }
    void SetTextColour(Colour colour, bool redraw = true);
    Colour GetTextColour() const { return m_textColour; }
    void SetBold(bool bold = true, bool redraw = true);
    bool IsBold() const { return m_bold; }
    // Whether a user's edit may change the cell: the cell, its row and the grid allow it.
    bool IsEditable() const;

    // The cell's rectangle in the grid's client pixels (empty when not laid out or scrolled away).
    Rect GetRect() const;

    // Drawing: the value into its rectangle, then the borders.
    virtual void OnDrawValue(ItemPainter& painter, Rect rect);
    virtual void OnDrawBorders(ItemPainter& painter, Rect rect);
    // The base border query: bottom and right where the grid draws its lines.
    virtual void OnGetBorders(GridBorders& borders) const;
    // A click on the value (WM_LBUTTONDOWN or WM_LBUTTONUP); true when handled, so no editing starts.
    virtual bool OnClickValue(unsigned message, Point point);
    // What opens for editing in place; None keeps the cell closed.
    virtual InPlaceEdit OnCreateInPlaceEdit();
    // The cursor over the cell.
    virtual GridCursor OnSetCursor() const { return GridCursor::Arrow; }
    // Takes the in-place editor's text into the value; false when it does not read as the value's type.
    virtual bool OnUpdateValue(const CString& text);
    // A cell with a button beside its in-place editor (the font and file cells); the button's click.
    virtual bool HasButton() const { return false; }
    virtual void OnClickButton() {}

    // Sends a command to the grid's owner (the design's WM_COMMAND from a cell).
    void SendCommandToOwner(int id) const;

protected:
    // The text rectangle of the value after the item's text margin, aligned as the column says.
    void DrawLabel(ItemPainter& painter, Rect rect, const CString& text, Colour colour) const;

private:
    friend class GridRow;
    GridRow* m_row = nullptr;
    int m_column = -1;
    GridValue m_value;
    CString m_format;
    bool m_readOnly = false;
    bool m_enabled = true;
    bool m_allowEdit = true;
    bool m_bold = false;
    Colour m_back = CLR_DEFAULT;
    Colour m_textColour = CLR_DEFAULT;
    uintptr_t m_data = 0;
};

// A check-box cell: the value is a boolean; a click on it toggles when the cell may change.
class KVX_API GridCheckItem : public GridItem {
public:
    explicit GridCheckItem(bool checked = false) : GridItem(GridValue(checked)) {}
    void OnDrawValue(ItemPainter& painter, Rect rect) override;
    bool OnClickValue(unsigned message, Point point) override;
    InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
    CString GetLabel() const override { return CString(); }
};

// A drop-down cell: a list of options (an empty text may be one of them); list-only takes nothing
// but an option, otherwise a typed text is taken as well. Choosing an option ends the edit with it.
class KVX_API GridDropDownItem : public GridItem {
public:
    GridDropDownItem() : GridItem(GridValue(CString())) {}
    explicit GridDropDownItem(const CString& value) : GridItem(GridValue(value)) {}
    void AddOption(const CString& option) { m_options.push_back(option); }
    void RemoveAllOptions() { m_options.clear(); }
    const std::vector<CString>& GetOptions() const { return m_options; }
    void SetListOnly(bool listOnly = true) { m_listOnly = listOnly; }
    bool IsListOnly() const { return m_listOnly; }
    InPlaceEdit OnCreateInPlaceEdit() override;
    bool OnUpdateValue(const CString& text) override;

private:
    std::vector<CString> m_options;
    bool m_listOnly = false;
};

// A row: its items (owned), item data and selection; its sub-rows, when it is allowed them, follow it
// in the grid (at any depth) and hide while it is collapsed.
class KVX_API GridRow {
public:
    GridRow() = default;
    virtual ~GridRow() = default;
    GridRow(const GridRow&) = delete;
    GridRow& operator=(const GridRow&) = delete;

    GridCtrl* GetOwnerList() const { return m_grid; }
    // The row's index in the grid, -1 while it is not in one.
    int GetRowId() const { return m_index; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    GridItem* GetItem(int column) const;
    void AddItem(std::unique_ptr<GridItem> item);
    // Puts the item into the column in place of the one there (or into an empty column); false when
    // the column is out of range.
    bool ReplaceItem(int column, std::unique_ptr<GridItem> item, bool redraw = false);
    void SetData(uintptr_t data) { m_data = data; }
    uintptr_t GetData() const { return m_data; }
    bool IsSelected() const { return m_selected; }
    Rect GetRect() const;

    // Sub-rows. A row allowed them is a group row (never edited); AddSubItem puts a row under it,
    // after its last row below at any depth (false when it is not allowed them or not in a grid).
    void AllowSubItems(bool allow = true) { m_allowSub = allow; }
    bool IsGroup() const { return m_allowSub; }
    bool HasSubItems() const { return !m_subRows.empty(); }
    bool AddSubItem(std::unique_ptr<GridRow> row, bool recalcLayout = true);
    GridRow* GetParent() const { return m_parent; }
    int GetDepth() const;
    // The rows directly below, or every row below at any depth (recursive), in grid order.
    std::vector<GridRow*> GetSubItems(bool recursive = false) const;
    void Expand(bool expand = true);
    bool IsExpanded() const { return m_expanded; }
    // Shown: every row above it is expanded.
    bool IsShown() const;
    // A disabled row is drawn grey and never edited.
    void Enable(bool enable = true);
    bool IsEnabled() const { return m_enabled; }

private:
    friend class GridCtrl;
    void Adopt(GridItem& item, int column);
    void CollectBelow(std::vector<GridRow*>& out) const;
    GridCtrl* m_grid = nullptr;
    int m_index = -1;
    std::vector<std::unique_ptr<GridItem>> m_items;
    uintptr_t m_data = 0;
    bool m_selected = false;
    bool m_laid = false;
    bool m_allowSub = false;
    bool m_expanded = true;
    bool m_enabled = true;
    GridRow* m_parent = nullptr;
    std::vector<GridRow*> m_subRows;
};

// A column of the grid.
struct GridColumn {
    CString name;  // header text, line feeds start new lines
    int width = 0;
    int headerAlign = HDF_LEFT;
    int align = HDF_LEFT;
    bool visible = true;
    int image = -1;  // header image, -1 none
    bool multiLine = false;
    int fill = 0;            // what the kit added on screen so the last column shown reaches the edge
    bool userSized = false;  // the user dragged its divider: the kit leaves its width alone
};

// Directions of a column sort.
enum class GridSort { None, Ascending, Descending };

// A header item spanning columns: on one header line, over the columns first..last (by index; it
// covers those of them shown, wherever they are, and follows their widths).
struct GridHeaderItem {
    int line = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    CString name;
    Colour textColour = Rgb(0, 0, 0);
};

// The column information: the columns, the header's line count and the header's drawing.
class KVX_API GridColumnsInfo {
public:
    virtual ~GridColumnsInfo() = default;
    GridCtrl* GetGrid() const { return m_grid; }
    void SetHeaderLineCount(int count) { m_lineCount = count < 1 ? 1 : count; }
    virtual int GetHeaderLineCount() const { return m_lineCount; }
    // Draws one column's header cell: background, borders, image and text. Overrides may draw the
    // kit's cell with an empty name and then their own text runs.
    virtual void DrawColumn(ItemPainter& painter, int column, Rect rect);

    // Header items spanning columns on the upper lines; a column's own cell takes the lines below
    // the items over it. AddHeaderItem gives the item's index.
    int AddHeaderItem(int line, int firstColumn, int lastColumn, const CString& name);
    void RemoveHeaderItems() { m_headerItems.clear(); }
    std::vector<GridHeaderItem>& HeaderItems() { return m_headerItems; }
    const std::vector<GridHeaderItem>& HeaderItems() const { return m_headerItems; }
    // The item over the column on the line; -1 for none.
    int FindHeaderItem(int line, int column) const;
    // Draws one spanning item (background, borders, the name centred in its colour).
    virtual void DrawHeaderItem(ItemPainter& painter, int item, Rect rect);
    // A header cell's background with its bottom and right borders (what the two above start with).
    static void DrawHeaderFrame(ItemPainter& painter, Rect rect);

    std::vector<GridColumn>& Columns() { return m_columns; }
    const std::vector<GridColumn>& Columns() const { return m_columns; }
    // The columns in the order shown, left to right: a column keeps its index (cells, factories and
    // callers address it by that) and only its place changes when it is moved.
    const std::vector<int>& GetColumnOrder() const { return m_order; }

private:
    friend class GridCtrl;
    GridCtrl* m_grid = nullptr;
    int m_lineCount = 1;
    std::vector<GridHeaderItem> m_headerItems;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_order;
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
    using ItemFactory = std::function<std::unique_ptr<GridItem>()>;
    void SetColumnItemFactory(int column, ItemFactory factory);
    void SetDefaultItemFactory(ItemFactory factory) { m_defaultItem = std::move(factory); }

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
    // Dragging a header divider by dx pixels: widths change only while OnTrackHeader allows it.
    void DragHeaderDivider(int column, int dx);
    // The column whose right divider lies within 3 pixels of the header point, -1 for none. A press
    // there starts a drag that mouse moves carry on (when OnTrackHeader allows) and the release ends,
    // without a header click.
    int HeaderDividerAt(Point point) const;
    bool IsTrackingHeader() const { return m_trackColumn >= 0; }

    // Column order: the place (0 = leftmost, hidden columns counted) of a column, and moving one there.
    int GetColumnPosition(int column) const;
    bool MoveColumn(int column, int position);
    bool SetColumnOrder(const std::vector<int>& order);
    // With GRID_HEADER_MOVE_ITEMS a press on a header cell that moves more than a few pixels drags the
    // column; the release over the header drops it before or after the column under the pointer (by
    // which half it is in), elsewhere leaves it. No header click comes of a drag.
    bool IsDraggingColumn() const { return m_dragColumn >= 0 && m_dragMoved; }
    // Where a column dropped at the point would go, -1 when outside the header.
    int DropPositionAt(Point point) const;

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
    int GetRowHeight() const { return m_rowHeight; }
    int GetLargeRowHeight() const { return m_largeRowHeight; }
    int GetButtonWidth() const { return m_buttonWidth; }
    int GetPrintRowHeight() const { return m_printRowHeight; }
    int GetPrintLargeRowHeight() const { return m_printLargeRowHeight; }
    int GetPrintButtonWidth() const { return m_printButtonWidth; }
    // The text height the row height grows from (the plain metric headless, the font on screen).
    int GetTextHeight() const { return m_textHeight; }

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
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    GridRow* GetRow(int index) const;
    // Lays out rows added or removed without layout and the scroll range.
    void AdjustLayout();
    bool IsLayoutPending() const { return m_laidOut != m_rows.size(); }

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
    int GetShownRowCount() const;
    int GetRowOfLine(int line) const;
    int GetLineOfRow(int row) const;

    // Geometry. On screen the window's own client area (inside its border and scroll bars) is the client
    // size, whatever size is given.
    void SetClientSize(Size size);
    Size GetClientSize() const { return m_client; }
    int GetColumnLeft(int column) const;  // kGridColumnHidden when hidden; scrolled columns may lie left of 0
    // Frozen columns: the first `count` columns in the order shown stay in place when the grid
    // scrolls sideways; the others scroll under them (drawn and hit only right of them).
    void SetFrozenColumns(int count);
    int GetFrozenColumns() const { return m_frozen; }
    bool IsColumnFrozen(int column) const;
    // Where the scrolling columns start: the right edge of the frozen ones shown.
    int GetFrozenRight() const;
    Rect GetHeaderRect() const;
    Rect GetHeaderItemRect(int column) const;
    // A spanning header item's place: over the shown columns it covers, on its line (empty when
    // none of them is shown).
    Rect GetSpanningItemRect(int item) const;
    // The part of a column's header cell below the spanning items over it.
    Rect GetColumnCaptionRect(int column) const;
    Rect GetRowHeaderRect(int row) const;
    Rect GetItemRect(int row, int column) const;
    // Hit-test: the row and column under the point (-1 for none); header true on the header.
    struct Hit {
        int row = -1;
        int column = -1;
        bool header = false;
        bool rowHeader = false;
    };
    Hit HitTest(Point point) const;
    // A group row's expand box (in the first column shown, after the depth's indent); a press on it
    // expands or collapses the row.
    Rect GetExpandBoxRect(int row) const;
    int GetScrollRow() const { return m_scrollRow; }
    void SetScrollRow(int row);
    // The last rows on view (WM_VSCROLL SB_BOTTOM).
    void ScrollToBottom() { SetScrollRow(GetRowCount()); }
    // Horizontal scrolling in pixels; the row header stays in place.
    int GetScrollX() const { return m_scrollX; }
    void SetScrollX(int x);
    int GetColumnsWidth() const;  // the visible columns together
    // On screen (the kit's font draws wider than the widths a design chose for its own): each column shown
    // is made as wide as its header's caption and the widest label of the rows shown, its given width a
    // floor, and the last column shown reaches the grid's right edge. A column the user sized is left as
    // it is. `measure` gives a text's width in the grid's font. Run before each drawing; true when a width
    // or the sideways scroll changed (the scroll bar then needs the new extent), nothing is redrawn.
    bool FitColumnsToTexts(const std::function<int(const CString&)>& measure);
    bool EnsureVisible(int row);
    int GetVisibleRowCount() const;

    // Editing in place: the cell's editor opens when the cell is editable (a group row's, a disabled
    // row's never are).
    virtual bool EditItem(int row, int column);
    bool IsEditing() const { return m_editor.IsOpen(); }
    const InPlaceEdit& GetInPlaceEdit() const { return m_editor.Edit(); }
    void TypeInPlace(const CString& text);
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
    void SetTextHeight(int height) { m_textHeight = height; }
    // For a SetRowHeight override: a row's height and a large row's, in pixels (the button width
    // follows the row height).
    void SetRowMetrics(int rowHeight, int largeRowHeight)
    {
        m_rowHeight = rowHeight;
        m_largeRowHeight = largeRowHeight;
        m_buttonWidth = rowHeight;
    }

    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    friend struct GridPeerAccess;
    friend class GridPainter;
    friend class GridRow;
    friend class GridItem;
    void Invalidate();
    void SortRows();
    // The ground a cell is filled with before it draws (CLR_DEFAULT: the grid's own).
    Colour CellGround(const GridItem& item, int column) const;
    void FixRowIndexes();
    // Whether the kit's own handling acts on a hooked key now (on screen the others go on to the
    // dialog, as Enter to its default button).
    bool WantsKey(unsigned key) const;
    void LinesChanged() { m_linesDirty = true; }
    int FirstShownColumn() const;
    void EnsureLines() const;
    int LineCount() const;
    int ContentTop() const { return m_header ? GetHeaderHeight() : 0; }
    std::unique_ptr<GridColumnsInfo> m_columns;
    std::map<int, ItemFactory> m_columnItems;
    ItemFactory m_defaultItem;
    std::vector<std::unique_ptr<GridRow>> m_rows;
    size_t m_laidOut = 0;
    ImageList* m_headerImages = nullptr;
    GridRow* m_current = nullptr;
    GridItem* m_currentItem = nullptr;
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
    int m_textHeight = 16;
    int m_rowHeight = 20;
    int m_largeRowHeight = 30;
    int m_buttonWidth = 20;
    int m_printRowHeight = 20;
    int m_printLargeRowHeight = 20;
    int m_printButtonWidth = 20;
    Size m_client{400, 300};
    int m_scrollRow = 0;
    int m_scrollX = 0;
    int m_frozen = 0;
    int m_anchorRow = -1;
    GridInPlaceEditor m_editor;
    Colour m_lineColour = kDefaultLineColour;
    GridCursor m_cursor = GridCursor::Arrow;
    int m_trackColumn = -1;
    int m_trackX = 0;
    int m_pressColumn = -1;  // the header cell pressed, for its click on release
    int m_dragColumn = -1;
    int m_dragX = 0;
    bool m_dragMoved = false;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_markSorted = false;
    std::function<void(GridRow*, GridRow*)> m_onSelChanged;
    std::function<void(int, int)> m_onDblClick;
    std::function<void(int, int, Point)> m_onRightClick;
    std::function<void(int)> m_onHeaderClick;
    std::function<void(GridItem*, int, int)> m_onItemChanged;
    // Sub-rows or a collapsed row make the shown lines differ from the rows; then the lines are
    // rebuilt when asked after a change.
    bool m_tree = false;
    mutable bool m_linesDirty = true;
    mutable std::vector<int> m_lineRows;
    mutable std::vector<int> m_rowLines;
};

}  // namespace uikit
