#pragma once

#include <functional>
#include <string>

#include "os/Export.h"

class wxWindow;

namespace uikit {

// What a user would find wrong with a window's layout as it stands on the screen, one line each (empty:
// nothing): a shown control that reaches outside its parent's client area, two shown siblings that partly
// overlap, a label wider than its control (the text is cut), every other text the kit knows cut
// (CutTexts), and for a top-level window a frame that lies partly outside its display's work area. Panels,
// static boxes and the shown page of a book are looked into for the overlaps; other controls are taken
// whole there. The window is painted whole first, so the drawn texts are its own as it stands.
KVX_API std::string LayoutFaults(wxWindow* window);

// Checks every top-level window the program shows, once each time it is shown (when it has been up for a
// moment with the window manager's frame round it and kept its size, when it is hidden again after it was seen framed, or a few
// seconds after the show at the latest), and hands each window's faults to `onFault` with its title. The
// drawn texts are noted while it watches (WatchDrawnTexts). An empty function stops the watch.
using LayoutFaultHandler = std::function<void(const std::string& title, const std::string& faults)>;
KVX_API void WatchLayouts(LayoutFaultHandler onFault);
// Checks at once every window shown and not yet checked, as it stands: a test that then changes a window
// on purpose (narrows a list to see it scroll sideways) has it checked as it opened.
KVX_API void CheckShownLayoutsNow();

// The variable of the environment that names the file a screen test reads the faults of the programs it
// starts from: InitUi of a program started with it set watches its windows and appends each layout fault
// there, and each toolkit assertion.
constexpr const char* kLayoutFaultsVariable = "KVX_LAYOUT_FAULTS";

}  // namespace uikit
