/*
 * Keeps a scrollable view's total size and position, and mirrors them in a wxScrolledWindow when a
 * peer exists. Code scrolls through ScrollToPosition, which clamps and pushes the position to the
 * peer; the user's scrolling comes back from the peer through deferred handlers. Painting goes
 * through EraseBackground, which an override of OnEraseBackground can take over.
 */
#include "uikit/FormView.h"

#include <algorithm>

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>

#include "CairoWx.h"
#include "ScrollWin.h"
#include "UiState.h"
#include "uikit/Dialog.h"

namespace uikit {

FormView::FormView(int id) : Window(id) {}

void FormView::SetScrollSizes(int cx, int cy)
{
    m_total = Size{std::max(0, cx), std::max(0, cy)};
    // A smaller total can leave the old position out of range, so it is clamped again before the
    // peer is synced.
    ScrollToPosition(m_pos);
    if (GetPeer()) SyncPeer();
}

Size FormView::GetClientSize() const
{
    if (GetPeer()) {
        wxSize s = GetPeer()->GetClientSize();
        return Size{s.x, s.y};
    }
    Rect r = GetWindowRect();
    return Size{r.Width(), r.Height()};
}

Size FormView::GetScrollRange() const
{
    Size client = GetClientSize();
    return Size{std::max(0, m_total.cx - client.cx), std::max(0, m_total.cy - client.cy)};
}

void FormView::ScrollToPosition(Point pos)
{
    // With a total of 500 and a client width of 300 the range is 200, so a request for 250 lands
    // at 200. A view larger than its total has range 0 and stays at the origin.
    Size range = GetScrollRange();
    m_pos = Point{std::clamp(pos.x, 0, range.cx), std::clamp(pos.y, 0, range.cy)};
    if (auto* w = dynamic_cast<wxScrolledWindow*>(GetPeer())) w->Scroll(m_pos.x, m_pos.y);
}

void FormView::EraseBackground(cairo_t* cr, Size size)
{
    // True means the override has painted the ground, and the white fill is skipped.
    if (OnEraseBackground(cr, size)) return;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, size.cx, size.cy);
    cairo_fill(cr);
}

bool FormView::OnEraseBackground(cairo_t*, Size) { return false; }

wxWindow* FormView::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new wxScrolledWindow(parentPeer, wxID_ANY);
    w->SetBackgroundStyle(wxBG_STYLE_PAINT);
    w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) {
        // The paint DC is made before the size check because wx expects one in each paint handler,
        // even when nothing is drawn.
        wxPaintDC dc(w);
        wxSize size = w->GetClientSize();
        if (size.x <= 0 || size.y <= 0) return;
        dc.DrawBitmap(PaintOnCairoImage(size.x, size.y,
                                        [&](cairo_t* cr) {
                                            EraseBackground(cr, Size{size.x, size.y});
                                        }),
                      0, 0);
    });
    // Every way the view scrolls (bars, keys, the wheel) ends in the position the paint reads.
    auto follow = [this, w] {
        // Deferred because the skipped event scrolls the window only after this handler returns;
        // read at once, the view start would still be the old one.
        w->CallAfter([this, w] {
            int x = 0, y = 0;
            w->GetViewStart(&x, &y);
            if (m_pos.x == x && m_pos.y == y) return;
            m_pos = Point{x, y};
            w->Refresh();
        });
    };
    BindScrollWin(w, [follow](wxScrollWinEvent& e) {
        e.Skip();
        follow();
    });
    w->Bind(wxEVT_MOUSEWHEEL, [follow](wxMouseEvent& e) {
        e.Skip();
        follow();
    });
    w->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        e.Skip();
        OnLButtonDown(Point{e.GetX(), e.GetY()});
    });
    // The owner lays out the windows it placed on the view (the design's WM_SIZE of a form view).
    w->Bind(wxEVT_SIZE, [this, w](wxSizeEvent& e) {
        e.Skip();
        const wxSize client = w->GetClientSize();
        // Width in the low 16 bits, height in the high 16: 640 x 480 is sent as 0x01E00280.
        SendMessage(WM_SIZE, 0, static_cast<intptr_t>((client.x & 0xFFFF) | ((client.y & 0xFFFF) << 16)));
    });
    return w;
}

void FormView::SyncPeer()
{
    // Needs a peer; SetScrollSizes checks for one before calling.
    auto* w = static_cast<wxScrolledWindow*>(GetPeer());
    if (m_total.cx == 0 && m_total.cy == 0) {
        w->SetScrollbars(0, 0, 0, 0);
        w->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
    } else {
        w->ShowScrollbars(wxSHOW_SB_DEFAULT, wxSHOW_SB_DEFAULT);
        // One pixel per scroll unit, so the view start and m_pos compare directly as pixels.
        w->SetScrollbars(1, 1, m_total.cx, m_total.cy, m_pos.x, m_pos.y);
    }
    w->Refresh();
}

}  // namespace uikit
