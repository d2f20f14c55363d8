#include "os/Shell.h"

#include <cstdlib>

#include "os/Process.h"
#include "os/TextCodec.h"

namespace os::shell {

bool Open(const std::wstring& target)
{
    if (target.empty()) return false;
    const char* configured = std::getenv("KVX_SHELL_OPENER");
    const std::wstring opener = configured && *configured ? os::text::FromUtf8(configured) : L"xdg-open";
    process::ProcessId pid = 0;
    // The opener hands over to the desktop and ends.
    return process::StartDetached(opener, {target}, pid);
}

}  // namespace os::shell
