#include "FerryLink/FerryLink.h"

#include <chrono>
#include <memory>
#include <thread>

#include "os/Module.h"
#include "os/NamedEvent.h"
#include "os/Process.h"

namespace FerryLink {

namespace {

// A transfer manager whose close procedure began may be handed nothing more: it refuses every task
// and ends. A new one is started once it has ended, and the task goes to that one, at most this many
// times for one hand-off.
constexpr int kHandOffTries = 3;

// The window by its title, or by the shorter title it has while it starts.
std::optional<os::bus::WindowRef> LookForWindow()
{
    std::optional<os::bus::WindowRef> window = os::bus::FindWindow(kFerryTitle);
    if (!window) window = os::bus::FindWindow(kFerryStartingTitle);
    return window;
}

// A transfer manager holds its ready event from before its window is on the bus until its close
// procedure begins: one whose event nobody holds is on its way out (or gone).
bool LetGoOfItsReadyEvent() { return !os::NamedEvent::Open(kFerryReadyEvent); }

}  // namespace

CFerryLink::CFerryLink(const CString& programFolder, KeepWaiting keepWaiting)
    : programFolder_(programFolder.IsEmpty() ? os::GetProgramFolder() : programFolder),
      keepWaiting_(std::move(keepWaiting))
{}

bool CFerryLink::KeepOn(int& limit)
{
    if (!keepWaiting_ || !keepWaiting_()) return false;
    limit *= 2;
    return true;
}

bool CFerryLink::WaitUntilEnded(const os::bus::WindowRef& window)
{
    // Its process, not only its window: it holds the single-instance lock until it ends, and a
    // transfer manager started before that ends at once.
    int counter = 0;
    int limit = pauses_;
    while (os::process::IsRunning(window.pid)) {
        if (++counter > limit) {
            if (!KeepOn(limit)) return false;
            counter = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
    }
    return true;
}

std::optional<os::bus::WindowRef> CFerryLink::FindFerryWindow()
{
    // Hidden ones too: a transfer manager in its tray is reused, never started a second time.
    // One that is still starting shows its shorter title: it is waited for, not started again.
    std::optional<os::bus::WindowRef> window = LookForWindow();
    std::unique_ptr<os::NamedEvent> ready;
    // One in its close procedure takes no task: once it has ended, a new one is started.
    if (window && !(ready = os::NamedEvent::Open(kFerryReadyEvent))) {
        if (!WaitUntilEnded(*window)) return std::nullopt;
        window = LookForWindow();
    }
    int limit = pauses_;
    if (!window && StartFerry()) {
        int counter = 0;
        while (!window) {
            if (++counter > limit) {
                if (!KeepOn(limit)) return std::nullopt;
                counter = 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
            window = LookForWindow();
        }
    }
    if (!ready) ready = os::NamedEvent::Open(kFerryReadyEvent);
    if (!ready) return std::nullopt;
    // A transfer manager that never gets ready must not hold the caller: ask as for the window.
    limit = pauses_;
    while (!ready->Wait(limit * pauseMs_)) {
        if (!KeepOn(limit)) return std::nullopt;
    }
    return window;
}

bool CFerryLink::StartFerry()
{
    os::process::ProcessId pid = 0;
    return os::process::StartDetached(programFolder_ + kFerryProgram, {}, pid);
}

bool CFerryLink::ShowFerry(const os::bus::WindowRef& window) { return os::bus::ShowAndActivate(window).Ok(); }

os::bus::SendResult CFerryLink::Deliver(int code, const std::string& payload)
{
    for (int tries = 1;; ++tries) {
        std::optional<os::bus::WindowRef> window = FindFerryWindow();
        if (!window) {
            os::bus::SendResult none;
            none.status = os::bus::SendStatus::NoWindow;
            return none;
        }
        // A window that takes no raise still gets the task while it is visible.
        ShowFerry(*window);
        const os::bus::SendResult sent =
            os::bus::SendMessage(*window, static_cast<std::uintptr_t>(code), payload.data(), payload.size());
        // Its close procedure may begin between the look and the send: the task it refused (or did not
        // live to answer) goes to the next one. Any other reply is not looked at.
        const bool taken = sent.Ok() && sent.reply != 0;
        if (taken || tries == kHandOffTries || !LetGoOfItsReadyEvent() || !WaitUntilEnded(*window)) return sent;
    }
}

int HandOff(const CString& programFolder, int code, const std::string& payload, const KeepWaiting& keepWaiting)
{
    CFerryLink link(programFolder, keepWaiting);
    return link.Deliver(code, payload).Ok() ? 1 : 0;
}

}  // namespace FerryLink
