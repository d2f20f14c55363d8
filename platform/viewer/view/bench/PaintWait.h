#pragma once

// Waiting for a window's paint in the on-screen benchmarks: a figure that includes drawing waits
// until the window has painted. Header only.
#include <unistd.h>
#include <wx/window.h>

#include "uikit/Application.h"

namespace paintwait {

// Counts a window's paints.
struct PaintCounter {
    int paints = 0;
    explicit PaintCounter(wxWindow* w)
    {
        w->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
    }
};

// Handles events until a new window has painted and then none has come for 20 ms (at most two
// seconds in all): a window just shown gets more than one paint, and one still to come would
// fall on the frame a figure times.
inline void WaitSettled(const PaintCounter& counter)
{
    int seen = 0, quiet = 0;
    for (int i = 0; i < 20000 && (counter.paints == 0 || quiet < 200); ++i) {
        uikit::PumpEvents();
        quiet = counter.paints == seen ? quiet + 1 : 0;
        seen = counter.paints;
        usleep(100);
    }
}

// Asks the window to redraw and handles events until it has painted: false when no paint came.
inline bool DrawNow(wxWindow* w, const PaintCounter& counter)
{
    const int before = counter.paints;
    w->Refresh(false);
    for (int i = 0; i < 2000 && counter.paints == before; ++i) {
        w->Update();
        uikit::PumpEvents();
        if (counter.paints == before) usleep(100);
    }
    return counter.paints > before;
}

}  // namespace paintwait
