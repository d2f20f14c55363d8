#pragma once

#include <wx/window.h>

#include "uikit/Window.h"

// Where a kit window stands on the screen (empty while it has no window on screen).
inline uikit::Rect ScreenRectOf(const uikit::Window& window)
{
    if (!window.GetPeer()) return uikit::Rect{};
    const wxRect r = window.GetPeer()->GetScreenRect();
    return uikit::Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}
