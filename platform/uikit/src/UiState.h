#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include "os/CString.h"
#include "uikit/Types.h"

namespace uikit {

struct UiState {
    std::atomic<bool> hasUi{false};
    std::mutex lock;
    std::thread::id uiThread;
    bool uiThreadSet = false;
};

UiState& State();

// Serves the bus messages handed to the UI thread so far (none before a window joined the bus).
int RunPendingBusMessages();

inline wxString ToWx(const CString& s) { return wxString(s.c_str()); }
inline CString FromWx(const wxString& s) { return CString(s.ToStdWstring()); }
inline wxColour ToWx(Colour c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The kit's font at the given point size (the CJK face).
wxFont KitFont(int pointSize = 9, bool bold = false);
// A font set by Window::SetFont, its face mapped through PaintKit's font table.
wxFont ToWxFont(const WindowFont& font);

}  // namespace uikit
