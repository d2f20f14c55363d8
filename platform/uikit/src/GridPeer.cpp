// The grid's window on screen: one kit-drawn window that paints the header and only the rows on view,
// takes the mouse, the keys and the scroll bars into the grid, and shows its in-place editor
// (GridEditorPeer.cpp).
#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "DcPainter.h"
#include "GridWx.h"
#include "ScrollWin.h"
#include "UiState.h"

namespace uikit {

// Fits the columns to the texts now on view before drawing, because scrolling or new values change
// what has to fit. The measuring uses the same DC and font as the drawing, so a width found here
// is the width the text will take.
void GridPeerAccess::Paint(GridCtrl& grid, KitGridPeer& w)
{
    wxAutoBufferedPaintDC dc(&w);
    dc.SetFont(w.GetFont());
    dc.SetBackground(*wxWHITE_BRUSH);
    // SyncPeer refreshes without erasing, and a cell with no ground of its own is not filled by
    // PaintRow, so the white under such cells comes from here.
    dc.Clear();
    DcPainter painter(dc, Rect{}, Rgb(255, 255, 255), Rgb(0, 0, 0));
    const auto measure = [&dc](const CString& text) { return dc.GetTextExtent(ToWx(text)).x; };
    // Only a fit that moved a width or the scroll position needs the bars set again; the parent's
    // layout matters only once the contents are wider than the client area.
    if (grid.FitColumnsToTexts(measure)) {
        SyncScroll(grid, w);
        if (grid.GetContentWidth() > grid.GetClientSize().cx) {
            w.InvalidateBestSize();
            ContentsGrewPast(&w);
        }
    }
    grid.PaintVisible(painter);
}

// Const only towards the window: fitting the columns changes the grid's own widths, so that
// GetContentWidth() below already answers for the texts on view.
wxSize KitGridPeer::DoGetBestSize() const
{
    if (ScrolledAtLeast::Now()) return wxSize(ScrolledAtLeast::kWidth, ScrolledAtLeast::kHeight);
    constexpr int kRowsShown = 4;
    wxClientDC dc(const_cast<KitGridPeer*>(this));
    dc.SetFont(GetFont());
    grid.FitColumnsToTexts([&dc](const CString& text) { return dc.GetTextExtent(ToWx(text)).x; });
    const wxSize frame = GetSize() - GetClientSize();  // the border and the bars shown now
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // An empty grid still asks for one row and a long one for four: 0 rows give 1, 3 give 3, 50
    // give 4.
    const int rows = std::clamp(grid.GetShownRowCount(), 1, kRowsShown);
    // Leaves room for a vertical bar before there is one: with a 17-pixel bar and a frame of 2,
    // the width added is 19, so the bar's later arrival does not cover the last column.
    return wxSize(grid.GetContentWidth() + std::max(frame.x, bar + 2),
                  grid.GetHeaderHeight() + rows * grid.GetRowHeight() + frame.y);
}

// The callback reads the grid each time it is asked instead of carrying numbers taken now, so it
// holds a reference and the grid must still exist when it runs. Each state is position, page and
// full range.
void GridPeerAccess::SyncScroll(GridCtrl& grid, KitGridPeer& w)
{
    SetScrollBarsLater(&w, w.barsPending, wxHORIZONTAL | wxVERTICAL, [&grid](int orient) {
        // Pixels here, rows below. The row header and left margin do not scroll, so they are taken
        // off the page: a client width of 300 with rows starting at 40 gives 260.
        if (orient == wxHORIZONTAL)
            return ScrollBarState{grid.GetScrollX(), std::max(1, grid.GetClientSize().cx - grid.GetRowsLeft()),
                                  grid.GetColumnsWidth()};
        return ScrollBarState{grid.GetScrollRow(), grid.m_layout.GetWholeRowCount(), grid.GetShownRowCount()};
    });
}

// Returns 0 for a key that is not hooked, which sends the key-down handler on to its navigation
// keys. A plain C or V gives 0 too, so it can go on to become a typed character.
unsigned GridPeerAccess::HookedKey(const wxKeyEvent& e)
{
    switch (e.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return VK_DELETE;
    case WXK_BACK: return VK_BACK;
    case 'C':
    case 'V': return e.ControlDown() ? static_cast<unsigned>(e.GetKeyCode()) : 0;
    default: return 0;
    }
}

unsigned GridPeerAccess::KeyState(const wxKeyEvent& e)
{
    return (e.ShiftDown() ? MK_SHIFT : 0) | (e.ControlDown() ? MK_CONTROL : 0);
}

// Asked after PreTranslateKey has declined the key. False lets the event travel on, so Enter on a
// cell that cannot be edited, or Escape with no editor open, stays available to the window around
// the grid.
bool GridPeerAccess::WantsKey(const GridCtrl& grid, unsigned key)
{
    const GridItem* item = grid.GetCurSelItem();
    const bool editable = item && grid.GetCurSel() && item->IsEditable();
    switch (key) {
    case VK_RETURN: return grid.IsEditing() || editable;
    case VK_ESCAPE: return grid.IsEditing();
    case VK_DELETE:
    case VK_BACK: return !grid.IsEditing() && editable;
    default: return false;
    }
}

GridCtrl* GridPeerAccess::EditingWithDialogKeys(wxWindow* focus)
{
    // The editor's windows are the grid window's children.
    auto* peer = focus ? dynamic_cast<KitGridPeer*>(focus->GetParent()) : nullptr;
    // Looks one level up only: a focus window deeper inside the editor, or the grid window itself,
    // gives null.
    return peer && peer->grid.IsEditing() ? &peer->grid : nullptr;
}

void GridCtrl::SetClientSize(Size size)
{
    // On screen the window's own client area holds, its border and scroll bars left out: a size given
    // for the whole control (a dialog's layout) would put the last columns under the border and leave
    // no sideways scroll bar for them.
    if (const wxWindow* w = GetPeer()) {
        const wxSize inside = w->GetClientSize();
        size = Size{inside.x, inside.y};
    }
    m_layout.SetClientSize(size);
    // Both positions are set again to their own values once the layout has the new size, so that
    // the setters judge them against it.
    SetScrollRow(GetScrollRow());
    SetScrollX(GetScrollX());
}

void GridCtrl::Invalidate()
{
    if (GetPeer()) SyncPeer();
}

// The handlers capture the grid by pointer, so it must outlive the window's events. The font is
// set before the text height is measured, and the row height follows the text height.
wxWindow* GridCtrl::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new KitGridPeer(*this, parentPeer, wxSize(GetClientSize().cx, GetClientSize().cy));
    w->SetMinSize(wxDefaultSize);  // made at its size, laid out by a line from its contents
    w->SetFont(KitFont());
    {
        wxClientDC dc(w);
        dc.SetFont(w->GetFont());
        SetTextHeight(dc.GetCharHeight());
    }
    SetRowHeight();
    w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) { GridPeerAccess::Paint(*this, *w); });
    w->Bind(wxEVT_SIZE, [this, w](wxSizeEvent& e) {
        e.Skip();
        wxSize s = w->GetClientSize();
        SetClientSize(Size{s.x, s.y});
    });
    w->Bind(wxEVT_LEFT_DOWN, [this, w](wxMouseEvent& e) {
        w->SetFocus();
        unsigned keys = (e.ShiftDown() ? MK_SHIFT : 0) | (e.ControlDown() ? MK_CONTROL : 0);
        OnLButtonDown(keys, Point{e.GetX(), e.GetY()});
        // A divider or a column dragged past the window's edge still gets its release.
        if ((m_headerDrag.IsTracking() || m_headerDrag.IsPressed()) && !w->HasCapture()) w->CaptureMouse();
    });
    w->Bind(wxEVT_LEFT_UP, [this, w](wxMouseEvent& e) {
        // The capture is given back before the grid acts on the release, so nothing OnLButtonUp
        // sets off runs with the mouse still held. wxWidgets asserts on releasing a capture the
        // window does not have, hence the test.
        if (w->HasCapture()) w->ReleaseMouse();
        OnLButtonUp(0, Point{e.GetX(), e.GetY()});
    });
    // A window that captures the mouse must handle its loss in wxWidgets. The loss is passed on as
    // a release outside the client area, as no button-up may follow.
    w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { OnLButtonUp(0, Point{-1, -1}); });
    w->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDblClk(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnRButtonDown(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { OnRButtonUp(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_MOTION, [this, w](wxMouseEvent& e) {
        e.Skip();
        Point at{e.GetX(), e.GetY()};
        MouseMove(at);
        const GridHeaderDrag& drag = m_headerDrag;
        // A divider being tracked keeps the sizing cursor wherever the pointer goes. Otherwise
        // OnTrackHeader() is asked only over a divider and while no column is dragged.
        bool divider = drag.IsTracking() || (!drag.IsDragging() && drag.DividerAt(at) >= 0 && OnTrackHeader());
        w->SetCursor(divider                         ? wxCursor(wxCURSOR_SIZEWE)
                     : m_cursor == GridCursor::Hand  ? wxCursor(wxCURSOR_HAND)
                     : m_cursor == GridCursor::IBeam ? wxCursor(wxCURSOR_IBEAM)
                                                     : wxNullCursor);
    });
    // A character typed over the current cell starts its editor with it.
    w->Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        const wxChar typed = e.GetUnicodeKey();
        // TypeToEdit comes last because it acts on the cell; shortcuts with Ctrl or Alt must be
        // ruled out before it is called.
        if (typed == WXK_NONE || e.ControlDown() || e.AltDown() || !TypeToEdit(static_cast<wchar_t>(typed))) e.Skip();
    });
    w->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (unsigned key = GridPeerAccess::HookedKey(e)) {
            if (PreTranslateKey(key, GridPeerAccess::KeyState(e))) return;
            if (GridPeerAccess::WantsKey(*this, key)) return OnKeyDown(key);
            return e.Skip();
        }
        switch (e.GetKeyCode()) {
        case WXK_UP: OnKeyDown(VK_UP); break;
        case WXK_DOWN: OnKeyDown(VK_DOWN); break;
        case WXK_PAGEUP: OnKeyDown(VK_PRIOR); break;
        case WXK_PAGEDOWN: OnKeyDown(VK_NEXT); break;
        case WXK_HOME: OnKeyDown(VK_HOME); break;
        case WXK_END: OnKeyDown(VK_END); break;
        default: e.Skip(); break;
        }
    });
    w->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        // Turning the wheel away from the user lowers the row: rotation 120, delta 120 and 3 lines
        // per action give 3, so row 10 becomes 7. The max avoids dividing by a delta of zero.
        int lines = e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * e.GetLinesPerAction();
        SetScrollRow(GetScrollRow() - lines);
    });
    auto scrollTo = [this](wxScrollWinEvent& e) {
        // Rows vertically, pixels horizontally.
        bool vertical = e.GetOrientation() == wxVERTICAL;
        int pos = vertical ? GetScrollRow() : GetScrollX();
        int line = vertical ? 1 : 20;
        // A page keeps some of the old view: 10 visible rows move by 9, and 260 pixels of columns
        // move by 240.
        int page = vertical ? std::max(1, GetVisibleRowCount() - 1)
                            : std::max(line, GetClientSize().cx - GetRowsLeft() - line);
        pos = ScrollWinTarget(e, pos, line, page, vertical ? GetShownRowCount() : GetColumnsWidth());
        // The editor is a child window placed over its cell, so editing ends before the cells move
        // beneath it.
        if (IsEditing()) EndEditItem(true);
        if (vertical) SetScrollRow(pos);
        else SetScrollX(pos);  // which sets the bar (laying it out again) after this event
    };
    BindScrollWin(w, scrollTo);
    return w;
}

// Does no more than the base class while the grid has no window. The bars and the editor are
// brought in line before the repaint is asked for.
void GridCtrl::SyncPeer()
{
    Window::SyncPeer();
    auto* w = GridPeerAccess::Peer(*this);
    if (!w) return;
    GridPeerAccess::SyncScroll(*this, *w);
    GridPeerAccess::SyncEditor(*this, *w);
    w->Refresh(false);
}

}  // namespace uikit
