#include "FerryApp.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FerryDlg.h"
#include "UiParts/NoDisplay.h"
#include "os/FileLock.h"
#include "os/RuntimeFolder.h"
#include "os/ToolOptions.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

namespace Ferry {

const std::string kNoDisplayLine = GUI::NoDisplayLine("Ferry");

namespace {

// One Ferry per user: a lock file in the runtime folder, released by the kernel when the holder
// dies, so a killed Ferry never blocks the next start.
constexpr const wchar_t* kInstanceName = L"Ferry";

}  // namespace

int RunFerry(int argc, char** argv)
{
    static const os::ProgramUsage usage{
        "Ferry",
        "usage: Ferry\n"
        "  the transfer manager: the client starts it without arguments and hands it its uploads and downloads;\n"
        "  it reads no command line\n"};
    if (os::AsksOnlyForHelp(argc, argv)) return usage.Help();
    if (!uikit::InitUi(argc, argv)) {
        std::fputs(kNoDisplayLine.c_str(), stderr);
        return 1;
    }
    int status = 0;
    {
        const CString runtime = os::GetRuntimeFolder();
        std::unique_ptr<os::FileLock> instance;
        if (!runtime.IsEmpty()) instance = std::make_unique<os::FileLock>(runtime + os::RuntimeFileName(kInstanceName));
        // A second start ends silently and touches nothing of the first (without a runtime folder
        // there is no telling, and Ferry runs).
        if (!instance || instance->TryLock()) {
            // Test switch: every box is logged to standard error and gets its default answer.
            static uikit::LoggingPrompter logged;
            if (const char* log = std::getenv(kLogPromptsVariable); log && *log == '1') uikit::SetPrompter(&logged);
            CFerryDlg dialog;
            if (const char* press = std::getenv(kPressVariable)) dialog.PressOnScreen(press);
            dialog.BeginRun();
            dialog.RunOnScreen();
        }
    }
    uikit::ShutdownUi();
    return status;
}

}  // namespace Ferry
