/*
 * Keeps a report list's columns, rows, selection, mark and running label edit in its own fields,
 * so the calls answer the same with or without a control on screen. A change is written to those
 * fields first; then, when there is a peer, SyncPeer usually empties it and fills it again from
 * them. User input travels the other way: the handlers bound in BuildPeer turn toolkit events into
 * ClickRow, DragOverRow, SetCheck and the On... calls. Since filling the peer raises toolkit
 * events too, the fields must already hold the new state when the peer is touched.
 * FitColumnsOnScreen ends each fill and also runs after a resize.
 */
#include "uikit/ListCtrl.h"

#include <algorithm>
#include <memory>

#include <wx/listctrl.h>
#include <wx/settings.h>

#include "PictureWx.h"
#include "UiState.h"
#include "WindowHooks.h"

namespace uikit {

namespace {

// The list's rows are its lowest inner window (the header sits above it).
const wxWindow* RowsWindowOf(const wxWindow& list)
{
    // Null when the list has no inner windows, so callers test for it. With a header at y 0 and
    // another window at y 24, the second is taken; on equal heights the first found stays.
    const wxWindow* rows = nullptr;
    for (const wxWindow* c : list.GetChildren())
        if (!rows || c->GetPosition().y > rows->GetPosition().y) rows = c;
    return rows;
}

// The report list whose best width is its columns fitted to their texts (the toolkit's counts the last
// column's fill to the right edge too, so a list laid out by its contents would only ever grow).
class KitListPeer : public wxListCtrl {
public:
    KitListPeer(wxWindow* parent, long style, const int& contentWidth)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style), m_contentWidth(contentWidth)
    {}

protected:
    wxSize DoGetBestClientSize() const override
    {
        // While WholeSizer measures the least layout, the list answers with a fixed small size
        // instead of its contents.
        if (ScrolledAtLeast::Now()) return wxSize(ScrolledAtLeast::kWidth, ScrolledAtLeast::kHeight);
        wxSize size = wxListCtrl::DoGetBestClientSize();
        // Room for the vertical scroll bar is added, so its appearance does not cover the last
        // column: columns of 300 with a 17 pixel bar give 317. Before the first fit the width is 0
        // and the toolkit's own answer stands.
        if (m_contentWidth > 0) size.x = m_contentWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
        return size;
    }

private:
    // Refers to the owner's field rather than a copy, so the best width follows each fit; the
    // owner has to outlive any measuring of this window.
    const int& m_contentWidth;
};

}  // namespace

ListCtrl::ListCtrl(int id, bool checkBoxes) : Window(id), m_checkBoxes(checkBoxes) {}

int ListCtrl::InsertColumn(int index, const CString& heading, int format, int width)
{
    // An index out of range appends, and the index really used is returned.
    if (index < 0 || index > GetColumnCount()) index = GetColumnCount();
    m_columns.insert(m_columns.begin() + index, Column{heading, format, width});
    for (auto& row : m_rows) {
        // Cells move along with their columns: inserting at 1 turns a, b, c into a, empty, b, c. A
        // row holding only a is left short, since GetItemText reads a missing cell as empty.
        if (static_cast<int>(row.texts.size()) > index) row.texts.insert(row.texts.begin() + index, CString());
    }
    if (GetPeer()) SyncPeer();
    return index;
}

CString ListCtrl::GetColumnText(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<size_t>(column)].heading : CString();
}

int ListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<size_t>(column)].width : 0;
}

int ListCtrl::InsertItem(int index, const CString& text, int image)
{
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    Row row;
    row.texts.push_back(text);
    row.image = image;
    m_rows.insert(m_rows.begin() + index, std::move(row));
    // The mark stays on its row: with the mark at 2, an insert at 1 moves it to 3. No mark is -1,
    // below any index, and so stays put.
    if (m_mark >= index) ++m_mark;
    if (GetPeer()) SyncPeer();
    return index;
}

bool ListCtrl::SetItemText(int row, int column, const CString& text)
{
    if (!Valid(row) || column < 0) return false;
    auto& texts = m_rows[static_cast<size_t>(row)].texts;
    // Rows hold only as many texts as were set: writing column 3 of a row with one text grows it
    // to four, with columns 1 and 2 empty. The column is not checked against the headings;
    // SyncPeer leaves out texts beyond them.
    if (static_cast<int>(texts.size()) <= column) texts.resize(static_cast<size_t>(column) + 1);
    texts[static_cast<size_t>(column)] = text;
    if (GetPeer()) SyncPeer();
    return true;
}

