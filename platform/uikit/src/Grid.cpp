// The grid control: its columns, header, sorting, rows, selection and in-place editing as its callers
// see them, handed to its parts (the column information, the row store, the layout, the in-place
// editor, the header drag and the painter). Its input is in GridInput.cpp, its window in GridPeer.cpp.
#include "uikit/Grid.h"

#include <algorithm>

#include "GridPainter.h"
#include "os/Registry.h"

namespace uikit {

GridCtrl::GridCtrl(int id) : Window(id), m_columns(std::make_unique<GridColumnsInfo>())
{
    // The column information keeps a pointer back to its grid, so whoever installs one has to set
    // it; SetColumnsInfo does the same for a replacement.
    m_columns->m_grid = this;
    SetRowHeight();
}

GridCtrl::~GridCtrl() = default;

// ---- Columns ----

int GridCtrl::InsertColumn(int position, const CString& name, int width, int image)
{
    // A position outside 0 to the column count means append, so callers can pass -1 to add at the
    // end. The position really used is returned.
    if (position < 0 || position > GetColumnCount()) position = GetColumnCount();
    GridColumn col;
    col.name = name;
    col.width = width;
    col.image = image;
    m_columns->Insert(position, std::move(col));
    // The sort column is held by number and has to follow its column: with column 2 sorted, an
    // insertion at 1 makes it 3. When nothing is sorted it is -1, which is below any position and
    // stays as it is.
    if (m_sortColumn >= position) ++m_sortColumn;
    Invalidate();
    return position;
}

bool GridCtrl::DeleteColumn(int column)
{
    if (column < 0 || column >= GetColumnCount()) return false;
    m_columns->Erase(column);
    // Deleting the sorted column ends the sort mark. Deleting one before it shifts the number
    // down: with column 3 sorted, deleting column 1 leaves 2. The rows are not sorted again in
    // either case.
    if (m_sortColumn == column) m_sortColumn = -1;
    else if (m_sortColumn > column) --m_sortColumn;
    m_rows.EraseColumnFactory(column);
    SetScrollX(GetScrollX());  // the columns may no longer reach so far
    return true;
}

void GridCtrl::DeleteAllColumns()
{
    m_columns->Clear();
    m_sortColumn = -1;
    m_rows.ClearColumnFactories();
    SetScrollX(GetScrollX());  // the columns may no longer reach so far
}

int GridCtrl::GetColumnCount() const { return static_cast<int>(m_columns->Columns().size()); }

// Opens a column accessor: it returns the fallback from the enclosing method when the number is
// out of range, and otherwise declares col as a reference to the column. Void setters pass an
// empty fallback, so a bad number is silently ignored there. It expands to several statements, so
// it must stand on its own in a method body, not under an if.
#define KVX_GRID_COLUMN(column, fallback)                              \
    if ((column) < 0 || (column) >= GetColumnCount()) return fallback; \
    auto& col = m_columns->Columns()[static_cast<size_t>(column)]

CString GridCtrl::GetColumnName(int column) const
{
    KVX_GRID_COLUMN(column, CString());
    return col.name;
}

void GridCtrl::SetColumnName(int column, const CString& name)
{
    KVX_GRID_COLUMN(column, );
    col.name = name;
    Invalidate();
}

int GridCtrl::GetColumnWidth(int column) const
{
    KVX_GRID_COLUMN(column, 0);
    return col.width;
}

void GridCtrl::SetColumnWidth(int column, int width)
{
    KVX_GRID_COLUMN(column, );
    col.width = std::max(0, width);
    // A width set explicitly has no fill share any more. GetContentWidth and SaveState subtract
    // the fill from the width, so a stale value would make both come out too small.
    col.fill = 0;
    SetScrollX(GetScrollX());  // the columns may no longer reach so far
}

int GridCtrl::GetColumnAlign(int column) const
{
    KVX_GRID_COLUMN(column, HDF_LEFT);
    return col.align;
}

void GridCtrl::SetColumnAlign(int column, int align)
{
    KVX_GRID_COLUMN(column, );
    col.align = align;
    Invalidate();
}

int GridCtrl::GetHeaderAlign(int column) const
{
    KVX_GRID_COLUMN(column, HDF_LEFT);
    return col.headerAlign;
}

void GridCtrl::SetHeaderAlign(int column, int align)
{
    KVX_GRID_COLUMN(column, );
    col.headerAlign = align;
    Invalidate();
}

bool GridCtrl::GetColumnVisible(int column) const
{
    KVX_GRID_COLUMN(column, false);
    return col.visible;
}

void GridCtrl::SetColumnVisible(int column, bool visible)
{
    KVX_GRID_COLUMN(column, );
    col.visible = visible;
    SetScrollX(GetScrollX());  // the columns may no longer reach so far
}

int GridCtrl::GetHeaderImage(int column) const
{
    KVX_GRID_COLUMN(column, -1);
    return col.image;
}

void GridCtrl::SetHeaderImage(int column, int image)
{
    KVX_GRID_COLUMN(column, );
    col.image = image;
    Invalidate();
}

void GridCtrl::SetHeaderMultiLine(int column, bool multiLine)
{
    KVX_GRID_COLUMN(column, );
    col.multiLine = multiLine;
}

#undef KVX_GRID_COLUMN

void GridCtrl::SetColumnsInfo(std::unique_ptr<GridColumnsInfo> info)
{
    if (!info) return;
    // The columns move over from the old information while it is still alive; the assignment below
    // destroys it. A null argument leaves the present one in place.
    info->TakeColumns(*m_columns);
    info->m_grid = this;
    m_columns = std::move(info);
    Invalidate();
}

bool GridCtrl::MoveColumn(int column, int position)
{
    if (!m_columns->Move(column, position)) return false;
    Invalidate();
    return true;
}

bool GridCtrl::SetColumnOrder(const std::vector<int>& order)
{
    if (!m_columns->SetOrder(order)) return false;
    Invalidate();
    return true;
}

// ---- Header, row header, row heights ----

void GridCtrl::EnableHeader(bool enable, unsigned flags)
{
    m_header = enable;
    m_headerFlags = flags;
    Invalidate();
}

void GridCtrl::EnableRowHeader(bool enable, unsigned flags, int width)
{
    (void)flags;
    m_rowHeader = enable;
    m_rowHeaderWidth = width;
    Invalidate();
}

void GridCtrl::SetLeftMargin(int width, Colour colour)
{
    m_leftMargin = std::max(0, width);
    m_leftMarginColour = colour;
    Invalidate();
}

int GridCtrl::GetHeaderHeight() const { return GetRowHeight() * m_columns->GetHeaderLineCount(); }

// OnTrackHeader can veto the drag before anything changes. The new width goes through
// SetColumnWidth, which stops at zero: a 30 pixel column dragged by -50 ends at 0, not -20. That
// call checks the column number itself, but the direct access for userSized needs its own check.
void GridCtrl::DragHeaderDivider(int column, int dx)
{
    if (!OnTrackHeader()) return;
    SetColumnWidth(column, GetColumnWidth(column) + dx);
    if (column >= 0 && column < GetColumnCount()) m_columns->Columns()[static_cast<size_t>(column)].userSized = true;
}

void GridCtrl::SetRowHeight()
{
    // All heights follow from the text height, so this has to run again when that changes. With a
    // text height of 13, a row is 17, a large row 27 and the button 17 wide; the printed row is 13
    // + 4 = 17 too.
    GridMetrics& m = m_layout.Metrics();
    // A DPI-scaled margin of 2 pixels above and below the text; the kit draws at 96 DPI.
    constexpr int margin = 2;
    m.rowHeight = m.textHeight + 2 * margin;
    m.largeRowHeight = m.rowHeight + 10;
    m.buttonWidth = m.rowHeight;
    // Printing: the printer font's height plus 4 pixels at the screen's resolution.
    m.printRowHeight = m.textHeight + 4;
    m.printLargeRowHeight = m.printRowHeight;
    m.printButtonWidth = m.printRowHeight;
}

// ---- Sorting ----

void GridCtrl::SetSortColumn(int column, bool ascending, bool redraw)
{
    // An invalid column leaves the present sort untouched; RemoveSortColumn is the way to end it.
    // With redraw false the rows are still sorted at once, and only the repaint asked for here is
    // left out.
    if (column < 0 || column >= GetColumnCount()) return;
    m_sortColumn = column;
    m_sortAscending = ascending;
    SortRows();
    if (redraw) Invalidate();
}

GridSort GridCtrl::GetSortDirection() const
{
    if (m_sortColumn < 0) return GridSort::None;
    return m_sortAscending ? GridSort::Ascending : GridSort::Descending;
}

void GridCtrl::RemoveSortColumn()
{
    // The rows keep the order they have; only later calls to SortRows stop having an effect.
    m_sortColumn = -1;
    Invalidate();
}

void GridCtrl::SetMarkSortedColumn(bool mark, bool redraw)
{
    m_markSorted = mark;
    if (redraw) Invalidate();
}

// Three-way comparison for SortRows, by rank first and by value only within one rank. A missing
// item counts as empty. The type decides, not the look of the value: a text "5" comes after the
// number 10, because 2 is greater than 1 in rank.
int GridCtrl::CompareItems(const GridItem* a, const GridItem* b) const
{
    // Empty first, then numbers, then texts.
    auto rank = [](const GridItem* item) {
        if (!item || item->GetValue().IsEmpty()) return 0;
        return item->GetValue().GetType() == GridValue::Text ? 2 : 1;
    };
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) {
        double x = a->GetValue().GetDouble(), y = b->GetValue().GetDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return a->GetValue().GetText().compare(b->GetValue().GetText());
}

void GridCtrl::SortRows()
{
    if (m_sortColumn < 0 || GetRowCount() < 2) return;
    // The editor knows its cell by row number, so the edit is accepted and closed before the rows
    // change places; otherwise it would point at another row's cell.
    if (IsEditing()) EndEditItem(true);
    const int column = m_sortColumn;
    const bool ascending = m_sortAscending;
    m_rows.Sort([&](const GridRow& x, const GridRow& y) {
        int c = CompareItems(x.GetItem(column), y.GetItem(column));
        // Descending swaps the test instead of negating it, so equal rows compare as not less in
        // both directions, as a sort predicate must. It also puts empty cells last.
        return ascending ? c < 0 : c > 0;
    });
    AnchorOnCurrent();
}

// ---- Rows ----

std::unique_ptr<GridRow> GridCtrl::CreateRow() { return std::make_unique<GridRow>(); }

// Gives null when the row store makes no item for the column or when the item's OnCreate refuses;
// a refused item is destroyed here. Callers must allow for cells without an item.
std::unique_ptr<GridItem> GridCtrl::CreateItem(int row, int column)
{
    std::unique_ptr<GridItem> item = m_rows.MakeItem(column);
    if (item && !item->OnCreate(row, column)) return nullptr;
    return item;
}

std::unique_ptr<GridRow> GridCtrl::MakeRow(int columns)
{
    auto row = CreateRow();
    if (!row) return nullptr;
    // Items are told the number the row would have if appended now. A row later placed elsewhere
    // by InsertRow or AddSubRow gets a different one.
    int index = GetRowCount();
    row->m_items.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        auto item = CreateItem(index, c);
        if (item) row->Adopt(*item, c);
        // A null item is stored as well, so that the index in m_items stays equal to the column
        // number. Adopt has to come before this line, as the move empties the pointer.
        row->m_items.push_back(std::move(item));
    }
    return row;
}

