#pragma once

#include <string>

#include "os/Export.h"

class wxWindow;

namespace uikit {

// The texts a window on screen shows cut, one line each (empty: none), from what the kit knows of its
// controls: the texts it draws itself (grid cells and headers, a tree's after-paint steps, kit-drawn
// buttons and check boxes, group captions) against the room each was drawn in, a list's headings and
// cells against their columns, a font drawn smaller than the window's own, and in a dialog the columns or tree items that run past their control's view while
// the work area had room for the dialog to grow to them. Labels too wide for their native control are
// the screen tests' own check (TestKit::LayoutFaults). Needs WatchDrawnTexts on before the window paints.
KVX_API std::string CutTexts(wxWindow* window);

// Notes each text the kit draws, with its room, for CutTexts (the screen tests turn it on; off, the kit's
// drawing measures nothing more).
KVX_API void WatchDrawnTexts(bool on);

}  // namespace uikit
