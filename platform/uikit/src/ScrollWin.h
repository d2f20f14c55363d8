#pragma once

#include <functional>

#include <wx/event.h>
#include <wx/window.h>

#include "LayOutNow.h"

namespace uikit {

// Where a scroll-bar event moves a position: its top, bottom (end), a line or a page either way, or
// the thumb's position.
inline int ScrollWinTarget(const wxScrollWinEvent& e, int pos, int line, int page, int end)
{
    wxEventType t = e.GetEventType();
    if (t == wxEVT_SCROLLWIN_TOP) return 0;
    if (t == wxEVT_SCROLLWIN_BOTTOM) return end;
    if (t == wxEVT_SCROLLWIN_LINEUP) return pos - line;
    if (t == wxEVT_SCROLLWIN_LINEDOWN) return pos + line;
    if (t == wxEVT_SCROLLWIN_PAGEUP) return pos - page;
    if (t == wxEVT_SCROLLWIN_PAGEDOWN) return pos + page;
    return e.GetPosition();
}

// Binds the handler to every scroll-bar event of the window.
inline void BindScrollWin(wxWindow* w, const std::function<void(wxScrollWinEvent&)>& handler)
{
    for (const wxEventTypeTag<wxScrollWinEvent>& t :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        w->Bind(t, handler);
}

// A scroll bar as a window shows it: the position, the thumb (the part on view) and the range.
struct ScrollBarState {
    int position = 0;
    int thumb = 1;
    int range = 0;
};

// Sets a kit-drawn window's scroll bars from `state` (asked with wxHORIZONTAL or wxVERTICAL, for each
// bar in `orients`) once the event being handled is done, reading the state then, and lays the bars out
// again; asked again before that (`pending`, the window's own flag, says so), it does nothing more.
// A bar that already holds its state is not set again: the toolkit slides a bar in steps (a dragged
// thumb, a click in the trough), and setting it at the step it holds stopped the slide there.
// The bar is laid out by the kit: the toolkit forgets a request to lay a widget out that comes while the
// windows around it are being laid out, and then takes every later request of that widget's for one
// already waiting. A bar caught so kept its thumb where it was last laid out, whatever position it held
// after (the grid's thumb stayed at the start with the list scrolled to its end).
inline void SetScrollBarsLater(wxWindow* w, bool& pending, int orients,
                               const std::function<ScrollBarState(int orient)>& state)
{
    if (pending) return;
    pending = true;
    w->CallAfter([w, &pending, orients, state] {
        pending = false;
        for (const int orient : {wxHORIZONTAL, wxVERTICAL}) {
            if (!(orients & orient)) continue;
            const ScrollBarState s = state(orient);
            if (w->GetScrollPos(orient) != s.position || w->GetScrollThumb(orient) != s.thumb ||
                w->GetScrollRange(orient) != s.range)
                w->SetScrollbar(orient, s.position, s.thumb, s.range);
            LayOutNow(w->m_scrollBar[orient == wxHORIZONTAL ? wxWindow::ScrollDir_Horz : wxWindow::ScrollDir_Vert]);
        }
    });
}

}  // namespace uikit
