#include "uikit/Application.h"

#include <algorithm>
#include <optional>

#include <wx/display.h>
#include <wx/toplevel.h>

#include "uikit/Frame.h"
#include "uikit/Window.h"

namespace uikit {

namespace {

// The work area of the display the window stands on (the first display when it stands on none).
wxRect WorkAreaOf(const wxWindow& window)
{
    const int index = wxDisplay::GetFromWindow(&window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// Centred on the work area and no larger than it, the window manager's frame included (what the frame
// takes is the outer size less the inside, nothing before the window manager has framed the window).
void CentreInWorkArea(wxTopLevelWindow& top)
{
    if (top.IsMaximized() || top.IsFullScreen()) return;
    const wxRect area = WorkAreaOf(top);
    const wxSize outer = top.GetSize();
    const wxSize frame = outer - top.GetClientSize();
    const wxSize fitted(std::min(outer.x, area.width), std::min(outer.y, area.height));
    if (fitted != outer) top.SetClientSize(fitted - frame);
    top.Move(area.x + (area.width - fitted.x) / 2, area.y + (area.height - fitted.y) / 2);
}

}  // namespace

void HoldInWorkArea(Window& window)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(window.GetPeer());
    if (!top) return;
    // A frame asked to come up maximised fills the work area as the window manager maximises it.
    if (auto* frame = dynamic_cast<Frame*>(&window); frame && frame->IsMaximized()) return;
    CentreInWorkArea(*top);
    if (!top->HasFlag(wxCAPTION) || top->GetSize() != top->GetClientSize()) return;
    // Once more when the window manager has framed it: the frame's size is known then. Only a size
    // event that keeps the size asked for, outside or inside, counts: a frame the toolkit is still
    // realising reports a passing size of a pixel or two, and centring on that would shrink the frame
    // to its smallest.
    auto framed = std::make_shared<bool>(false);
    const wxSize asked = top->GetClientSize();
    top->Bind(wxEVT_SIZE, [top, framed, asked](wxSizeEvent& e) {
        e.Skip();
        const auto keepsAsked = [top, asked] { return top->GetSize() == asked || top->GetClientSize() == asked; };
        if (*framed || top->GetSize() == top->GetClientSize() || !keepsAsked()) return;
        *framed = true;
        top->CallAfter([top, keepsAsked, framed] {
            if (keepsAsked()) CentreInWorkArea(*top);
            else *framed = false;  // passing through another size: the next event that keeps it counts
        });
    });
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::optional<Rect> PlaceClearOf(const Rect& keepClear, Size outer, int leastHeight, const Rect& area)
{
    // Along a side the window is centred on what it keeps clear of, and held inside the area.
    const auto along = [](int centre, int size, int low, int high) {
        return std::max(low, std::min(centre - size / 2, high - size));
    };
    const int centreX = (keepClear.left + keepClear.right) / 2;
    const int centreY = (keepClear.top + keepClear.bottom) / 2;
    std::optional<Rect> best;
    const auto consider = [&](int roomWidth, int roomHeight, const auto& placed) {
        if (roomWidth < outer.cx || roomHeight < leastHeight) return;
        const int height = std::min(outer.cy, roomHeight);
        if (!best || height > best->Height()) best = placed(height);
    };
    consider(area.Width(), area.bottom - keepClear.bottom, [&](int height) {
        const int x = along(centreX, outer.cx, area.left, area.right);
        return Rect{x, keepClear.bottom, x + outer.cx, keepClear.bottom + height};
    });
    consider(area.Width(), keepClear.top - area.top, [&](int height) {
        const int x = along(centreX, outer.cx, area.left, area.right);
        return Rect{x, keepClear.top - height, x + outer.cx, keepClear.top};
    });
    consider(area.right - keepClear.right, area.Height(), [&](int height) {
        const int y = along(centreY, height, area.top, area.bottom);
        return Rect{keepClear.right, y, keepClear.right + outer.cx, y + height};
    });
    consider(keepClear.left - area.left, area.Height(), [&](int height) {
        const int y = along(centreY, height, area.top, area.bottom);
        return Rect{keepClear.left - outer.cx, y, keepClear.left, y + height};
    });
    return best;
}

}  // namespace uikit
