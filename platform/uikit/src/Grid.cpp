#include "uikit/Grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <optional>

#include "GridLook.h"
#include "GridPainter.h"
#include "os/Registry.h"
#include "uikit/Look.h"

namespace uikit {

namespace {

constexpr int kCellTextMargin = 3;
constexpr Colour kGridDefaultHeaderBorder = Rgb(160, 160, 160);
constexpr Colour kGridLine = GridCtrl::kDefaultLineColour;
constexpr Colour kGridDisabledText = Rgb(128, 128, 128);
// A header press becomes a column drag once the pointer has moved this far.
constexpr int kColumnDragStart = 5;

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
    CString one = col.name;
    std::replace(one.begin(), one.end(), L'\n', L' ');
    return {one};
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

}  // namespace

// ---- GridValue ----

bool GridValue::operator==(const GridValue& o) const
{
    if (m_type != o.m_type) return false;
    switch (m_type) {
    case Empty: return true;
    case Text: return m_text == o.m_text;
    case Double: return m_double == o.m_double;
    default: return m_int == o.m_int;
    }
}

// ---- GridItem ----

bool GridItem::OnCreate(int row, int column)
{
    (void)row;
    m_column = column;
    return true;
}

GridCtrl* GridItem::GetOwnerList() const { return m_row ? m_row->GetOwnerList() : nullptr; }

void GridItem::SetValue(GridValue value, bool redraw)
{
    m_value = std::move(value);
    if (redraw) {
        if (GridCtrl* grid = GetOwnerList()) grid->Invalidate();
    }
}

CString GridItem::GetLabel() const
{
    switch (m_value.GetType()) {
    case GridValue::Empty: return CString();
    case GridValue::Text: return m_value.GetText();
    case GridValue::Int: return CString::Formatted(L"%d", m_value.GetInt());
    case GridValue::Bool: return m_value.GetBool() ? L"1" : L"0";
    case GridValue::Double: {
        double d = m_value.GetDouble();
        if (!m_format.empty()) return CString::Formatted(m_format.c_str(), d);
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, d);
        return CString(std::wstring(buf, res.ptr));
    }
    }
    return CString();
}

void GridItem::SetBackgroundColour(Colour colour, bool redraw)
{
    m_back = colour;
    if (GridCtrl* grid = redraw ? GetOwnerList() : nullptr) grid->Invalidate();
}

void GridItem::SetTextColour(Colour colour, bool redraw)
{
    m_textColour = colour;
    if (GridCtrl* grid = redraw ? GetOwnerList() : nullptr) grid->Invalidate();
}

void GridItem::SetBold(bool bold, bool redraw)
{
    m_bold = bold;
    if (GridCtrl* grid = redraw ? GetOwnerList() : nullptr) grid->Invalidate();
}

bool GridItem::IsEditable() const
{
    if (m_readOnly || !m_enabled || !m_allowEdit) return false;
    if (m_row && (!m_row->IsEnabled() || m_row->IsGroup())) return false;
    GridCtrl* grid = GetOwnerList();
    return !(grid && grid->IsReadOnly());
}

Rect GridItem::GetRect() const
{
    GridCtrl* grid = GetOwnerList();
    if (!grid || !m_row) return Rect{};
    return grid->GetItemRect(m_row->GetRowId(), m_column);
}

void GridItem::DrawLabel(ItemPainter& painter, Rect rect, const CString& text, Colour colour) const
{
    GridCtrl* grid = GetOwnerList();
    int align = grid ? grid->GetColumnAlign(m_column) : HDF_LEFT;
    Rect inner{rect.left + kCellTextMargin, rect.top, rect.right - kCellTextMargin, rect.bottom};
    Rect at = inner;
    // Measuring costs a text layout on screen: only centred and right-aligned text needs it.
    if (m_bold) painter.SetBold(true);
    // A cell as high as two lines or more (a merged range) breaks a text wider than itself into lines.
    const int lineHeight = grid ? grid->GetTextHeight() : 0;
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
            if (m_bold) painter.SetBold(false);
            return;
        }
    }
    if (align != HDF_LEFT) at.left = std::max(inner.left, AlignedTextLeft(inner, painter.GetTextWidth(text), align));
    painter.DrawText(at, text, colour, false);
    if (m_bold) painter.SetBold(false);
}

void GridItem::OnDrawValue(ItemPainter& painter, Rect rect)
{
    CString text = GetLabel();
    if (text.empty()) return;
    const bool enabled = m_enabled && (!m_row || m_row->IsEnabled());
    Colour colour = !enabled ? kGridDisabledText : m_textColour != CLR_DEFAULT ? m_textColour : painter.GetTextColour();
    DrawLabel(painter, rect, text, colour);
}

void GridItem::OnGetBorders(GridBorders& borders) const
{
    GridCtrl* grid = GetOwnerList();
    borders = GridBorders{};
    if (!grid) return;
    borders.bottom = grid->HasHorizontalLines() ? 1 : 0;
    borders.right = grid->HasVerticalLines() ? 1 : 0;
}

void GridItem::OnDrawBorders(ItemPainter& painter, Rect rect)
{
    GridBorders b;
    OnGetBorders(b);
    const GridCtrl* grid = GetOwnerList();
    const Colour line = grid ? grid->GetLineColour() : kGridLine;
    if (b.bottom) painter.FillRect(Rect{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1}, line);
    if (b.right) painter.FillRect(Rect{rect.right, rect.top, rect.right + 1, rect.bottom}, line);
}

bool GridItem::OnClickValue(unsigned message, Point point)
{
    (void)message;
    (void)point;
    return false;
}

InPlaceEdit GridItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit;
    if (m_value.GetType() == GridValue::Bool) return edit;
    edit.kind = InPlaceEdit::Text;
    edit.text = GetLabel();
    return edit;
}

bool GridItem::OnUpdateValue(const CString& text)
{
    switch (m_value.GetType()) {
    case GridValue::Int: {
        wchar_t* end = nullptr;
        long v = std::wcstol(text.c_str(), &end, 10);
        if (text.empty() || *end) return false;
        SetValue(GridValue(static_cast<int>(v)));
        return true;
    }
    case GridValue::Double: {
        wchar_t* end = nullptr;
        double v = std::wcstod(text.c_str(), &end);
        if (text.empty() || *end) return false;
        SetValue(GridValue(v));
        return true;
    }
    case GridValue::Bool: return false;
    default: SetValue(GridValue(text)); return true;
    }
}

void GridItem::SendCommandToOwner(int id) const
{
    GridCtrl* grid = GetOwnerList();
    if (grid && grid->GetParent()) grid->GetParent()->OnCommand(id);
}

// ---- GridCheckItem ----

void GridCheckItem::OnDrawValue(ItemPainter& painter, Rect rect)
{
    if (GetValue().GetType() != GridValue::Bool && GetValue().GetType() != GridValue::Int) return;
    constexpr int box = 13;
    int left = rect.left + (rect.Width() - box) / 2;
    int top = rect.top + (rect.Height() - box) / 2;
    Rect r{left, top, left + box, top + box};
    Colour edge = IsEnabled() ? Rgb(51, 51, 51) : kGridDisabledText;
    painter.FillRect(r, kGridWhite);
    FrameCell(painter, r, edge);
    if (GetValue().GetBool()) painter.FillRect(Rect{left + 3, top + 3, left + box - 3, top + box - 3}, edge);
}

