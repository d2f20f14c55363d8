#include "os/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "os/Files.h"

namespace os {
namespace {

// flock has no time-out; a bounded wait polls at this pace.
constexpr auto kPollStep = std::chrono::milliseconds(5);

}  // namespace

FileLock::FileLock(const CString& lockFile) : path_(lockFile) {}

FileLock::~FileLock()
{
    Unlock();
    if (fd_ >= 0) ::close(fd_);
}

bool FileLock::Open()
{
    if (fd_ >= 0) return true;
    if (path_.IsEmpty()) return false;
    fd_ = ::open(NativePath(path_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) fd_ = ::open(NativePath(path_).c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

bool FileLock::Lock()
{
    if (locked_) return true;
    if (!Open()) return false;
    int r;
    while ((r = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {}
    locked_ = r == 0;
    return locked_;
}

bool FileLock::TryLock()
{
    if (locked_) return true;
    if (!Open()) return false;
    int r;
    while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    locked_ = r == 0;
    return locked_;
}

bool FileLock::LockFor(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (TryLock()) return true;
        if (fd_ < 0 || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

void FileLock::Unlock()
{
    if (!locked_) return;
    ::flock(fd_, LOCK_UN);
    locked_ = false;
}

}  // namespace os