CString ListCtrl::GetItemText(int row, int column) const
{
    if (!Valid(row) || column < 0) return CString();
    const auto& texts = m_rows[static_cast<size_t>(row)].texts;
    return column < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(column)] : CString();
}

bool ListCtrl::DeleteItem(int row)
{
    if (!Valid(row)) return false;
    m_rows.erase(m_rows.begin() + row);
    // Deleting the marked row drops the mark; deleting one above it moves the mark up by one, so
    // it stays on the same row.
    if (m_mark == row) m_mark = -1;
    else if (m_mark > row) --m_mark;
    if (GetPeer()) SyncPeer();
    return true;
}

bool ListCtrl::DeleteAllItems()
{
    m_rows.clear();
    m_mark = -1;
    if (GetPeer()) SyncPeer();
    return true;
}

bool ListCtrl::SetItemData(int row, uintptr_t data)
{
    if (!Valid(row)) return false;
    m_rows[static_cast<size_t>(row)].data = data;
    return true;
}

uintptr_t ListCtrl::GetItemData(int row) const { return Valid(row) ? m_rows[static_cast<size_t>(row)].data : 0; }

// Works on this row alone, leaving other rows selected, and does not call OnCommand, unlike
// ClickRow. Bits of the mask other than LVIS_SELECTED are ignored, and deselecting leaves the mark
// where it is.
bool ListCtrl::SetItemState(int row, unsigned state, unsigned mask)
{
    if (!Valid(row)) return false;
    if (mask & LVIS_SELECTED) {
        m_rows[static_cast<size_t>(row)].selected = (state & LVIS_SELECTED) != 0;
        if (state & LVIS_SELECTED) m_mark = row;
    }
    if (GetPeer()) SyncPeer();
    return true;
}

unsigned ListCtrl::GetItemState(int row, unsigned mask) const
{
    if (!Valid(row)) return 0;
    return (m_rows[static_cast<size_t>(row)].selected ? LVIS_SELECTED : 0) & mask;
}

// The search begins after start, so -1 includes row 0 and passing back each result walks the list
// until -1. Without LVNI_SELECTED the next row is returned whatever its state.
int ListCtrl::GetNextItem(int start, unsigned flags) const
{
    for (int i = start + 1; i < GetItemCount(); ++i) {
        if (!(flags & LVNI_SELECTED) || m_rows[static_cast<size_t>(i)].selected) return i;
    }
    return -1;
}

bool ListCtrl::GetCheck(int row) const { return Valid(row) && m_rows[static_cast<size_t>(row)].checked; }

bool ListCtrl::SetCheck(int row, bool check)
{
    if (!Valid(row)) return false;
    m_rows[static_cast<size_t>(row)].checked = check;
    if (GetPeer()) SyncPeer();
    return true;
}

void ListCtrl::SetExtendedStyle(unsigned style)
{
    // Kept even without a peer, because BuildPeer reads the grid lines from here.
    m_exStyle = style;
    if (auto* w = static_cast<wxListCtrl*>(GetPeer())) {
        w->SetSingleStyle(wxLC_HRULES, (style & LVS_EX_GRIDLINES) != 0);
        w->SetSingleStyle(wxLC_VRULES, (style & LVS_EX_GRIDLINES) != 0);
        SyncPeer();  // changing the style empties the control
    }
}

// Leaves at most this row selected. A row out of range, such as -1, clears the selection but keeps
// the mark, and OnCommand is still called.
void ListCtrl::ClickRow(int row)
{
    if (!m_enabled) return;
    for (auto& r : m_rows) r.selected = false;
    if (Valid(row)) {
        m_rows[static_cast<size_t>(row)].selected = true;
        m_mark = row;
    }
    if (GetPeer()) SyncPeer();
    OnCommand(m_id);
}

// Appends in rising order without clearing the vector first.
void ListCtrl::GetSelectedIndexes(std::vector<int>& indexes) const
{
    for (int r = 0; r < GetItemCount(); ++r)
        if (m_rows[static_cast<size_t>(r)].selected) indexes.push_back(r);
}