bool GridCheckItem::OnClickValue(unsigned message, Point point)
{
    (void)point;
    if (message != WM_LBUTTONDOWN) return false;
    if (!IsEditable()) return true;
    if (GetValue().IsEmpty() || GetValue().GetType() == GridValue::Text) return true;
    SetValue(GridValue(!GetValue().GetBool()));
    return true;
}

// ---- GridDropDownItem ----

InPlaceEdit GridDropDownItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit;
    edit.kind = InPlaceEdit::DropDown;
    edit.text = GetLabel();
    edit.items = m_options;
    edit.listOnly = m_listOnly;
    return edit;
}

bool GridDropDownItem::OnUpdateValue(const CString& text)
{
    if (m_listOnly && std::find(m_options.begin(), m_options.end(), text) == m_options.end()) return false;
    SetValue(GridValue(text));
    return true;
}

// ---- GridRow ----

GridItem* GridRow::GetItem(int column) const
{
    if (column < 0 || column >= GetItemCount()) return nullptr;
    return m_items[static_cast<size_t>(column)].get();
}

void GridRow::Adopt(GridItem& item, int column)
{
    item.m_row = this;
    item.m_column = column;
}

void GridRow::AddItem(std::unique_ptr<GridItem> item)
{
    if (!item) return;
    Adopt(*item, GetItemCount());
    m_items.push_back(std::move(item));
}

bool GridRow::ReplaceItem(int column, std::unique_ptr<GridItem> item, bool redraw)
{
    if (!item || column < 0 || column >= GetItemCount()) return false;
    auto& slot = m_items[static_cast<size_t>(column)];
    if (m_grid && m_grid->m_currentItem == slot.get()) m_grid->m_currentItem = item.get();
    Adopt(*item, column);
    slot = std::move(item);
    if (redraw && m_grid) m_grid->Invalidate();
    return true;
}

bool GridRow::AddSubItem(std::unique_ptr<GridRow> row, bool recalcLayout)
{
    return m_grid && m_grid->AddSubRow(this, std::move(row), recalcLayout) >= 0;
}

int GridRow::GetDepth() const
{
    int depth = 0;
    for (GridRow* p = m_parent; p; p = p->m_parent) ++depth;
    return depth;
}

void GridRow::CollectBelow(std::vector<GridRow*>& out) const
{
    for (GridRow* sub : m_subRows) {
        out.push_back(sub);
        sub->CollectBelow(out);
    }
}

std::vector<GridRow*> GridRow::GetSubItems(bool recursive) const
{
    if (!recursive) return m_subRows;
    std::vector<GridRow*> out;
    CollectBelow(out);
    return out;
}

void GridRow::Expand(bool expand)
{
    if (m_expanded == expand) return;
    m_expanded = expand;
    if (!m_grid) return;
    m_grid->m_tree = true;
    m_grid->LinesChanged();
    m_grid->SetScrollRow(m_grid->m_scrollRow);
}

bool GridRow::IsShown() const
{
    for (GridRow* p = m_parent; p; p = p->m_parent)
        if (!p->m_expanded) return false;
    return true;
}

void GridRow::Enable(bool enable)
{
    m_enabled = enable;
    if (m_grid) m_grid->Invalidate();
}

Rect GridRow::GetRect() const
{
    if (!m_grid) return Rect{};
    Rect first = m_grid->GetItemRect(m_index, -1);
    return first;
}

// ---- GridColumnsInfo ----

void GridColumnsInfo::DrawHeaderFrame(ItemPainter& painter, Rect rect)
{
    painter.FillRect(rect, kGridHeaderBack);
    Colour border = GridHeaderBorderColour();
    painter.FillRect(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, border);
    painter.FillRect(Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, border);
}

