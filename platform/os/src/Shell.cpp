#include "os/Shell.h"

#include <cstdlib>
#include <thread>

#include "os/Process.h"
#include "os/TextCodec.h"

namespace os::shell {

bool Open(const std::wstring& target)
{
    if (target.empty()) return false;
    const char* configured = std::getenv("KVX_SHELL_OPENER");
    const std::wstring opener = configured && *configured ? os::text::FromUtf8(configured) : L"xdg-open";
    process::ProcessId pid = 0;
    if (!process::Start(opener, {target}, pid)) return false;
    // The opener hands over to the desktop and ends; it is reaped aside so that no zombie stays.
    std::thread([pid] { process::Wait(pid, -1); }).detach();
    return true;
}

}  // namespace os::shell