bool ListCtrl::DragOverRow(int row, unsigned keys)
{
    // The keys must match exactly: the left button alone or with Control. Any further button or
    // Shift refuses the row.
    if (!m_enabled || !Valid(row) || (keys != kDragLeftButton && keys != (kDragLeftButton | kDragControl)))
        return false;
    Row& r = m_rows[static_cast<size_t>(row)];
    // True here as well, so the motion handler keeps the event from the toolkit while the pointer
    // stays on a row already selected.
    if (r.selected) return true;
    // Set before the peer is told: its selection event then finds the row selected and does not go
    // on to ClickRow, which would deselect the rows dragged over earlier.
    r.selected = true;
    m_mark = row;
    // Only the row's own state on screen: a rebuild of the list under the pointer would end the drag.
    if (auto* w = static_cast<wxListCtrl*>(GetPeer()))
        w->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    return true;
}

wxWindow* ListCtrl::BuildPeer(wxWindow* parentPeer)
{
    long grid = (m_exStyle & LVS_EX_GRIDLINES) ? wxLC_HRULES | wxLC_VRULES : 0;
    auto* w = new KitListPeer(parentPeer, wxLC_REPORT | grid, m_contentWidth);
    w->SetFont(KitFont());
    if (m_checkBoxes) w->EnableCheckBoxes(true);
    w->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
        int row = static_cast<int>(e.GetIndex());
        // Only a selection the fields don't know yet is a user's click. SyncPeer and DragOverRow
        // select rows already marked selected, and without this test they would start another
        // rebuild and call OnCommand.
        if (Valid(row) && !m_rows[static_cast<size_t>(row)].selected) ClickRow(row);
    });
    // The pointer's moves over the rows with the buttons held; hit-tests take the rows' window's pixels.
    const auto rowsOf = [](const wxWindow* list) { return RowsWindowOf(*list); };
    const auto rowAt = [w](const wxMouseEvent& e) {
        int flags = 0;
        const long row = w->HitTest(e.GetPosition(), flags);
        // A point below the last row or beside the items gives -1, which the click handlers pass
        // on as no row.
        return (flags & wxLIST_HITTEST_ONITEM) ? static_cast<int>(row) : -1;
    };
    // Mouse events don't travel up from a child window to its parent, so each inner window gets
    // the handlers. Which of them holds the rows is looked up at each event, from the positions at
    // that time.
    for (wxWindow* inner : w->GetChildren()) {
        inner->Bind(wxEVT_LEFT_DCLICK, [this, w, inner, rowsOf, rowAt](wxMouseEvent& e) {
            e.Skip();
            if (m_enabled && inner == rowsOf(w)) OnDoubleClick(rowAt(e));
        });
        inner->Bind(wxEVT_RIGHT_DCLICK, [this, w, inner, rowsOf, rowAt](wxMouseEvent& e) {
            e.Skip();
            if (!m_enabled || inner != rowsOf(w)) return;
            // Remembers that the coming button release belongs to the double click, so it does not
            // count as a second right click.
            m_rightDoublePressed = true;
            OnRightDoubleClick(rowAt(e));
        });
        inner->Bind(wxEVT_RIGHT_UP, [this, w, inner, rowsOf, rowAt](wxMouseEvent& e) {
            // Read and cleared before the other tests, so that the flag cannot outlast this
            // release even when the list is disabled.
            const bool secondOfDouble = m_rightDoublePressed;
            m_rightDoublePressed = false;
            if (!m_enabled || inner != rowsOf(w) || secondOfDouble || !OnRightClick(rowAt(e))) e.Skip();
        });
        inner->Bind(wxEVT_MOTION, [this, w, inner, rowsOf](wxMouseEvent& e) {
            const wxWindow* rows = rowsOf(w);
            const unsigned keys = (e.LeftIsDown() ? kDragLeftButton : 0) | (e.RightIsDown() ? 0x0002u : 0) |
                                  (e.MiddleIsDown() ? 0x0010u : 0) | (e.ShiftDown() ? 0x0004u : 0) |
                                  (e.ControlDown() ? kDragControl : 0);
            int flags = 0;
            // The hit-test runs only over the rows with the left button down; otherwise flags stay
            // 0 and the event goes on to the toolkit.
            const long row = inner == rows && (keys & kDragLeftButton) ? w->HitTest(e.GetPosition(), flags) : -1;
            if (!(flags & wxLIST_HITTEST_ONITEM) || !DragOverRow(static_cast<int>(row), keys)) e.Skip();
        });
    }
    w->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [this](wxListEvent& e) {
        const int row = static_cast<int>(e.GetIndex());
        if (!Valid(row)) {
            e.Veto();
            return;
        }
        // EditLabel has already set the row and called OnBeginLabelEdit; going on would call it
        // twice.
        if (m_editing == row) return;  // started by EditLabel
        m_editing = row;
        m_editText = GetItemText(row, 0);
        OnBeginLabelEdit(row);
    });
    w->Bind(wxEVT_LIST_END_LABEL_EDIT, [this, w](wxListEvent& e) {
        const int row = static_cast<int>(e.GetIndex());
        if (row != m_editing) return;
        if (!e.IsEditCancelled()) m_editText = FromWx(e.GetLabel());
        // The peer keeps its label unless the answer takes the text (SetItemText shows it).
        e.Veto();
        // m_editing still names the row during the answer and is cleared after it, which is how
        // EndEditLabelNow sees that this event has finished the edit.
        const bool take = OnEndLabelEdit(row, m_editText, e.IsEditCancelled());
        m_editing = -1;
        if (!take || e.IsEditCancelled() || !Valid(row)) return;
        // The list is rebuilt once its editor has gone.
        auto& texts = m_rows[static_cast<size_t>(row)].texts;
        if (texts.empty()) texts.resize(1);
        // Stored directly, since SetItemText would empty the peer through SyncPeer while its
        // editor is still closing.
        texts[0] = m_editText;
        w->CallAfter([w, row, text = m_editText] {
            // Rows may have gone before the queued call runs, so the index is tested again.
            if (row < w->GetItemCount()) w->SetItemText(row, ToWx(text));
        });
    });
    // A divider the user dragged: that column keeps its width from now on.
    w->Bind(wxEVT_LIST_COL_END_DRAG, [this, w](wxListEvent& e) {
        e.Skip();
        const int column = e.GetColumn();
        w->CallAfter([this, w, column, alive = hooks::AliveToken(*this)] {
            const auto self = alive.lock();
            // By the time this runs the list object may be gone or its columns changed, so the
            // token and both column counts are tested before anything is stored.
            if (!self || !*self || column < 0 || column >= GetColumnCount() || column >= w->GetColumnCount()) return;
            m_columns[static_cast<size_t>(column)].userWidth = w->GetColumnWidth(column);
        });
    });
    // The last column follows the list's width.
    w->Bind(wxEVT_SIZE, [this, w](wxSizeEvent& e) {
        e.Skip();
        w->CallAfter([this, alive = hooks::AliveToken(*this)] {
            const auto self = alive.lock();
            if (self && *self && GetPeer()) FitColumnsOnScreen();
        });
    });
    w->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { SetCheck(static_cast<int>(e.GetIndex()), true); });
    w->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { SetCheck(static_cast<int>(e.GetIndex()), false); });
    return w;
}

