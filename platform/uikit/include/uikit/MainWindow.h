#pragma once

#include <cstdint>
#include <optional>

#include "os/Export.h"
#include "os/MessageBus.h"

// The application's main window (the design's AfxGetMainWnd()), set by the program's frame while it
// lives, so libraries reach it without knowing the program.
namespace uikit {

class Window;

// UI thread. Null forgets it (the frame's destructor).
KVX_API void SetMainWindow(Window* window);
KVX_API Window* GetMainWindow();

// WM_COPYDATA to the main window from any thread (SendMessageTimeout with SMTO_ABORTIFHUNG): the
// handler runs on the UI thread with a copy of the data, the caller waits at most timeoutMs. The
// handler's answer; nothing without a main window or when the time ran out (the handler may still
// run later, on its own copy).
KVX_API std::optional<intptr_t> SendCopyDataToMainWindow(const os::COPYDATASTRUCT& data, unsigned timeoutMs);

}  // namespace uikit
