#pragma once

#include <functional>

#include <wx/event.h>
#include <wx/window.h>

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

}  // namespace uikit
