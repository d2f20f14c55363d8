#pragma once

// A line (uikit/Layout.h) as the toolkit's sizers: built when the window and its children are on screen.
#include <wx/sizer.h>

#include "uikit/Layout.h"

namespace uikit {

// The sizer of the line, `margin` pixels round it; null when none of its controls is on screen.
wxSizer* BuildLineSizer(const Line& line, int margin = 0);
// The same at the top of a window's sizers: laid out at least at what it needs.
wxSizer* BuildWindowSizer(const Line& line, int margin = 0);

}  // namespace uikit
