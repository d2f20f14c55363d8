#pragma once

// The launcher's self-update step. ShowUpdateDlg asks the upgrade service whether a newer launcher
// exists; if so it keeps the live upgrader current, hands it the update data through two named
// blocks, starts it and answers true: the launcher then ends so that the upgrader can replace it.
// Every failure, and every check that finds nothing, answers false.

#include <functional>

#include "os/CString.h"
#include "os/Export.h"

namespace uikit {
class Dialog;
}

extern "C" KVX_API bool ShowUpdateDlg();

namespace updater {

// Called on the UI thread each time the status window's label changes (a host program's
// screenshots); none by default.
KVX_API void SetStatusObserver(std::function<void(uikit::Dialog& window, const CString& text)> observer);

}  // namespace updater
