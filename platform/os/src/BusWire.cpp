/*
 * Locates the bus folder and a peer's program folder, and turns a deadline into a millisecond
 * count; a folder that cannot be had comes back as an empty string.
 */
#include "BusWire.h"

#include <unistd.h>

#include <algorithm>

#include "os/Files.h"
#include "os/RuntimeFolder.h"

namespace os::bus::detail {

std::string BusFolder()
{
    // Worked out once per process and kept, even when empty, so a runtime folder that appears
    // later is not noticed.
    static const std::string folder = [] {
        const CString runtime = GetRuntimeFolder();
        if (runtime.IsEmpty()) return std::string();
        const CString bus = MakePrivateFolder(runtime + L"bus");
        return bus.IsEmpty() ? std::string() : NativePath(bus);
    }();
    return folder;
}

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The cap keeps a far deadline from overflowing int.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

CString ProgramFolderOf(int pid)
{
    char buf[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof(buf) - 1);
    if (n <= 0) return CString();
    std::string path(buf, static_cast<std::size_t>(n));
    // Keeps the slash: "/opt/app/run" becomes "/opt/app/".
    path.erase(path.rfind('/') + 1);
    return FromNativePath(path);
}

}  // namespace os::bus::detail