void GridColumnsInfo::DrawColumn(ItemPainter& painter, int column, Rect rect)
{
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
    const GridColumn& col = m_columns[static_cast<size_t>(column)];
    DrawHeaderFrame(painter, rect);
    Rect inner{rect.left + kCellTextMargin, rect.top, rect.right - kCellTextMargin, rect.bottom};
    ImageList* images = m_grid ? m_grid->GetHeaderImageList() : nullptr;
    if (images && col.image >= 0) {
        if (const Picture* p = images->Get(col.image)) {
            int x = col.name.empty() ? AlignedTextLeft(inner, p->width, HDF_CENTER) : inner.left;
            painter.DrawPicture(*p, Point{x, rect.top + (rect.Height() - p->height) / 2});
            if (!col.name.empty()) inner.left += p->width + kCellTextMargin;
        }
    }
    if (m_grid && m_grid->GetSortColumn() == column) {
        // The sort mark: a small triangle at the right, pointing up for ascending.
        bool up = m_grid->GetSortDirection() == GridSort::Ascending;
        int mid = rect.top + rect.Height() / 2;
        int x = rect.right - 12;
        for (int i = 0; i < 4; ++i) {
            int y = up ? mid - 2 + i : mid + 1 - i;
            painter.FillRect(Rect{x + 3 - i, y, x + 4 + i, y + 1}, kGridSortMark);
        }
        inner.right = std::max(inner.left, x - 2);
    }
    if (col.name.empty()) return;
    int lineCount = GetHeaderLineCount();
    int lineHeight = m_grid ? m_grid->GetTextHeight() : 16;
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

int GridColumnsInfo::AddHeaderItem(int line, int firstColumn, int lastColumn, const CString& name)
{
    GridHeaderItem item;
    item.line = std::max(0, line);
    item.firstColumn = std::min(firstColumn, lastColumn);
    item.lastColumn = std::max(firstColumn, lastColumn);
    item.name = name;
    m_headerItems.push_back(item);
    return static_cast<int>(m_headerItems.size()) - 1;
}

int GridColumnsInfo::FindHeaderItem(int line, int column) const
{
    for (size_t i = 0; i < m_headerItems.size(); ++i) {
        const GridHeaderItem& item = m_headerItems[i];
        if (item.line == line && column >= item.firstColumn && column <= item.lastColumn) return static_cast<int>(i);
    }
    return -1;
}

void GridColumnsInfo::DrawHeaderItem(ItemPainter& painter, int item, Rect rect)
{
    if (item < 0 || item >= static_cast<int>(m_headerItems.size())) return;
    const GridHeaderItem& h = m_headerItems[static_cast<size_t>(item)];
    DrawHeaderFrame(painter, rect);
    // The text's lines, one above the other when they fit the item's header line, else side by side
    // on one line: each is drawn as one line of its own, so none reaches above the item.
    std::vector<CString> lines;
    for (const CString& line : SplitHeaderLines(h.name))
        if (!line.empty()) lines.push_back(line);
    if (lines.empty()) return;
    const int lineHeight = m_grid ? m_grid->GetTextHeight() : 16;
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

// ---- GridInPlaceEditor ----

void GridInPlaceEditor::Open(const InPlaceEdit& edit, int row, int column)
{
    m_edit = edit;
    m_row = row;
    m_column = column;
}

InPlaceEdit GridInPlaceEditor::Close()
{
    InPlaceEdit edit = std::move(m_edit);
    m_edit = InPlaceEdit{};
    m_row = m_column = -1;
    return edit;
}

void GridInPlaceEditor::SetText(const CString& text)
{
    if (IsOpen()) m_edit.text = text;
}

bool GridInPlaceEditor::SetItems(const std::vector<CString>& items)
{
    if (!IsOpen() || m_edit.kind != InPlaceEdit::DropDown || m_edit.items == items) return false;
    m_edit.items = items;
    ++m_itemsVersion;
    return true;
}

void GridInPlaceEditor::RowsInserted(int index, int count)
{
    if (m_row >= index) m_row += count;
}

bool GridInPlaceEditor::RowsRemoved(int index, int count)
{
    if (m_row >= index && m_row < index + count) return true;
    if (m_row >= index + count) m_row -= count;
    return false;
}

// ---- GridCtrl ----

GridCtrl::GridCtrl(int id) : Window(id), m_columns(std::make_unique<GridColumnsInfo>())
{
    m_columns->m_grid = this;
    SetRowHeight();
}

GridCtrl::~GridCtrl() = default;

int GridCtrl::InsertColumn(int position, const CString& name, int width, int image)
{
    auto& cols = m_columns->Columns();
    if (position < 0 || position > static_cast<int>(cols.size())) position = static_cast<int>(cols.size());
    GridColumn col;
    col.name = name;
    col.width = width;
    col.image = image;
    cols.insert(cols.begin() + position, col);
    // The new column takes the place of the column it was inserted before (the end when last).
    auto& order = m_columns->m_order;
    int place = static_cast<int>(order.size());
    for (int& id : order) {
        if (id == position) place = static_cast<int>(&id - order.data());
        if (id >= position) ++id;
    }
    order.insert(order.begin() + place, position);
    if (m_sortColumn >= position) ++m_sortColumn;
    Invalidate();
    return position;
}

bool GridCtrl::DeleteColumn(int column)
{
    auto& cols = m_columns->Columns();
    if (column < 0 || column >= static_cast<int>(cols.size())) return false;
    cols.erase(cols.begin() + column);
    auto& order = m_columns->m_order;
    order.erase(std::find(order.begin(), order.end(), column));
    for (int& id : order)
        if (id > column) --id;
    if (m_sortColumn == column) m_sortColumn = -1;
    else if (m_sortColumn > column) --m_sortColumn;
    m_columnItems.erase(column);
    SetScrollX(m_scrollX);  // the columns may no longer reach so far
    return true;
}

void GridCtrl::DeleteAllColumns()
{
    m_columns->Columns().clear();
    m_columns->m_order.clear();
    m_sortColumn = -1;
    m_columnItems.clear();
    SetScrollX(m_scrollX);  // the columns may no longer reach so far
}

int GridCtrl::GetColumnCount() const { return static_cast<int>(m_columns->Columns().size()); }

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
    col.fill = 0;
    SetScrollX(m_scrollX);  // the columns may no longer reach so far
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
    SetScrollX(m_scrollX);  // the columns may no longer reach so far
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

void GridCtrl::SetColumnItemFactory(int column, ItemFactory factory) { m_columnItems[column] = std::move(factory); }

void GridCtrl::SetColumnsInfo(std::unique_ptr<GridColumnsInfo> info)
{
    if (!info) return;
    info->m_columns = std::move(m_columns->m_columns);
    info->m_order = std::move(m_columns->m_order);
    info->m_grid = this;
    m_columns = std::move(info);
    Invalidate();
}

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

int GridCtrl::GetHeaderHeight() const { return m_rowHeight * m_columns->GetHeaderLineCount(); }

void GridCtrl::DragHeaderDivider(int column, int dx)
{
    if (!OnTrackHeader()) return;
    SetColumnWidth(column, GetColumnWidth(column) + dx);
    if (column >= 0 && column < GetColumnCount()) m_columns->Columns()[static_cast<size_t>(column)].userSized = true;
}

bool GridCtrl::FitColumnsToTexts(const std::function<int(const CString&)>& measure)
{
    auto& cols = m_columns->Columns();
    std::vector<int> before;
    for (const GridColumn& col : cols) before.push_back(col.width);
    constexpr int kSortMarkWidth = 14;  // the header's sort triangle and its gap
    const int lines = m_columns->GetHeaderLineCount();
    const int first = FirstShownColumn();
    const int lastLine = std::min(LineCount(), m_scrollRow + GetVisibleRowCount());
    ImageList* images = GetHeaderImageList();
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
        GridColumn& col = cols[static_cast<size_t>(c)];
        col.width -= col.fill;
        col.fill = 0;
        if (!col.visible || col.userSized) continue;
        int need = 0;
        if (m_header && !col.name.empty()) {
            const std::vector<CString> caption =
                CaptionLines(col, lines, col.width - 2 * kCellTextMargin, GetColumnCaptionRect(c).Height(),
                             GetTextHeight(), measure);
            for (const CString& line : caption) need = std::max(need, measure(line));
            if (images && col.image >= 0)
                if (const Picture* p = images->Get(col.image)) need += p->width + kCellTextMargin;
            if (m_sortColumn == c) need += kSortMarkWidth;
        }
        for (int line = m_scrollRow; line < lastLine; ++line) {
            const GridRow* r = GetRow(GetRowOfLine(line));
            const GridItem* item = r && c < r->GetItemCount() ? r->GetItem(c) : nullptr;
            if (!item) continue;
            const CString label = item->GetLabel();
            if (label.empty()) continue;
            const int indent = m_tree && c == first ? (r->GetDepth() + 1) * kTreeIndent : 0;
            int width = measure(label);
            // A value with room for more lines than one needs only its widest line after breaking.
            const int room = TextLineRoom(*this, *item);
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
    // The last column shown takes what is left of the grid's width.
    int lastShown = -1;
    for (int c : m_columns->m_order)
        if (cols[static_cast<size_t>(c)].visible) lastShown = c;
    const int spare = m_client.cx - GetRowsLeft() - GetColumnsWidth();
    if (lastShown >= 0 && spare > 0) {
        cols[static_cast<size_t>(lastShown)].fill = spare;
        cols[static_cast<size_t>(lastShown)].width += spare;
    }
    const int scroll = m_scrollX;
    const int view = std::max(0, m_client.cx - GetRowsLeft());
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, GetColumnsWidth() - view));
    bool changed = scroll != m_scrollX;
    for (size_t c = 0; c < cols.size(); ++c) changed = changed || cols[c].width != before[c];
    return changed;
}

int GridCtrl::GetColumnPosition(int column) const
{
    const auto& order = m_columns->m_order;
    auto it = std::find(order.begin(), order.end(), column);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

bool GridCtrl::MoveColumn(int column, int position)
{
    auto& order = m_columns->m_order;
    int from = GetColumnPosition(column);
    if (from < 0 || position < 0 || position >= static_cast<int>(order.size())) return false;
    order.erase(order.begin() + from);
    order.insert(order.begin() + position, column);
    Invalidate();
    return true;
}

bool GridCtrl::SetColumnOrder(const std::vector<int>& order)
{
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<int>(i)) return false;
    if (static_cast<int>(sorted.size()) != GetColumnCount()) return false;
    m_columns->m_order = order;
    Invalidate();
    return true;
}

int GridCtrl::DropPositionAt(Point point) const
{
    if (!m_header || point.y < 0 || point.y >= GetHeaderHeight() || point.x < GetRowsLeft() || point.x >= m_client.cx)
        return -1;
    const auto& order = m_columns->m_order;
    int from = GetColumnPosition(m_dragColumn);
    int last = -1;
    for (int place = 0; place < static_cast<int>(order.size()); ++place) {
        int left = GetColumnLeft(order[static_cast<size_t>(place)]);
        if (left == kGridColumnHidden) continue;
        last = place;
        int width = GetColumnWidth(order[static_cast<size_t>(place)]);
        if (point.x >= left + width) continue;
        // Before the column when in its left half, else after it; places count without the dragged one.
        int at = point.x < left + width / 2 ? place : place + 1;
        return from >= 0 && from < at ? at - 1 : at;
    }
    if (last < 0) return -1;
    return from >= 0 && from <= last ? last : last + 1;
}

void GridCtrl::SetSortColumn(int column, bool ascending, bool redraw)
{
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
    m_sortColumn = -1;
    Invalidate();
}

void GridCtrl::SetMarkSortedColumn(bool mark, bool redraw)
{
    m_markSorted = mark;
    if (redraw) Invalidate();
}

Colour GridCtrl::CellGround(const GridItem& item, int column) const
{
    if (item.GetBackgroundColour() != CLR_DEFAULT) return item.GetBackgroundColour();
    return m_markSorted && column == m_sortColumn ? kSortedColumnBack : CLR_DEFAULT;
}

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
    if (m_sortColumn < 0 || m_rows.size() < 2) return;
    if (IsEditing()) EndEditItem(true);
    if (m_tree) {
        // Sub-rows stay under their rows: the top rows and each row's sub-rows sort among themselves.
        const int column = m_sortColumn;
        const bool ascending = m_sortAscending;
        auto less = [&](GridRow* x, GridRow* y) {
            int c = CompareItems(x->GetItem(column), y->GetItem(column));
            return ascending ? c < 0 : c > 0;
        };
        std::vector<GridRow*> top;
        for (auto& r : m_rows) {
            if (!r->m_parent) top.push_back(r.get());
            std::stable_sort(r->m_subRows.begin(), r->m_subRows.end(), less);
        }
        std::stable_sort(top.begin(), top.end(), less);
        std::vector<GridRow*> order;
        order.reserve(m_rows.size());
        for (GridRow* r : top) {
            order.push_back(r);
            r->CollectBelow(order);
        }
        for (auto& r : m_rows) (void)r.release();
        for (size_t i = 0; i < order.size(); ++i) m_rows[i].reset(order[i]);
        FixRowIndexes();
        return;
    }
    // Only the laid-out rows are on view; the rest wait for AdjustLayout, which sorts again.
    auto end = m_rows.begin() + static_cast<std::ptrdiff_t>(m_laidOut);
    const int column = m_sortColumn;
    const bool ascending = m_sortAscending;
    std::stable_sort(m_rows.begin(), end, [&](const std::unique_ptr<GridRow>& x, const std::unique_ptr<GridRow>& y) {
        int c = CompareItems(x->GetItem(column), y->GetItem(column));
        return ascending ? c < 0 : c > 0;
    });
    FixRowIndexes();
}