int GridCtrl::AddRow(std::unique_ptr<GridRow> row, bool recalcLayout)
{
    if (!row) return -1;
    // The number is taken before AdjustLayout, which may sort the rows, so it tells where the row
    // was appended and not necessarily where it ends up.
    const int index = m_rows.Append(std::move(row));
    if (recalcLayout) AdjustLayout();
    return index;
}

int GridCtrl::InsertRow(int index, std::unique_ptr<GridRow> row, bool recalcLayout)
{
    // Anything that is not in front of an existing row is an append. No row moves down then, so
    // the editor and the anchor need no correction, unlike below.
    if (index < 0 || index >= GetRowCount()) return AddRow(std::move(row), recalcLayout);
    if (!row) return -1;
    m_rows.Insert(index, std::move(row));
    m_editor.RowsInserted(index, 1);
    AnchorOnCurrent();
    if (recalcLayout) AdjustLayout();
    return index;
}

int GridCtrl::AddSubRow(GridRow* parent, std::unique_ptr<GridRow> row, bool recalcLayout)
{
    if (!parent) return AddRow(std::move(row), recalcLayout);
    // The parent must belong to this grid and allow rows below it. On refusal the row passed in is
    // destroyed, since its ownership was already handed over.
    if (!row || parent->m_grid != this || !parent->m_allowSub) return -1;
    const int at = m_rows.InsertUnder(*parent, std::move(row));
    m_editor.RowsInserted(at, 1);
    AnchorOnCurrent();
    if (recalcLayout) AdjustLayout();
    return at;
}

