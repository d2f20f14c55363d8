#pragma once

#include <optional>

#include "os/CString.h"
#include "os/MessageBus.h"

namespace LOCAL_STORE {

// The transfer manager's main window title, the shorter title it has while it starts, and the event
// it sets when that window is ready.
inline constexpr const wchar_t* kFerryTitle = L"上传下载管理器";
inline constexpr const wchar_t* kFerryStartingTitle = L"上传下载";
inline constexpr const wchar_t* kFerryReadyEvent = L"FERRY_DLGINITEVENT";
inline constexpr const wchar_t* kFerryWaitQuestion = L"启动下载器超时,是否继续等待?";

// Finds the transfer manager on the bus, starting it from the program folder when it is not there,
// and hands it a task.
class CProjXBase {
public:
    // `programFolder` holds the program "Ferry"; empty: the folder of this process's program.
    explicit CProjXBase(const CString& programFolder = CString());
    virtual ~CProjXBase() = default;

    // The transfer manager's window once it is ready; none when it cannot be started, the user
    // stops waiting, or its ready event cannot be opened.
    std::optional<os::bus::WindowRef> FindFerryWindow();
    bool StartFerry();

    // Sends one task; the result is the transfer manager's reply, 0 when the send failed or no
    // window was found. The payload may hold a password: it is never logged.
    int SendTask(int code, const std::string& payload);

    // The waits between looks for the window and before the question (80 × 100 ms); tests shorten them.
    void SetWaitSteps(int pauses, int pauseMs)
    {
        pauses_ = pauses;
        pauseMs_ = pauseMs;
    }

private:
    // Asks whether to go on waiting; on Yes the limit doubles.
    bool KeepWaiting(int& limit);
    CString programFolder_;
    int pauses_ = 80;
    int pauseMs_ = 100;
};

}  // namespace LOCAL_STORE