void GridCtrl::FixRowIndexes()
{
    for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i]->m_index = static_cast<int>(i);
    m_anchorRow = m_current ? m_current->m_index : -1;
    LinesChanged();
}

void GridCtrl::EnsureLines() const
{
    if (!m_tree || !m_linesDirty) return;
    m_lineRows.clear();
    m_rowLines.assign(m_rows.size(), -1);
    std::vector<char> shown(m_rows.size(), 0);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const GridRow& r = *m_rows[i];
        const GridRow* p = r.m_parent;
        bool on = r.m_laid && (!p || (shown[static_cast<size_t>(p->m_index)] && p->m_expanded));
        shown[i] = on;
        if (!on) continue;
        m_rowLines[i] = static_cast<int>(m_lineRows.size());
        m_lineRows.push_back(static_cast<int>(i));
    }
    m_linesDirty = false;
}

int GridCtrl::LineCount() const
{
    if (!m_tree) return static_cast<int>(m_laidOut);
    EnsureLines();
    return static_cast<int>(m_lineRows.size());
}

int GridCtrl::GetShownRowCount() const { return LineCount(); }

int GridCtrl::GetRowOfLine(int line) const
{
    if (line < 0) return -1;
    if (!m_tree) return line < GetRowCount() ? line : -1;
    EnsureLines();
    return line < static_cast<int>(m_lineRows.size()) ? m_lineRows[static_cast<size_t>(line)] : -1;
}

int GridCtrl::GetLineOfRow(int row) const
{
    if (row < 0 || row >= GetRowCount()) return -1;
    if (!m_tree) return row;
    EnsureLines();
    return m_rowLines[static_cast<size_t>(row)];
}

int GridCtrl::HeaderDividerAt(Point point) const
{
    if (!m_header || point.y < 0 || point.y >= GetHeaderHeight()) return -1;
    for (int c = 0; c < GetColumnCount(); ++c) {
        int left = GetColumnLeft(c);
        if (left == kGridColumnHidden) continue;
        int right = left + GetColumnWidth(c);
        if (right >= GetRowsLeft() && point.x >= right - 3 && point.x <= right + 3) return c;
    }
    return -1;
}

void GridCtrl::SetRowHeight()
{
    // A DPI-scaled margin of 2 pixels above and below the text; the kit draws at 96 DPI.
    constexpr int margin = 2;
    m_rowHeight = m_textHeight + 2 * margin;
    m_largeRowHeight = m_rowHeight + 10;
    m_buttonWidth = m_rowHeight;
    // Printing: the printer font's height plus 4 pixels at the screen's resolution.
    m_printRowHeight = m_textHeight + 4;
    m_printLargeRowHeight = m_printRowHeight;
    m_printButtonWidth = m_printRowHeight;
}

std::unique_ptr<GridRow> GridCtrl::CreateRow() { return std::make_unique<GridRow>(); }

std::unique_ptr<GridItem> GridCtrl::CreateItem(int row, int column)
{
    std::unique_ptr<GridItem> item;
    auto it = m_columnItems.find(column);
    if (it != m_columnItems.end() && it->second) item = it->second();
    else if (m_defaultItem) item = m_defaultItem();
    else item = std::make_unique<GridItem>();
    if (item && !item->OnCreate(row, column)) return nullptr;
    return item;
}

std::unique_ptr<GridRow> GridCtrl::MakeRow(int columns)
{
    auto row = CreateRow();
    if (!row) return nullptr;
    int index = GetRowCount();
    for (int c = 0; c < columns; ++c) {
        auto item = CreateItem(index, c);
        if (item) row->Adopt(*item, c);
        row->m_items.push_back(std::move(item));
    }
    return row;
}

int GridCtrl::AddRow(std::unique_ptr<GridRow> row, bool recalcLayout)
{
    if (!row) return -1;
    row->m_grid = this;
    row->m_index = GetRowCount();
    row->m_laid = false;
    m_rows.push_back(std::move(row));
    LinesChanged();
    if (recalcLayout) AdjustLayout();
    return GetRowCount() - 1;
}

int GridCtrl::InsertRow(int index, std::unique_ptr<GridRow> row, bool recalcLayout)
{
    if (index < 0 || index >= GetRowCount()) return AddRow(std::move(row), recalcLayout);
    if (!row) return -1;
    GridRow* before = m_rows[static_cast<size_t>(index)].get();
    row->m_grid = this;
    row->m_parent = before->m_parent;
    row->m_laid = false;
    if (GridRow* parent = before->m_parent) {
        auto& subs = parent->m_subRows;
        subs.insert(std::find(subs.begin(), subs.end(), before), row.get());
    }
    m_rows.insert(m_rows.begin() + index, std::move(row));
    m_editor.RowsInserted(index, 1);
    FixRowIndexes();
    if (recalcLayout) AdjustLayout();
    return index;
}

