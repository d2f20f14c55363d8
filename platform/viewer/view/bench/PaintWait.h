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
