// The grid on screen: one kit-drawn window that paints the header and only the rows on view, and a
// native text control over the cell being edited.
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "DcPainter.h"
#include "ScrollWin.h"
#include "UiState.h"
#include "uikit/Grid.h"

namespace uikit {

namespace {

class KitGridPeer : public wxWindow {
public:
    KitGridPeer(wxWindow* parent, wxSize size)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, wxVSCROLL | wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_SIMPLE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    }
    wxTextCtrl* editor = nullptr;
    int editorRow = -1;
    int editorColumn = -1;
};

}  // namespace

struct GridPeerAccess {
    static KitGridPeer* Peer(const GridCtrl& grid) { return static_cast<KitGridPeer*>(grid.GetPeer()); }

    static void Paint(GridCtrl& grid, KitGridPeer& w)
    {
        wxAutoBufferedPaintDC dc(&w);
        dc.SetFont(w.GetFont());
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DcPainter painter(dc, Rect{}, Rgb(255, 255, 255), Rgb(0, 0, 0));
        grid.PaintVisible(painter);
    }

    static void SyncScroll(GridCtrl& grid, KitGridPeer& w)
    {
        int visible = std::max(1, (grid.m_client.cy - grid.ContentTop()) / std::max(1, grid.m_rowHeight));
        w.SetScrollbar(wxVERTICAL, grid.m_scrollRow, visible, static_cast<int>(grid.m_laidOut));
        w.SetScrollbar(wxHORIZONTAL, grid.m_scrollX, std::max(1, grid.m_client.cx - grid.GetRowHeaderWidth()), grid.GetColumnsWidth());
    }

    static void SyncEditor(GridCtrl& grid, KitGridPeer& w)
    {
        bool editing = grid.IsEditing();
        if (w.editor && (!editing || w.editorRow != grid.m_editRow || w.editorColumn != grid.m_editColumn)) {
            wxTextCtrl* old = w.editor;
            w.editor = nullptr;
            // It may be ending from its own event handler.
            old->Hide();
            wxTheApp->ScheduleForDestruction(old);
        }
        if (!editing || w.editor) return;
        Rect r = grid.GetItemRect(grid.m_editRow, grid.m_editColumn);
        if (r.Width() <= 0) return;
        long style = wxTE_PROCESS_ENTER | wxBORDER_NONE;
        if (grid.m_edit.kind == InPlaceEdit::Password) style |= wxTE_PASSWORD;
        auto* edit = new wxTextCtrl(&w, wxID_ANY, ToWx(grid.m_edit.text), wxPoint(r.left, r.top), wxSize(r.Width(), r.Height()), style);
        edit->SetFont(w.GetFont());
        w.editor = edit;
        w.editorRow = grid.m_editRow;
        w.editorColumn = grid.m_editColumn;
        edit->Bind(wxEVT_TEXT, [&grid, edit](wxCommandEvent&) { grid.TypeInPlace(FromWx(edit->GetValue())); });
        edit->Bind(wxEVT_TEXT_ENTER, [&grid](wxCommandEvent&) { grid.EndEditItem(true); });
        edit->Bind(wxEVT_KEY_DOWN, [&grid](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE) grid.EndEditItem(false);
            else e.Skip();
        });
        edit->SetFocus();
        edit->SetInsertionPointEnd();
    }
};

void GridCtrl::Invalidate()
{
    if (GetPeer()) SyncPeer();
}

wxWindow* GridCtrl::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new KitGridPeer(parentPeer, wxSize(m_client.cx, m_client.cy));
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
        if (IsTrackingHeader() && !w->HasCapture()) w->CaptureMouse();
    });
    w->Bind(wxEVT_LEFT_UP, [this, w](wxMouseEvent& e) {
        if (w->HasCapture()) w->ReleaseMouse();
        OnLButtonUp(0, Point{e.GetX(), e.GetY()});
    });
    w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { OnLButtonUp(0, Point{-1, -1}); });
    w->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDblClk(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnRButtonDown(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_MOTION, [this, w](wxMouseEvent& e) {
        e.Skip();
        Point at{e.GetX(), e.GetY()};
        MouseMove(at);
        bool divider = IsTrackingHeader() || (HeaderDividerAt(at) >= 0 && OnTrackHeader());
        w->SetCursor(divider ? wxCursor(wxCURSOR_SIZEWE) : m_cursor == GridCursor::Hand ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    });
    w->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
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
        int lines = e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * e.GetLinesPerAction();
        SetScrollRow(m_scrollRow - lines);
    });
    auto scrollTo = [this](wxScrollWinEvent& e) {
        // Rows vertically, pixels horizontally.
        bool vertical = e.GetOrientation() == wxVERTICAL;
        int pos = vertical ? m_scrollRow : m_scrollX;
        int line = vertical ? 1 : 20;
        int page = vertical ? std::max(1, GetVisibleRowCount() - 1) : std::max(line, m_client.cx - GetRowHeaderWidth() - line);
        pos = ScrollWinTarget(e, pos, line, page, vertical ? GetRowCount() : GetColumnsWidth());
        if (IsEditing()) EndEditItem(true);
        if (vertical) SetScrollRow(pos);
        else SetScrollX(pos);
    };
    BindScrollWin(w, scrollTo);
    return w;
}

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
