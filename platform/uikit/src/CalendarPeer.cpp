// The month calendar on screen: one kit-drawn window painting the calendar's state.
#include <wx/dcbuffer.h>
#include <wx/window.h>

#include "CalendarWx.h"
#include "DcPainter.h"
#include "UiState.h"
#include "uikit/Calendar.h"

namespace uikit {

wxWindow* MakeCalendarWindow(Calendar& calendar, wxWindow* parent)
{
    Size size = calendar.GetCalendarSize();
    auto* w = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(size.cx, size.cy), wxFULL_REPAINT_ON_RESIZE);
    // wxAutoBufferedPaintDC requires this background style.
    w->SetBackgroundStyle(wxBG_STYLE_PAINT);
    w->SetFont(KitFont());
    w->Bind(wxEVT_PAINT, [&calendar, w](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(w);
        dc.SetFont(w->GetFont());
        Size s = calendar.GetCalendarSize();
        DcPainter painter(dc, Rect{0, 0, s.cx, s.cy}, Rgb(255, 255, 255), Rgb(0, 0, 0));
        calendar.Paint(painter);
    });
    w->Bind(wxEVT_SHOW, [&calendar, w](wxShowEvent& e) {
        e.Skip();
        // The show event comes for hiding as well, so the origin is taken again at both.
        wxPoint at = w->GetScreenPosition();
        calendar.SetScreenOrigin(Point{at.x, at.y});
    });
    w->Bind(wxEVT_LEFT_DOWN, [&calendar, w](wxMouseEvent& e) {
        // Changed refreshes only the calendar's own peer; a window made directly through
        // MakeCalendarWindow depends on the refresh below.
        calendar.LButtonDown(Point{e.GetX(), e.GetY()});
        // The click may have ended the popup this window is in.
        if (!w->IsBeingDeleted()) w->Refresh(false);
    });
    return w;
}

wxWindow* Calendar::BuildPeer(wxWindow* parentPeer) { return MakeCalendarWindow(*this, parentPeer); }

void Calendar::SyncPeer()
{
    Window::SyncPeer();
    // No background erase is needed, since painting fills the calendar's whole area.
    if (GetPeer()) GetPeer()->Refresh(false);
}

void Calendar::Changed()
{
    // Without a peer the new state simply waits for the first paint. The constructor comes through
    // here in that state.
    if (GetPeer()) SyncPeer();
}

}  // namespace uikit
