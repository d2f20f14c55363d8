#include "OpenBeneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform_server {

namespace {

// O_NONBLOCK: opening a FIFO put in the store must not hold a worker.
constexpr int kFileFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
constexpr int kFolderFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_DIRECTORY;

BeneathResult FromErrno(int error)
{
    return error == ELOOP || error == EXDEV ? BeneathResult::Refused : BeneathResult::Missing;
}

// openat2 where the kernel has it: -1 with errno ENOSYS (or EPERM under a filter) otherwise.
int OpenAt2(int dirFd, const std::string& relative)
{
#ifdef SYS_openat2
    open_how how{};
    how.flags = static_cast<unsigned long long>(kFileFlags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how));
#else
    (void)dirFd;
    (void)relative;
    errno = ENOSYS;
    return -1;
#endif
}

// The same without openat2: one folder at a time, none of them followed if it is a link.
int OpenStepwise(int dirFd, const std::vector<std::string>& parts)
{
    int at = dirFd;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const int next = ::openat(at, parts[i].c_str(), kFolderFlags);
        int error = errno;
        // O_NOFOLLOW with O_DIRECTORY tells a link to a folder only as "not a folder".
        struct stat st {};
        if (next < 0 && error == ENOTDIR && ::fstatat(at, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            error = ELOOP;
        if (at != dirFd) ::close(at);
        if (next < 0) {
            errno = error;
            return -1;
        }
        at = next;
    }
    const int fd = ::openat(at, parts.back().c_str(), kFileFlags);
    const int error = errno;
    if (at != dirFd) ::close(at);
    errno = error;
    return fd;
}

}  // namespace

BeneathResult OpenBeneath(int dirFd, const std::string& relative, int& fd, bool withoutOpenAt2)
{
    if (relative.empty() || relative.front() == '/') return BeneathResult::Refused;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= relative.size()) {
        auto end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(start, end - start);
        if (part == "..") return BeneathResult::Refused;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    if (parts.empty()) return BeneathResult::Missing;

    int opened = -1;
    if (withoutOpenAt2) errno = ENOSYS;
    else opened = OpenAt2(dirFd, relative);
    if (opened < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG)) opened = OpenStepwise(dirFd, parts);
    if (opened < 0) return FromErrno(errno);
    struct stat st {};
    if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened);
        return BeneathResult::Missing;
    }
    fd = opened;
    return BeneathResult::Opened;
}

}  // namespace platform_server
