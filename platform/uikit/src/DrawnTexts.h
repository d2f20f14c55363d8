#pragma once

// The texts the kit draws itself (grid cells and headers, a tree's after-paint steps, kit-drawn buttons
// and check boxes, group captions), each with the room it was drawn in, while the screen tests watch
// them: the layout check reads which of them did not fit (uikit/TextFit.h). Nothing is noted unless a
// watch is on, so a user's drawing measures nothing more.
#include <vector>

#include <wx/dc.h>
#include <wx/string.h>

#include "uikit/Types.h"

class wxWindow;

namespace uikit::drawn {

struct Text {
    wxString text;
    Size need;  // as wide as the drawing's font sets it, as high as its characters
    Rect room;  // in the window's client pixels
};

bool IsWatched();
void Watch(bool on);
// A paint of the window begins: what it drew before is forgotten (the kit's windows paint all they show
// at each paint).
void PaintBegins(const wxWindow* window);
// The text drawn on the DC's window in the room (nothing when no watch is on or the DC draws on no window).
void Note(wxDC& dc, const wxString& text, const Rect& room);
// The window is gone (its entry with it).
void Forget(const wxWindow* window);
// What the window's last paint drew.
std::vector<Text> Of(const wxWindow* window);

}  // namespace uikit::drawn
