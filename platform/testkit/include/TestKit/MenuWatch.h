#pragma once

// Counts the popup menus the toolkit puts on screen and takes down again, for a scripted user who
// clicks an item once its menu is up and goes on once it is gone (instead of a fixed count of timer
// ticks). Header only; the including test program reaches the toolkit's headers.
#include <wx/event.h>
#include <wx/eventfilter.h>

namespace TestKit {

class MenuWatch : public wxEventFilter {
public:
    MenuWatch() { wxEvtHandler::AddFilter(this); }
    ~MenuWatch() override { wxEvtHandler::RemoveFilter(this); }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU_OPEN) ++opened;
        if (event.GetEventType() == wxEVT_MENU_CLOSE) ++closed;
        return Event_Skip;
    }
    // The menus mapped on screen, and taken down, so far.
    int opened = 0;
    int closed = 0;
};

}  // namespace TestKit
