#include "PrepCommon/OutputFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/Files.h"

namespace PrepCommon {

bool WriteOutputFile(const CString& path, std::string_view bytes)
{
    if (path.IsEmpty()) return false;
    const std::string native = os::NativePath(path);
    // O_EXCL: a name that is taken (a link to nothing too) is left to the replacing writer. A file beside
    // the name renamed over it cost a second change of the folder a file.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST && os::WriteFileUnflushed(path, bytes);
    bool ok = true;
    for (std::string_view left = bytes; ok && !left.empty();) {
        const ssize_t n = ::write(fd, left.data(), left.size());
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) left.remove_prefix(static_cast<size_t>(n));
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(native.c_str());
    return ok;
}

bool CopyOutputFile(const CString& from, const CString& to)
{
    return os::CopyFile(from, to, true) || os::CopyFileUnflushed(from, to);
}

}  // namespace PrepCommon