int GridCtrl::AddSubRow(GridRow* parent, std::unique_ptr<GridRow> row, bool recalcLayout)
{
    if (!parent) return AddRow(std::move(row), recalcLayout);
    if (!row || parent->m_grid != this || !parent->m_allowSub) return -1;
    std::vector<GridRow*> below;
    parent->CollectBelow(below);
    const size_t at = static_cast<size_t>(parent->m_index) + 1 + below.size();
    row->m_grid = this;
    row->m_parent = parent;
    row->m_laid = false;
    parent->m_subRows.push_back(row.get());
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    m_tree = true;
    m_editor.RowsInserted(static_cast<int>(at), 1);
    FixRowIndexes();
    if (recalcLayout) AdjustLayout();
    return static_cast<int>(at);
}

GridRow* GridCtrl::AddReadOnlyRow(const std::vector<CString>& texts, uintptr_t data)
{
    std::unique_ptr<GridRow> row = MakeRow(static_cast<int>(texts.size()));
    if (!row) return nullptr;
    for (size_t c = 0; c < texts.size(); ++c) {
        auto item = std::make_unique<GridItem>(GridValue(texts[c]));
        item->SetReadOnly(true);
        item->AllowEdit(false);
        row->ReplaceItem(static_cast<int>(c), std::move(item));
    }
    row->SetData(data);
    GridRow* raw = row.get();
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
    GridRow* row = m_rows[static_cast<size_t>(index)].get();
    // The rows below it at any depth follow it directly and go with it.
    std::vector<GridRow*> below;
    row->CollectBelow(below);
    const int count = 1 + static_cast<int>(below.size());
    if (m_editor.RowsRemoved(index, count)) EndEditItem(false);
    for (int i = index; i < index + count; ++i) {
        GridRow* gone = m_rows[static_cast<size_t>(i)].get();
        if (m_current == gone) {
            m_current = nullptr;
            m_currentItem = nullptr;
        }
        if (gone->m_laid) --m_laidOut;
    }
    if (GridRow* parent = row->m_parent) {
        auto& subs = parent->m_subRows;
        subs.erase(std::remove(subs.begin(), subs.end(), row), subs.end());
    }
    m_rows.erase(m_rows.begin() + index, m_rows.begin() + index + count);
    for (size_t i = static_cast<size_t>(index); i < m_rows.size(); ++i) m_rows[i]->m_index = static_cast<int>(i);
    LinesChanged();
    if (m_anchorRow >= GetRowCount()) m_anchorRow = -1;
    if (recalcLayout) AdjustLayout();
    else SetScrollRow(m_scrollRow);
    return true;
}

void GridCtrl::RemoveAll()
{
    EndEditItem(false);
    m_current = nullptr;
    m_currentItem = nullptr;
    m_anchorRow = -1;
    m_rows.clear();
    m_scrollRow = 0;
    m_laidOut = 0;
    m_tree = false;
    LinesChanged();
    Invalidate();
}

GridRow* GridCtrl::GetRow(int index) const
{
    if (index < 0 || index >= GetRowCount()) return nullptr;
    return m_rows[static_cast<size_t>(index)].get();
}

void GridCtrl::AdjustLayout()
{
    bool added = m_laidOut < m_rows.size();
    if (added) {
        // Appended rows are the only ones waiting in a flat grid; sub-rows may wait anywhere.
        for (size_t i = m_tree ? 0 : m_laidOut; i < m_rows.size(); ++i) m_rows[i]->m_laid = true;
        LinesChanged();
    }
    m_laidOut = m_rows.size();
    if (added) SortRows();
    SetScrollRow(m_scrollRow);
    Invalidate();
}

void GridCtrl::SetCurSel(int row, int column, bool add)
{
    GridRow* old = m_current;
    GridRow* target = GetRow(row);
    if (!add || m_single) {
        for (auto& r : m_rows) r->m_selected = false;
    }
    if (target) {
        target->m_selected = true;
        m_anchorRow = row;
    }
    m_current = target;
    m_currentItem = target ? target->GetItem(column) : nullptr;
    Invalidate();
    if (old != m_current) OnSelChanged(m_current, old);
}

void GridCtrl::ClearSelection()
{
    for (auto& r : m_rows) r->m_selected = false;
    GridRow* old = m_current;
    m_current = nullptr;
    m_currentItem = nullptr;
    Invalidate();
    if (old) OnSelChanged(nullptr, old);
}