GridRow* GridCtrl::AddReadOnlyRow(const std::vector<CString>& texts, uintptr_t data)
{
    std::unique_ptr<GridRow> row = MakeRow(static_cast<int>(texts.size()));
    if (!row) return nullptr;
    for (size_t c = 0; c < texts.size(); ++c) {
        // The items MakeRow created are replaced by fixed text items, one for each text, whatever
        // the grid's column count is.
        auto item = std::make_unique<GridItem>(GridValue(texts[c]));
        item->SetReadOnly(true);
        item->AllowEdit(false);
        row->ReplaceItem(static_cast<int>(c), std::move(item));
    }
    row->SetData(data);
    GridRow* raw = row.get();
    // The layout is not recalculated, so that many rows can be added cheaply; the caller follows
    // up with AdjustLayout.
    return AddRow(std::move(row), false) < 0 ? nullptr : raw;
}

GridRow* GridCtrl::AddRow(bool recalcLayout)
{
    std::unique_ptr<GridRow> row = MakeRow(GetColumnCount());
    GridRow* raw = row.get();
    return AddRow(std::move(row), recalcLayout) < 0 ? nullptr : raw;
}

bool GridCtrl::RemoveRow(int index, bool recalcLayout)
{
    if (index < 0 || index >= GetRowCount()) return false;
    // The rows below it at any depth follow it directly and go with it.
    const int count = m_rows.SpanOf(index);
    // The edit is dropped, not accepted, and this happens before Erase because closing the editor
    // still looks into the row store.
    if (m_editor.RowsRemoved(index, count)) EndEditItem(false);
    // The current row may be any row of the removed span, not just its top: with index 4 and a
    // span of 3, rows 4, 5 and 6 go. Both pointers are cleared before Erase so that they never
    // outlive the row.
    for (int i = index; i < index + count; ++i) {
        if (m_current == GetRow(i)) {
            m_current = nullptr;
            m_currentItem = nullptr;
        }
    }
    m_rows.Erase(index, count);
    if (m_anchorRow >= GetRowCount()) m_anchorRow = -1;
    if (recalcLayout) AdjustLayout();
    else SetScrollRow(GetScrollRow());
    return true;
}

