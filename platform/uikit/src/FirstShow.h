#pragma once

#include <wx/window.h>

#include "ToolkitCall.h"

namespace uikit {

// Readies a top-level window that has never been on screen (a frame or a dialog) to be shown at its own
// size; the caller shows it next (Show, or ShowModal, which shows it). wx makes such a window, when the
// window manager's frame is not yet known, at an allocation of a pixel, asks the window manager for its
// frame and maps it once told, at its size less the frame; the toolkit, though, asked for the pixel: the
// window passed through a pixel's size (its panes laid out and drawn there, a tab control complaining of
// negative dimensions), then through its smallest size where it had one, and the window manager placed it
// for the pixel, away from the place asked. Given the size it is to have as its first allocation, the
// window is made at that size and mapped at its place once. A window made already is left as it is.
// The size is the one the toolkit will ask the window manager for (its size request for a window the user
// cannot size, else the last size code gave, within its hints), which is what the toolkit tells of a window
// not yet mapped. Not the default size: wx gives that once, when it makes a window the user can size, and
// sizes it later without it (the form builder's sample, made at wx's 400 x 250 and sized to 760 x 540, was
// laid out at 400 x 250 first).
inline void ReadyForFirstShow(wxWindow* top)
{
    using GetAllocation = void (*)(void*, ToolkitAllocation*);
    using Realized = int (*)(void*);
    using GetSize = void (*)(void*, int*, int*);
    static auto get = ToolkitCall<GetAllocation>("gtk_widget_get_allocation");
    static auto set = ToolkitCall<GetAllocation>("gtk_widget_set_allocation");
    static auto realized = ToolkitCall<Realized>("gtk_widget_get_realized");
    static auto asked = ToolkitCall<GetSize>("gtk_window_get_size");
    void* widget = top && top->IsTopLevel() ? top->GetHandle() : nullptr;
    if (!get || !set || !realized || !asked || !widget || realized(widget)) return;
    ToolkitAllocation at{};
    get(widget, &at);
    int width = 0, height = 0;
    asked(widget, &width, &height);
    // The toolkit's unset allocation (-1, -1, 1 x 1).
    if (at.width <= 1 && at.height <= 1 && width > 1 && height > 1) {
        at = ToolkitAllocation{0, 0, width, height};
        set(widget, &at);
    }
}

}  // namespace uikit
