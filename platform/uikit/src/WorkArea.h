#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace uikit {

// The work area of the display the window stands on (the first display when it stands on none).
wxRect WorkAreaOf(const wxWindow& window);

}  // namespace uikit