// Needs a peer; callers test for one. Columns go in before rows, because the cells need them.
void ListCtrl::SyncPeer()
{
    auto* w = static_cast<wxListCtrl*>(GetPeer());
    w->Freeze();
    w->ClearAll();
    // AssignImageList hands the list over to the control, which deletes it, so each rebuild makes
    // a new one.
    if (m_images) w->AssignImageList(ToWxImageList(*m_images), wxIMAGE_LIST_SMALL);
    for (int c = 0; c < GetColumnCount(); ++c) {
        const auto& col = m_columns[static_cast<size_t>(c)];
        w->InsertColumn(c, ToWx(col.heading),
                        col.format == LVCFMT_RIGHT    ? wxLIST_FORMAT_RIGHT
                        : col.format == LVCFMT_CENTER ? wxLIST_FORMAT_CENTER
                                                      : wxLIST_FORMAT_LEFT,
                        col.width);
    }
    for (int r = 0; r < GetItemCount(); ++r) {
        const auto& row = m_rows[static_cast<size_t>(r)];
        w->InsertItem(r, ToWx(row.texts.empty() ? CString() : row.texts[0]), row.image);
        for (size_t c = 1; c < row.texts.size() && static_cast<int>(c) < GetColumnCount(); ++c)
            w->SetItem(r, static_cast<int>(c), ToWx(row.texts[c]));
        if (row.selected) w->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        if (m_checkBoxes) w->CheckItem(r, row.checked);
        if (m_colourRule) {
            const ItemColours colours = m_colourRule(r, row.selected);
            // CLR_DEFAULT from the rule leaves the toolkit's colour for that part.
            if (colours.text != CLR_DEFAULT) w->SetItemTextColour(r, ToWx(colours.text));
            if (colours.background != CLR_DEFAULT) w->SetItemBackgroundColour(r, ToWx(colours.background));
        }
    }
    // Comes after the rows because the widths are measured from their texts, and before Thaw so
    // the unfitted columns are not painted.
    FitColumnsOnScreen();
    w->Thaw();
}

