#include "FerryLink/FerryLink.h"

#include <chrono>
#include <memory>
#include <thread>

#include "os/Module.h"
#include "os/NamedEvent.h"
#include "os/Process.h"

namespace FerryLink {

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

std::optional<os::bus::WindowRef> CFerryLink::FindFerryWindow()
{
    // Hidden ones too: a transfer manager in its tray is reused, never started a second time.
    // One that is still starting shows its shorter title: it is waited for, not started again.
    std::optional<os::bus::WindowRef> window = os::bus::FindWindow(kFerryTitle);
    if (!window) window = os::bus::FindWindow(kFerryStartingTitle);
    int limit = pauses_;
    if (!window && StartFerry()) {
        int counter = 0;
        while (!window) {
            if (++counter > limit) {
                if (!KeepOn(limit)) return std::nullopt;
                counter = 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
            window = os::bus::FindWindow(kFerryTitle);
            if (!window) window = os::bus::FindWindow(kFerryStartingTitle);
        }
    }
    std::unique_ptr<os::NamedEvent> ready = os::NamedEvent::Open(kFerryReadyEvent);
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
    std::optional<os::bus::WindowRef> window = FindFerryWindow();
    if (!window) {
        os::bus::SendResult none;
        none.status = os::bus::SendStatus::NoWindow;
        return none;
    }
    // A window that takes no raise still gets the task while it is visible.
    ShowFerry(*window);
    return os::bus::SendMessage(*window, static_cast<std::uintptr_t>(code), payload.data(), payload.size());
}

int HandOff(const CString& programFolder, int code, const std::string& payload, const KeepWaiting& keepWaiting)
{
    CFerryLink link(programFolder, keepWaiting);
    return link.Deliver(code, payload).Ok() ? 1 : 0;
}

}  // namespace FerryLink