void GridCtrl::RemoveAll()
{
    // As in RemoveRow, the edit is closed and the current pointers are cleared while the rows
    // still exist.
    EndEditItem(false);
    m_current = nullptr;
    m_currentItem = nullptr;
    m_anchorRow = -1;
    m_rows.Clear();
    m_layout.SetScrollRow(0);
    Invalidate();
}

void GridCtrl::AdjustLayout()
{
    // Layout comes first, as it decides whether a sort is due. The scroll row is then set again,
    // because the number of lines may have changed.
    if (m_rows.LayOut()) SortRows();
    SetScrollRow(GetScrollRow());
    Invalidate();
}

// ---- Selection ----

void GridCtrl::SetCurSel(int row, int column, bool add)
{
    GridRow* old = m_current;
    GridRow* target = GetRow(row);
    // In single selection the add flag has no effect: the former selection goes anyway.
    if (!add || m_single) m_rows.SelectNone();
    if (target) {
        target->m_selected = true;
        m_anchorRow = row;
    }
    // A row number without a row leaves no current row, but the anchor stays. The notification
    // comes last, so its handler sees the finished state, and it is skipped when only the column
    // changes within the same row.
    m_current = target;
    m_currentItem = target ? target->GetItem(column) : nullptr;
    Invalidate();
    if (old != m_current) OnSelChanged(m_current, old);
}

void GridCtrl::ClearSelection()
{
    m_rows.SelectNone();
    GridRow* old = m_current;
    m_current = nullptr;
    m_currentItem = nullptr;
    Invalidate();
    if (old) OnSelChanged(nullptr, old);
}