void ListCtrl::FitColumnsOnScreen()
{
    auto* w = static_cast<wxListCtrl*>(GetPeer());
    const int count = std::min(GetColumnCount(), w->GetColumnCount());
    for (int c = 0; c < count; ++c) {
        const Column& col = m_columns[static_cast<size_t>(c)];
        if (col.userWidth > 0) {
            w->SetColumnWidth(c, col.userWidth);
            continue;
        }
        // The toolkit's own measure of the heading and the texts, with its margins.
        w->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        // The width given to InsertColumn is a least width here: a column of 80 whose texts need
        // 120 gets 120, one whose texts need 50 gets 80.
        if (w->GetColumnWidth(c) < col.width) w->SetColumnWidth(c, col.width);
    }
    // Summed before the last column is stretched, so the best width never includes the fill.
    int used = 0;
    for (int c = 0; c < count; ++c) used += w->GetColumnWidth(c);
    // Layout is troubled only when the sum changes; the cached best size must be dropped first, or
    // the old width would be measured again.
    if (used != m_contentWidth) {
        m_contentWidth = used;
        w->InvalidateBestSize();
        if (const wxWindow* rows = RowsWindowOf(*w); rows && used > rows->GetClientSize().x) ContentsGrewPast(w);
    }
    // The last column reaches the right edge of the rows' window.
    const wxWindow* rows = RowsWindowOf(*w);
    // A last column the user dragged keeps that width, even if it leaves a gap at the right.
    if (count == 0 || !rows || m_columns[static_cast<size_t>(count - 1)].userWidth > 0) return;
    const int spare = rows->GetClientSize().x - used;
    // With columns of 120 and 80 in rows 260 wide, 60 are spare and the last becomes 140, while
    // m_contentWidth stays 200.
    if (spare > 0) w->SetColumnWidth(count - 1, w->GetColumnWidth(count - 1) + spare);
}

void ListCtrl::SetItemColourRule(ItemColourRule rule)
{
    m_colourRule = std::move(rule);
    if (GetPeer()) SyncPeer();
}

ListCtrl::ItemColours ListCtrl::GetItemColours(int row) const
{
    if (!m_colourRule || !Valid(row)) return ItemColours{};
    return m_colourRule(row, m_rows[static_cast<size_t>(row)].selected);
}

bool ListCtrl::EditLabel(int row)
{
    if (!Valid(row)) return false;
    // One edit at a time: the running one is ended as accepted before its row and text are
    // overwritten.
    if (m_editing >= 0) EndEditLabelNow(false);
    // Set before the peer opens its editor, so the begin event recognises the edit as started
    // here.
    m_editing = row;
    m_editText = GetItemText(row, 0);
    OnBeginLabelEdit(row);
    if (auto* w = static_cast<wxListCtrl*>(GetPeer())) w->EditLabel(row);
    return true;
}

void ListCtrl::EndEditLabelNow(bool cancel)
{
    // Copied, since the peer's end event sets m_editing to -1 during the call below.
    const int row = m_editing;
    if (row < 0) return;
    if (auto* w = static_cast<wxListCtrl*>(GetPeer()); w && w->GetEditControl()) {
        // The peer's end-of-edit event does the rest.
        w->EndEditLabel(cancel);
        if (m_editing < 0) return;
    }
    // Reached without a peer or an open editor, or when the event left the edit unfinished;
    // m_editText is then the text offered.
    const bool take = OnEndLabelEdit(row, m_editText, cancel);
    m_editing = -1;
    if (take && !cancel && Valid(row)) SetItemText(row, 0, m_editText);
}

void ListCtrl::KeyDown(unsigned key)
{
    // Return accepts the edit and Escape cancels it; other keys, or no running edit, do nothing.
    if (m_editing >= 0 && (key == VK_RETURN || key == VK_ESCAPE)) EndEditLabelNow(key == VK_ESCAPE);
}

}  // namespace uikit
