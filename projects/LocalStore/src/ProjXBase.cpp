#include "ProjXBase.h"

#include <chrono>
#include <thread>

#include "os/Module.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "uikit/Prompter.h"

namespace LOCAL_STORE {

namespace {

std::optional<os::bus::WindowRef> FirstWindow(const wchar_t* title)
{
    std::vector<os::bus::WindowRef> found = os::bus::FindWindows(title);
    if (found.empty()) return std::nullopt;
    return found.front();
}

}  // namespace

CProjXBase::CProjXBase(const CString& programFolder)
    : programFolder_(programFolder.IsEmpty() ? os::GetProgramFolder() : programFolder)
{
}

bool CProjXBase::KeepWaiting(int& limit)
{
    if (uikit::MessageBox(kFerryWaitQuestion, CString(), uikit::MB_YESNO | uikit::MB_ICONWARNING) != uikit::IDYES) return false;
    limit *= 2;
    return true;
}

std::optional<os::bus::WindowRef> CProjXBase::FindFerryWindow()
{
    std::optional<os::bus::WindowRef> window = FirstWindow(kFerryTitle);
    int limit = pauses_;
    if (!window && StartFerry()) {
        int counter = 0;
        while (!window) {
            if (++counter > limit) {
                if (!KeepWaiting(limit)) return std::nullopt;
                counter = 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
            window = FirstWindow(kFerryTitle);
            if (!window) window = FirstWindow(kFerryStartingTitle);
        }
    }
    std::unique_ptr<os::NamedEvent> ready = os::NamedEvent::Open(kFerryReadyEvent);
    if (!ready) return std::nullopt;
    // A transfer manager that never gets ready must not hold the client: ask as for the window.
    limit = pauses_;
    while (!ready->Wait(limit * pauseMs_)) {
        if (!KeepWaiting(limit)) return std::nullopt;
    }
    return window;
}

bool CProjXBase::StartFerry()
{
    os::process::ProcessId pid = 0;
    return os::process::Start(programFolder_ + L"Ferry", {}, pid);
}

int CProjXBase::SendTask(int code, const std::string& payload)
{
    std::optional<os::bus::WindowRef> window = FindFerryWindow();
    if (!window) return 0;
    os::bus::SendResult sent = os::bus::SendMessage(*window, static_cast<std::uintptr_t>(code), payload.data(), payload.size());
    return sent.Ok() ? static_cast<int>(sent.reply) : 0;
}

}  // namespace LOCAL_STORE