std::vector<GridRow*> GridCtrl::GetSelectedRows() const
{
    std::vector<GridRow*> out;
    for (int i = 0; i < GetRowCount(); ++i)
        if (GridRow* r = GetRow(i); r->m_selected) out.push_back(r);
    return out;
}

bool GridCtrl::IsRowSelected(int row) const
{
    GridRow* r = GetRow(row);
    return r && r->m_selected;
}

void GridCtrl::SelectRow(int row, bool select)
{
    if (GridRow* r = GetRow(row)) {
        r->m_selected = select;
        Invalidate();
    }
}

// Joins neighbouring selected rows into one range. With three columns and rows 1, 2 and 4
// selected, the result is rows 1 to 2 and row 4, each over columns 0 to 2. Outside whole-row mode
// the ranges narrow to the current item's column, if there is one.
std::vector<GridRange> GridCtrl::GetSelectedRanges() const
{
    std::vector<GridRange> out;
    int left = 0, right = GetColumnCount() - 1;
    if (!m_wholeRow && m_currentItem) left = right = m_currentItem->GetColumnId();
    for (int i = 0; i < GetRowCount(); ++i) {
        if (!GetRow(i)->m_selected) continue;
        if (!out.empty() && out.back().bottom == i - 1) out.back().bottom = i;
        else out.push_back(GridRange{i, left, i, right});
    }
    return out;
}

// ---- Geometry and scrolling ----

void GridCtrl::SetFrozenColumns(int count)
{
    m_layout.SetFrozenColumns(count);
    Invalidate();
}

void GridCtrl::SetScrollRow(int row)
{
    m_layout.SetScrollRow(row);
    Invalidate();
}

void GridCtrl::SetScrollX(int x)
{
    m_layout.SetScrollX(x);
    Invalidate();
}

bool GridCtrl::EnsureVisible(int row)
{
    const int line = GetLineOfRow(row);
    if (line < 0) return false;
    const int visible = m_layout.GetWholeRowCount();
    if (line < GetScrollRow()) SetScrollRow(line);
    else if (line >= GetScrollRow() + visible) SetScrollRow(line - visible + 1);
    return true;
}

int GridCtrl::GetContentWidth() const
{
    int fill = 0;
    for (const GridColumn& col : m_columns->Columns())
        if (col.visible) fill += col.fill;
    // The fill is taken off to get the width the columns need by themselves: 20 to the left,
    // columns of 250 in total and a fill of 30 give 240.
    return GetRowsLeft() + GetColumnsWidth() - fill;
}

bool GridCtrl::FitColumnsToTexts(const std::function<int(const CString&)>& measure)
{
    return GridPainter(*this).FitColumnsToTexts(measure);
}

// ---- Editing in place ----

bool GridCtrl::EditItem(int row, int column)
{
    GridRow* r = GetRow(row);
    GridItem* item = r ? r->GetItem(column) : nullptr;
    // Checked before the running edit is closed, so a request for a cell that cannot be edited
    // leaves that edit open.
    if (!item || !item->IsEditable()) return false;
    if (IsEditing()) EndEditItem(true);
    if (!m_editor.Open(*item, row, column)) return false;
    Invalidate();
    return true;
}

bool GridCtrl::TypeToEdit(wchar_t character)
{
    // Control characters such as Enter and Delete (0x7F) do not start an edit, and during an edit
    // typing is not handled here.
    if (IsEditing() || !m_current || !m_currentItem || character < L' ' || character == 0x7F) return false;
    if (!EditItem(m_current->GetRowId(), m_currentItem->GetColumnId())) return false;
    // An editor that takes no typing still opens, and the character is dropped; the result is true
    // in both cases.
    if (m_editor.TakesTyping()) TypeInPlace(CString(character));
    return true;
}

void GridCtrl::ChooseInPlace(int index)
{
    if (m_editor.Choose(index, m_editor.Item(m_rows))) EndEditItem(true);
}

void GridCtrl::SetInPlaceItems(const std::vector<CString>& items)
{
    if (m_editor.SetItems(items)) Invalidate();
}

// The null test matters: without it, a null item would match the null the editor gives when
// nothing is being edited.
bool GridCtrl::IsEditingItem(const GridItem* item) const { return item && m_editor.Item(m_rows) == item; }

