// The grid's input: the mouse on its cells, rows and header (the header's drags are the header drag's),
// its keys, and the plain calls a user's input makes.
#include <algorithm>

#include "uikit/Grid.h"

namespace uikit {

namespace {
Point CellCentre(const Rect& r) { return Point{r.left + r.Width() / 2, r.top + r.Height() / 2}; }
}  // namespace

void GridCtrl::MouseMove(Point point)
{
    if (m_headerDrag.Move(point)) return;
    m_cursor = GridCursor::Arrow;
    Hit hit = HitTest(point);
    GridRow* r = GetRow(hit.row);
    if (GridItem* item = r && !hit.header ? r->GetItem(hit.column) : nullptr) m_cursor = item->OnSetCursor();
}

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
    const Point centre = CellCentre(GetItemRect(row, column));
    OnRButtonDown(0, centre);
    OnRButtonUp(0, centre);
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
    if (hit.header && IsEditing()) EndEditItem(true);
    if (m_headerDrag.Press(point, hit)) return;
    if (IsEditing()) {
        if (GetInPlaceButtonRect().Contains(point)) {
            ClickInPlaceButton();
            return;
        }
        // The part of the edited cell its editor leaves free is the cell's own button.
        GridItem* edited = m_editor.Item(m_rows);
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
        if (!(keys & MK_CONTROL)) m_rows.SelectNone();
        for (int i = lo; i <= hi; ++i) GetRow(i)->m_selected = true;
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
    const std::optional<int> pressed = m_headerDrag.Release(point);
    if (!pressed) return;
    Hit hit = HitTest(point);
    if (hit.header) {
        if (hit.column >= 0 && hit.column == *pressed) {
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

void GridCtrl::OnHeaderClick(int column)
{
    if (m_onHeaderClick) m_onHeaderClick(column);
}

void GridCtrl::OnSelChanged(GridRow* row, GridRow* old)
{
    if (m_onSelChanged) m_onSelChanged(row, old);
}

void GridCtrl::KeyDown(unsigned key, unsigned keys)
{
    if (PreTranslateKey(key, keys)) return;
    OnKeyDown(key);
}

void GridCtrl::OnKeyDown(unsigned key)
{
    if (GetRowCount() == 0) return;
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
    int last = m_rows.IsTree() ? GetShownRowCount() - 1 : GetRowCount() - 1;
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

}  // namespace uikit
