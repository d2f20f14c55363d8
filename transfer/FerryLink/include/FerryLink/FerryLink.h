#pragma once

#include <functional>
#include <optional>
#include <string>

#include "os/CString.h"
#include "os/MessageBus.h"

// The client side's link to the transfer manager "Ferry": find its window on the bus (also while
// it is hidden in its tray), start it from the program folder when it is not running, wait until it
// is ready, show and raise it, and hand it a task as WM_COPYDATA. The local store and the data
// layer share it; neither needs the UI kit, the question while waiting comes through a callback.
namespace FerryLink {

// The transfer manager's main window title, the shorter title it has while it starts, the event it
// sets once that window is ready, and its program's name in the program folder.
inline constexpr const wchar_t* kFerryTitle = L"上传下载管理器";
inline constexpr const wchar_t* kFerryStartingTitle = L"上传下载";
inline constexpr const wchar_t* kFerryReadyEvent = L"FERRY_DLGINITEVENT";
inline constexpr const wchar_t* kFerryProgram = L"Ferry";
// What the callers ask when the transfer manager is slow to come up.
inline constexpr const wchar_t* kFerryWaitQuestion = L"启动下载器超时,是否继续等待?";

// Asked each time a wait runs out: true goes on waiting (the limit doubles), false gives up. None
// given: give up.
using KeepWaiting = std::function<bool()>;

class CFerryLink {
public:
    // `programFolder` holds the program "Ferry" (with a trailing '/'); empty: the folder of this
    // process's program.
    explicit CFerryLink(const CString& programFolder = CString(), KeepWaiting keepWaiting = {});
    virtual ~CFerryLink() = default;

    // The transfer manager's window once it is ready, found hidden too; none when it cannot be
    // started, the user stops waiting, or its ready event cannot be opened. One found in its close
    // procedure (its window still there, its ready event let go) is waited for until it has ended,
    // and a new one is started.
    std::optional<os::bus::WindowRef> FindFerryWindow();
    bool StartFerry();
    // Shows the window, restored and in front (it may be hidden in the tray); false when it did not
    // take the request.
    static bool ShowFerry(const os::bus::WindowRef& window);
    // Finds the transfer manager, raises it and sends it one task. The payload may hold a password:
    // it is never logged. NoWindow when no transfer manager was found. A task that a transfer manager
    // whose close procedure began meanwhile refused (or did not live to answer) is sent again to a new
    // one once that one has ended; any other reply is not looked at.
    os::bus::SendResult Deliver(int code, const std::string& payload);

    // The waits between looks for the window and before the question (80 × 100 ms); tests shorten them.
    void SetWaitSteps(int pauses, int pauseMs)
    {
        pauses_ = pauses;
        pauseMs_ = pauseMs;
    }
    void SetKeepWaiting(KeepWaiting keepWaiting) { keepWaiting_ = std::move(keepWaiting); }

private:
    // Asks whether to go on waiting; on yes the limit doubles.
    bool KeepOn(int& limit);
    // Waits until the window's process has ended, asking as for the window; false when the user stops.
    bool WaitUntilEnded(const os::bus::WindowRef& window);
    CString programFolder_;
    KeepWaiting keepWaiting_;
    int pauses_ = 80;
    int pauseMs_ = 100;
};

// One hand-off in the shape of the data layer's upload seam: 1 when the transfer manager got the
// message (its reply is not looked at), 0 when none was found or started, the user stopped waiting,
// or the send failed.
int HandOff(const CString& programFolder, int code, const std::string& payload, const KeepWaiting& keepWaiting);

}  // namespace FerryLink