Rect GridCtrl::GetInPlaceButtonRect() const
{
    GridItem* item = m_editor.Item(m_rows);
    if (!item || !item->HasButton()) return Rect{};
    Rect cell = GetItemRect(m_editor.Row(), m_editor.Column());
    if (cell.Width() <= 0) return Rect{};
    // The button sits at the right end of the cell and never reaches past its left edge. In a cell
    // from 100 to 180 a 17 pixel button starts at 163; in one from 100 to 110 it starts at 100 and
    // is cut to 10.
    return Rect{std::max(cell.left, cell.right - GetButtonWidth()), cell.top, cell.right, cell.bottom};
}

bool GridCtrl::ClickInPlaceButton()
{
    GridItem* item = m_editor.Item(m_rows);
    if (!item || !item->HasButton()) return false;
    item->OnClickButton();
    Invalidate();
    return true;
}

bool GridCtrl::EndEditItem(bool accept, unsigned reason)
{
    if (!IsEditing()) return false;
    // The editor is closed before any handler runs, so handlers find the grid no longer editing.
    // OnItemChanged is called only for a changed value, OnEndInPlaceEdit after every ended edit,
    // and the result tells whether the input was taken.
    const GridInPlaceEditor::Ending end = m_editor.Close(accept, m_rows);
    Invalidate();
    if (end.changed) OnItemChanged(end.item, end.row, end.column);
    OnEndInPlaceEdit(reason);
    return end.taken;
}

void GridCtrl::OnItemChanged(GridItem* item, int row, int column)
{
    if (m_onItemChanged) m_onItemChanged(item, row, column);
}

// ---- State and drawing ----

bool GridCtrl::SaveState(const CString& name) const
{
    const os::registry::Key key{os::registry::Root::CurrentUser, L"Software\\KVX\\" + std::wstring(name)};
    if (name.empty() || !os::registry::CreateKey(key)) return false;
    bool ok = os::registry::SetDword(key, L"ColumnCount", static_cast<uint32_t>(GetColumnCount()));
    for (int c = 0; c < GetColumnCount() && ok; ++c) {
        const int fill = m_columns->Columns()[static_cast<size_t>(c)].fill;  // the kit's, not the user's
        // A column 150 wide with a fill of 30 is stored as 120. The loop stops at the first failed
        // write, leaving the earlier values in the registry.
        ok =
            os::registry::SetDword(key, L"Width" + std::to_wstring(c), static_cast<uint32_t>(GetColumnWidth(c) - fill));
    }
    return ok;
}

bool GridCtrl::LoadState(const CString& name)
{
    const os::registry::Key key{os::registry::Root::CurrentUser, L"Software\\KVX\\" + std::wstring(name)};
    uint32_t count = 0;
    if (name.empty() || !os::registry::GetDword(key, L"ColumnCount", count)) return false;
    bool any = false;
    // Only columns present both in the grid and in the saved state are restored, by number. A
    // missing width leaves its column alone, and one restored width is enough for success.
    for (int c = 0; c < GetColumnCount() && c < static_cast<int>(count); ++c) {
        uint32_t width = 0;
        if (!os::registry::GetDword(key, L"Width" + std::to_wstring(c), width)) continue;
        SetColumnWidth(c, static_cast<int>(width));
        any = true;
    }
    return any;
}

int GridCtrl::GetTextWidth(const CString& text) const { return PlainTextWidth(text); }

void GridCtrl::OnDrawRowHeaderItem(ItemPainter& painter, int row, Rect rect)
{
    GridPainter(*this).DrawRowHeader(painter, row, rect);
}

std::vector<PaintOp> GridCtrl::PaintCell(int row, int column) { return GridPainter(*this).PaintCell(row, column); }

std::vector<PaintOp> GridCtrl::PaintHeaderItem(int column) { return GridPainter(*this).PaintCaption(column); }

std::vector<PaintOp> GridCtrl::PaintSpanningItem(int item) { return GridPainter(*this).PaintSpanningItem(item); }

std::vector<PaintOp> GridCtrl::PaintRowHeader(int row) { return GridPainter(*this).PaintRowHeader(row); }

int GridCtrl::PaintVisible(ItemPainter& painter) { return GridPainter(*this).PaintVisible(painter); }

}  // namespace uikit