std::vector<GridRow*> GridCtrl::GetSelectedRows() const
{
    std::vector<GridRow*> out;
    for (auto& r : m_rows)
        if (r->m_selected) out.push_back(r.get());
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

std::vector<GridRange> GridCtrl::GetSelectedRanges() const
{
    std::vector<GridRange> out;
    int left = 0, right = GetColumnCount() - 1;
    if (!m_wholeRow && m_currentItem) left = right = m_currentItem->GetColumnId();
    for (int i = 0; i < GetRowCount(); ++i) {
        if (!m_rows[static_cast<size_t>(i)]->m_selected) continue;
        if (!out.empty() && out.back().bottom == i - 1) out.back().bottom = i;
        else out.push_back(GridRange{i, left, i, right});
    }
    return out;
}

int GridCtrl::GetColumnLeft(int column) const
{
    if (column < 0 || column >= GetColumnCount() || !GetColumnVisible(column)) return kGridColumnHidden;
    const auto& cols = m_columns->Columns();
    int x = GetRowsLeft();
    for (int c : m_columns->m_order) {
        if (c == column) break;
        if (cols[static_cast<size_t>(c)].visible) x += cols[static_cast<size_t>(c)].width;
    }
    return IsColumnFrozen(column) ? x : x - m_scrollX;
}

void GridCtrl::SetFrozenColumns(int count)
{
    m_frozen = std::max(0, count);
    Invalidate();
}

bool GridCtrl::IsColumnFrozen(int column) const
{
    const auto& order = m_columns->m_order;
    const auto at = std::find(order.begin(), order.end(), column);
    return at != order.end() && at - order.begin() < m_frozen;
}

int GridCtrl::GetFrozenRight() const
{
    int x = GetRowsLeft();
    const auto& order = m_columns->m_order;
    for (size_t i = 0; i < order.size() && static_cast<int>(i) < m_frozen; ++i)
        if (GetColumnVisible(order[i])) x += GetColumnWidth(order[i]);
    return x;
}

int GridCtrl::GetColumnsWidth() const
{
    int w = 0;
    for (const GridColumn& col : m_columns->Columns())
        if (col.visible) w += col.width;
    return w;
}

void GridCtrl::SetScrollX(int x)
{
    int view = std::max(0, m_client.cx - GetRowsLeft());
    m_scrollX = std::clamp(x, 0, std::max(0, GetColumnsWidth() - view));
    Invalidate();
}

Rect GridCtrl::GetHeaderRect() const
{
    if (!m_header) return Rect{};
    return Rect{0, 0, m_client.cx, GetHeaderHeight()};
}

Rect GridCtrl::GetHeaderItemRect(int column) const
{
    int left = GetColumnLeft(column);
    if (left == kGridColumnHidden || !m_header) return Rect{};
    return Rect{left, 0, left + GetColumnWidth(column), GetHeaderHeight()};
}

Rect GridCtrl::GetSpanningItemRect(int item) const
{
    const auto& items = m_columns->HeaderItems();
    if (item < 0 || item >= static_cast<int>(items.size()) || !m_header) return Rect{};
    const GridHeaderItem& h = items[static_cast<size_t>(item)];
    const int lines = m_columns->GetHeaderLineCount();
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
    const int height = GetHeaderHeight();
    span->top = height * h.line / lines;
    span->bottom = height * (h.line + 1) / lines;
    return *span;
}

Rect GridCtrl::GetColumnCaptionRect(int column) const
{
    Rect r = GetHeaderItemRect(column);
    if (r.Width() <= 0) return r;
    const int lines = m_columns->GetHeaderLineCount();
    int covered = 0;
    while (covered < lines - 1 && m_columns->FindHeaderItem(covered, column) >= 0) ++covered;
    r.top = r.top + GetHeaderHeight() * covered / lines;
    return r;
}

bool GridCtrl::SaveState(const CString& name) const
{
    const os::registry::Key key{os::registry::Root::CurrentUser, L"Software\\KVX\\" + std::wstring(name)};
    if (name.empty() || !os::registry::CreateKey(key)) return false;
    bool ok = os::registry::SetDword(key, L"ColumnCount", static_cast<uint32_t>(GetColumnCount()));
    for (int c = 0; c < GetColumnCount() && ok; ++c) {
        const int fill = m_columns->Columns()[static_cast<size_t>(c)].fill;  // the kit's, not the user's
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
    for (int c = 0; c < GetColumnCount() && c < static_cast<int>(count); ++c) {
        uint32_t width = 0;
        if (!os::registry::GetDword(key, L"Width" + std::to_wstring(c), width)) continue;
        SetColumnWidth(c, static_cast<int>(width));
        any = true;
    }
    return any;
}

int GridCtrl::GetVisibleRowCount() const
{
    int h = m_client.cy - ContentTop();
    return m_rowHeight > 0 && h > 0 ? (h + m_rowHeight - 1) / m_rowHeight : 0;
}

Rect GridCtrl::GetRowHeaderRect(int row) const
{
    const int line = GetLineOfRow(row);
    if (!m_rowHeader || line < 0 || line >= LineCount()) return Rect{};
    if (line < m_scrollRow || line >= m_scrollRow + GetVisibleRowCount()) return Rect{};
    int top = ContentTop() + (line - m_scrollRow) * m_rowHeight;
    return Rect{0, top, m_rowHeaderWidth - 1, top + m_rowHeight - 1};
}

Rect GridCtrl::GetItemRect(int row, int column) const
{
    // Cells keep their last pixel for their own border lines.
    const int line = GetLineOfRow(row);
    if (line < 0 || line >= LineCount()) return Rect{};
    if (line < m_scrollRow || line >= m_scrollRow + GetVisibleRowCount()) return Rect{};
    int top = ContentTop() + (line - m_scrollRow) * m_rowHeight;
    if (column < 0) {
        int right = GetRowsLeft() - m_scrollX + GetColumnsWidth();
        return Rect{GetRowsLeft(), top, right - 1, top + m_rowHeight - 1};
    }
    int left = GetColumnLeft(column);
    if (left == kGridColumnHidden) return Rect{};
    return Rect{left, top, left + GetColumnWidth(column) - 1, top + m_rowHeight - 1};
}

GridCtrl::Hit GridCtrl::HitTest(Point point) const
{
    Hit hit;
    if (point.x < 0 || point.y < 0) return hit;
    int column = -1;
    int x = GetRowsLeft();
    if (point.x < x) {
        hit.rowHeader = m_rowHeader && point.x < GetRowHeaderWidth();
    } else {
        // The frozen columns first: the scrolling ones lie under them.
        const bool inFrozen = point.x < GetFrozenRight();
        for (int c : m_columns->m_order) {
            if (!GetColumnVisible(c) || IsColumnFrozen(c) != inFrozen) continue;
            int left = GetColumnLeft(c);
            if (point.x >= left && point.x < left + GetColumnWidth(c)) {
                column = c;
                break;
            }
        }
    }
    hit.column = column;
    if (m_header && point.y < GetHeaderHeight()) {
        hit.header = true;
        return hit;
    }
    int line = m_scrollRow + (point.y - ContentTop()) / std::max(1, m_rowHeight);
    if (line < LineCount()) hit.row = GetRowOfLine(line);
    else hit.column = -1;
    return hit;
}

void GridCtrl::SetScrollRow(int row)
{
    int visible = std::max(1, (m_client.cy - ContentTop()) / std::max(1, m_rowHeight));
    int maxTop = std::max(0, LineCount() - visible);
    m_scrollRow = std::clamp(row, 0, maxTop);
    Invalidate();
}

bool GridCtrl::EnsureVisible(int row)
{
    const int line = GetLineOfRow(row);
    if (line < 0) return false;
    int visible = std::max(1, (m_client.cy - ContentTop()) / std::max(1, m_rowHeight));
    if (line < m_scrollRow) SetScrollRow(line);
    else if (line >= m_scrollRow + visible) SetScrollRow(line - visible + 1);
    return true;
}

bool GridCtrl::EditItem(int row, int column)
{
    GridRow* r = GetRow(row);
    GridItem* item = r ? r->GetItem(column) : nullptr;
    if (!item || !item->IsEditable()) return false;
    if (IsEditing()) EndEditItem(true);
    InPlaceEdit edit = item->OnCreateInPlaceEdit();
    if (edit.kind == InPlaceEdit::None) return false;
    m_editor.Open(edit, row, column);
    Invalidate();
    return true;
}

void GridCtrl::TypeInPlace(const CString& text) { m_editor.SetText(text); }

bool GridCtrl::TypeToEdit(wchar_t character)
{
    if (IsEditing() || !m_current || !m_currentItem || character < L' ' || character == 0x7F) return false;
    if (!EditItem(m_current->GetRowId(), m_currentItem->GetColumnId())) return false;
    const InPlaceEdit& edit = m_editor.Edit();
    const bool typed = (edit.kind == InPlaceEdit::Text || edit.kind == InPlaceEdit::Password ||
                        (edit.kind == InPlaceEdit::DropDown && !edit.listOnly)) &&
                       !edit.readOnly && !edit.hidden;
    if (typed) TypeInPlace(CString(character));
    return true;
}

void GridCtrl::ChooseInPlace(int index)
{
    if (!IsEditing()) return;
    const InPlaceEdit& edit = m_editor.Edit();
    if (edit.kind == InPlaceEdit::DropDown) {
        if (index < 0 || index >= static_cast<int>(edit.items.size())) return;
        m_editor.SetText(edit.items[static_cast<size_t>(index)]);
        EndEditItem(true);
        return;
    }
    m_editor.SetText(CString::Formatted(L"%d", index));
    if (edit.kind != InPlaceEdit::IconCombo) return;
    GridRow* r = GetRow(m_editor.Row());
    if (GridItem* item = r ? r->GetItem(m_editor.Column()) : nullptr) item->OnUpdateValue(edit.text);
}

void GridCtrl::SetInPlaceItems(const std::vector<CString>& items)
{
    if (m_editor.SetItems(items)) Invalidate();
}

bool GridCtrl::IsEditingItem(const GridItem* item) const
{
    GridRow* r = IsEditing() ? GetRow(m_editor.Row()) : nullptr;
    return item && r && r->GetItem(m_editor.Column()) == item;
}

Rect GridCtrl::GetInPlaceButtonRect() const
{
    GridRow* r = IsEditing() ? GetRow(m_editor.Row()) : nullptr;
    GridItem* item = r ? r->GetItem(m_editor.Column()) : nullptr;
    if (!item || !item->HasButton()) return Rect{};
    Rect cell = GetItemRect(m_editor.Row(), m_editor.Column());
    if (cell.Width() <= 0) return Rect{};
    return Rect{std::max(cell.left, cell.right - m_buttonWidth), cell.top, cell.right, cell.bottom};
}

bool GridCtrl::ClickInPlaceButton()
{
    GridRow* r = IsEditing() ? GetRow(m_editor.Row()) : nullptr;
    GridItem* item = r ? r->GetItem(m_editor.Column()) : nullptr;
    if (!item || !item->HasButton()) return false;
    item->OnClickButton();
    Invalidate();
    return true;
}

bool GridCtrl::EndEditItem(bool accept, unsigned reason)
{
    if (!IsEditing()) return false;
    const int row = m_editor.Row(), column = m_editor.Column();
    const InPlaceEdit edit = m_editor.Close();
    GridRow* r = GetRow(row);
    GridItem* item = r ? r->GetItem(column) : nullptr;
    const GridValue before = item ? item->GetValue() : GridValue();
    bool taken = accept && item && item->OnUpdateValue(edit.text);
    Invalidate();
    if (taken && item->GetValue() != before) OnItemChanged(item, row, column);
    OnEndInPlaceEdit(reason);
    return taken;
}

void GridCtrl::OnItemChanged(GridItem* item, int row, int column)
{
    if (m_onItemChanged) m_onItemChanged(item, row, column);
}

void GridCtrl::MouseMove(Point point)
{
    if (m_trackColumn >= 0) {
        DragHeaderDivider(m_trackColumn, point.x - m_trackX);
        m_trackX = point.x;
        return;
    }
    if (m_dragColumn >= 0) {
        if (!m_dragMoved && std::abs(point.x - m_dragX) > kColumnDragStart) m_dragMoved = true;
        m_dragX = m_dragMoved ? point.x : m_dragX;
        if (m_dragMoved) Invalidate();
        return;
    }
    m_cursor = GridCursor::Arrow;
    Hit hit = HitTest(point);
    GridRow* r = GetRow(hit.row);
    if (GridItem* item = r && !hit.header ? r->GetItem(hit.column) : nullptr) m_cursor = item->OnSetCursor();
}

namespace {
Point CellCentre(const Rect& r) { return Point{r.left + r.Width() / 2, r.top + r.Height() / 2}; }
}  // namespace

void GridCtrl::ClickCell(int row, int column, unsigned keys)
{
    EnsureVisible(row);
    Point p = CellCentre(GetItemRect(row, column));
    OnLButtonDown(keys, p);
    OnLButtonUp(keys, p);
}

void GridCtrl::DoubleClickCell(int row, int column)
{
    EnsureVisible(row);
    Point p = CellCentre(GetItemRect(row, column));
    OnLButtonDown(0, p);
    OnLButtonUp(0, p);
    OnLButtonDblClk(0, p);
    OnLButtonUp(0, p);
}

void GridCtrl::RightClickCell(int row, int column)
{
    EnsureVisible(row);
    OnRButtonDown(0, CellCentre(GetItemRect(row, column)));
}

void GridCtrl::ClickHeader(int column)
{
    Point p = CellCentre(GetHeaderItemRect(column));
    OnLButtonDown(0, p);
    OnLButtonUp(0, p);
}

void GridCtrl::OnLButtonDown(unsigned keys, Point point)
{
    Hit hit = HitTest(point);
    m_pressColumn = -1;
    if (hit.header) {
        if (IsEditing()) EndEditItem(true);
        int divider = HeaderDividerAt(point);
        if (divider >= 0 && OnTrackHeader()) {
            m_trackColumn = divider;
            m_trackX = point.x;
            return;
        }
        // Near a divider whose drag is refused the press is an ordinary header press.
        m_pressColumn = hit.column;
        if (hit.column >= 0 && (m_headerFlags & GRID_HEADER_MOVE_ITEMS)) {
            m_dragColumn = hit.column;
            m_dragX = point.x;
            m_dragMoved = false;
        }
        return;
    }
    if (IsEditing()) {
        if (GetInPlaceButtonRect().Contains(point)) {
            ClickInPlaceButton();
            return;
        }
        // The part of the edited cell its editor leaves free is the cell's own button.
        GridRow* editRow = GetRow(m_editor.Row());
        GridItem* edited = editRow ? editRow->GetItem(m_editor.Column()) : nullptr;
        if (edited && m_editor.Edit().rightInset > 0 &&
            GetItemRect(m_editor.Row(), m_editor.Column()).Contains(point) &&
            edited->OnClickValue(WM_LBUTTONDOWN, point))
            return;
        EndEditItem(true);
    }
    if (hit.row < 0) return;
    GridRow* row = GetRow(hit.row);
    if (row->HasSubItems() && GetExpandBoxRect(hit.row).Contains(point)) {
        row->Expand(!row->IsExpanded());
        return;
    }
    GridItem* item = row->GetItem(hit.column);
    bool wasCurrent = item && item == m_currentItem;
    if (!m_single && (keys & MK_SHIFT) && m_anchorRow >= 0) {
        int anchor = m_anchorRow;
        int lo = std::min(anchor, hit.row), hi = std::max(anchor, hit.row);
        if (!(keys & MK_CONTROL))
            for (auto& r : m_rows) r->m_selected = false;
        for (int i = lo; i <= hi; ++i) m_rows[static_cast<size_t>(i)]->m_selected = true;
        GridRow* old = m_current;
        m_current = row;
        m_currentItem = item;
        Invalidate();
        if (old != m_current) OnSelChanged(m_current, old);
        m_anchorRow = anchor;
        return;
    }
    if (!m_single && (keys & MK_CONTROL) && row->m_selected) {
        row->m_selected = false;
        Invalidate();
        return;
    }
    SetCurSel(hit.row, hit.column, !m_single && (keys & MK_CONTROL));
    if (!item || !(wasCurrent || m_editFirstClick)) return;
    if (item->OnClickValue(WM_LBUTTONDOWN, point)) return;
    EditItem(hit.row, hit.column);
}

void GridCtrl::OnLButtonUp(unsigned keys, Point point)
{
    (void)keys;
    if (m_trackColumn >= 0) {
        m_trackColumn = -1;
        return;
    }
    int pressed = m_pressColumn;
    m_pressColumn = -1;
    if (m_dragColumn >= 0) {
        int column = m_dragColumn;
        bool moved = m_dragMoved;
        int place = moved ? DropPositionAt(point) : -1;
        m_dragColumn = -1;
        m_dragMoved = false;
        if (moved) {
            if (place >= 0) MoveColumn(column, place);
            Invalidate();
            return;
        }
    }
    Hit hit = HitTest(point);
    if (hit.header) {
        if (hit.column >= 0 && hit.column == pressed) {
            if (m_headerFlags & GRID_HEADER_SORT)
                SetSortColumn(hit.column, m_sortColumn != hit.column || !m_sortAscending);
            OnHeaderClick(hit.column);
        }
        return;
    }
    GridRow* row = GetRow(hit.row);
    GridItem* item = row ? row->GetItem(hit.column) : nullptr;
    if (item && item == m_currentItem) item->OnClickValue(WM_LBUTTONUP, point);
}

void GridCtrl::OnLButtonDblClk(unsigned keys, Point point)
{
    Hit hit = HitTest(point);
    // The display sends the second press of a quick double click on the header as a double click:
    // it is a press like the first, so two quick clicks sort twice.
    if (hit.header) return OnLButtonDown(keys, point);
    if (hit.row < 0) return;
    if (PreTranslateDblClk(hit.row, hit.column)) return;
    GridRow* row = GetRow(hit.row);
    if (row->HasSubItems()) row->Expand(!row->IsExpanded());
    // The display sends the second press of a double click on a cell as the double click: on the
    // current cell it is the press that opens its editor.
    GridItem* item = row->GetItem(hit.column);
    if (!IsEditing() && item && item == m_currentItem && !row->HasSubItems()) EditItem(hit.row, hit.column);
    if (m_onDblClick) m_onDblClick(hit.row, hit.column);
    if (Window* parent = GetParent()) parent->PostMessage(WM_GRID_ITEM_DBLCLICK, 0, 0);
}

void GridCtrl::OnRButtonDown(unsigned keys, Point point)
{
    (void)keys;
    Hit hit = HitTest(point);
    if (hit.header) return;
    if (IsEditing()) EndEditItem(true);
    if (hit.row >= 0 && !IsRowSelected(hit.row)) SetCurSel(hit.row, hit.column);
    if (m_onRightClick) m_onRightClick(hit.row, hit.column, point);
}

bool GridCtrl::WantsKey(unsigned key) const
{
    const bool editable = m_currentItem && m_current && m_currentItem->IsEditable();
    switch (key) {
    case VK_RETURN: return IsEditing() || editable;
    case VK_ESCAPE: return IsEditing();
    case VK_DELETE:
    case VK_BACK: return !IsEditing() && editable;
    default: return false;
    }
}

void GridCtrl::KeyDown(unsigned key, unsigned keys)
{
    if (PreTranslateKey(key, keys)) return;
    OnKeyDown(key);
}

void GridCtrl::OnKeyDown(unsigned key)
{
    if (m_rows.empty()) return;
    GridItem* item = m_currentItem;
    switch (key) {
    case VK_RETURN:
        if (IsEditing()) EndEditItem(true, GRID_ENDEDIT_RETURN);
        else if (item && m_current) EditItem(m_current->GetRowId(), item->GetColumnId());
        return;
    case VK_ESCAPE:
        if (IsEditing()) EndEditItem(false, GRID_ENDEDIT_ESCAPE);
        return;
    case VK_DELETE:
        if (!IsEditing() && item && item->IsEditable()) {
            const GridValue before = item->GetValue();
            if (item->OnUpdateValue(CString()) && item->GetValue() != before)
                OnItemChanged(item, m_current->GetRowId(), item->GetColumnId());
        }
        return;
    case VK_BACK:
        if (!IsEditing() && item && m_current && EditItem(m_current->GetRowId(), item->GetColumnId()))
            TypeInPlace(CString());
        return;
    default: break;
    }
    // Moves go by the rows shown: a collapsed row's sub-rows are passed over.
    int current = m_current ? GetLineOfRow(m_current->GetRowId()) : -1;
    int page = std::max(1, GetVisibleRowCount() - 1);
    int last = m_tree ? LineCount() - 1 : GetRowCount() - 1;
    if (last < 0) return;
    int target = current;
    switch (key) {
    case VK_UP: target = current - 1; break;
    case VK_DOWN: target = current + 1; break;
    case VK_PRIOR: target = current - page; break;
    case VK_NEXT: target = current + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = last; break;
    default: return;
    }
    target = std::clamp(target, 0, last);
    if (target == current) return;
    if (IsEditing()) EndEditItem(true);
    const int row = GetRowOfLine(target);
    SetCurSel(row, m_currentItem ? m_currentItem->GetColumnId() : -1);
    EnsureVisible(row);
}

void GridCtrl::OnHeaderClick(int column)
{
    if (m_onHeaderClick) m_onHeaderClick(column);
}

void GridCtrl::OnSelChanged(GridRow* row, GridRow* old)
{
    if (m_onSelChanged) m_onSelChanged(row, old);
}

int GridCtrl::GetTextWidth(const CString& text) const { return PlainTextWidth(text); }

void GridCtrl::OnDrawRowHeaderItem(ItemPainter& painter, int row, Rect rect)
{
    if (!m_rowHeader || rect.Width() <= 0) return;
    painter.FillRect(Rect{rect.left, rect.top, rect.right + 1, rect.bottom + 1}, kGridHeaderBack);
    Colour border = GridHeaderBorderColour();
    painter.FillRect(Rect{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1}, border);
    painter.FillRect(Rect{rect.right, rect.top, rect.right + 1, rect.bottom + 1}, border);
    int textLeft = rect.left;
    GridRow* r = GetRow(row);
    if (m_markerOnRowHeader && r && r == m_current) {
        // The row marker: a small arrow at the left.
        int mid = rect.top + rect.Height() / 2;
        for (int i = 0; i < 4; ++i)
            painter.FillRect(Rect{rect.left + 3 + i, mid - 3 + i, rect.left + 4 + i, mid + 4 - i}, kGridBlack);
        textLeft = rect.left + 8;
    }
    if (m_lineNumbers) {
        CString number = CString::Formatted(L"%d", row + 1);
        Rect inner{textLeft, rect.top, rect.right - kCellTextMargin, rect.bottom};
        painter.DrawText(Rect{std::max(textLeft, AlignedTextLeft(inner, painter.GetTextWidth(number), HDF_RIGHT)),
                              rect.top, inner.right, rect.bottom},
                         number, painter.GetTextColour(), false);
    }
}

int GridCtrl::FirstShownColumn() const
{
    for (int c : m_columns->m_order)
        if (GetColumnVisible(c)) return c;
    return -1;
}

Rect GridCtrl::GetExpandBoxRect(int row) const
{
    GridRow* r = GetRow(row);
    if (!m_tree || !r) return Rect{};
    Rect cell = GetItemRect(row, FirstShownColumn());
    if (cell.Width() <= 0) return Rect{};
    int left = cell.left + r->GetDepth() * kTreeIndent + (kTreeIndent - kExpandBox) / 2;
    int top = cell.top + (cell.Height() - kExpandBox) / 2;
    return Rect{left, top, left + kExpandBox, top + kExpandBox};
}

std::vector<PaintOp> GridCtrl::PaintCell(int row, int column)
{
    Rect rect = GetItemRect(row, column);
    GridRow* r = GetRow(row);
    GridItem* item = r ? r->GetItem(column) : nullptr;
    if (!item || rect.Width() <= 0) return {};
    RecordingPainter painter(rect, kGridWhite, kGridBlack, PlainTextWidth);
    if (const Colour ground = CellGround(*item, column); ground != CLR_DEFAULT) painter.FillRect(rect, ground);
    GridPainter(*this).DrawCell(painter, *r, *item, rect);
    item->OnDrawBorders(painter, rect);
    return painter.GetOps();
}

std::vector<PaintOp> GridCtrl::PaintHeaderItem(int column)
{
    Rect rect = GetColumnCaptionRect(column);
    if (rect.Width() <= 0) return {};
    RecordingPainter painter(rect, kGridHeaderBack, kGridBlack, PlainTextWidth);
    m_columns->DrawColumn(painter, column, rect);
    return painter.GetOps();
}

std::vector<PaintOp> GridCtrl::PaintSpanningItem(int item)
{
    Rect rect = GetSpanningItemRect(item);
    if (rect.Width() <= 0) return {};
    RecordingPainter painter(rect, kGridHeaderBack, kGridBlack, PlainTextWidth);
    m_columns->DrawHeaderItem(painter, item, rect);
    return painter.GetOps();
}

std::vector<PaintOp> GridCtrl::PaintRowHeader(int row)
{
    Rect rect = GetRowHeaderRect(row);
    if (rect.Width() <= 0) return {};
    RecordingPainter painter(rect, kGridHeaderBack, kGridBlack, PlainTextWidth);
    OnDrawRowHeaderItem(painter, row, rect);
    return painter.GetOps();
}

int GridCtrl::PaintVisible(ItemPainter& painter) { return GridPainter(*this).PaintVisible(painter); }

}  // namespace uikit
