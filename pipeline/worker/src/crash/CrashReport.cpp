#include "crash/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "os/ConfigFolder.h"
#include "os/Files.h"
#include "os/Module.h"

namespace Crunch {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;

// Taken at installation: the handler may run anywhere and should allocate nothing.
char gFolder[4096];
char gProgram[256];

void WriteText(int fd, const char* text)
{
    std::size_t size = std::strlen(text);
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

void OnCrash(int signal)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char path[sizeof(gFolder) + sizeof(gProgram) + 128];
    std::snprintf(path, sizeof(path), "%s%04d%02d%02d%02d%02d%02d_%s.dmp", gFolder, local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, gProgram);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        char head[128];
        std::snprintf(head, sizeof(head), "signal %d (%s)\nbacktrace:\n", signal, sigabbrev_np(signal));
        WriteText(fd, head);
        void* frames[kMaxFrames];
        const int count = ::backtrace(frames, kMaxFrames);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The default action ends the process as the signal would have without us.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void InstallCrashReport()
{
    const std::string folder = os::TemporaryFolder() + "/";
    std::snprintf(gFolder, sizeof(gFolder), "%s", folder.c_str());
    const std::string exe = os::NativePath(os::GetProgramPath());
    const std::size_t slash = exe.rfind('/');
    std::snprintf(gProgram, sizeof(gProgram), "%s", exe.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void* warm[1];
    ::backtrace(warm, 1);

    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

}  // namespace Crunch
