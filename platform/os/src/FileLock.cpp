#include "os/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

FileLock::FileLock(const CString& lockFile) : path_(lockFile), native_(NativePath(lockFile)) {}

FileLock::~FileLock()
{
    Unlock();
    CloseFile();
}

void FileLock::CloseFile()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    locked_ = false;
}

bool FileLock::Open()
{
    if (fd_ >= 0) return true;
    if (path_.IsEmpty()) return false;
    fd_ = ::open(native_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) fd_ = ::open(native_.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

bool FileLock::LockedStaleFile() const
{
    // Lock files are only ever created and removed, never renamed or linked: a file that still
    // has its name is the one at the path.
    struct stat held {};
    return ::fstat(fd_, &held) == 0 && held.st_nlink == 0;
}

bool FileLock::Take(int how)
{
    if (locked_) return true;
    for (;;) {
        if (!Open()) return false;
        int r;
        while ((r = ::flock(fd_, how)) != 0 && errno == EINTR) {}
        if (r != 0) return false;
        if (!LockedStaleFile()) break;
        // Its holder removed the file while this one waited: lock the file now at the path.
        CloseFile();
    }
    locked_ = true;
    return true;
}

bool FileLock::Lock() { return Take(LOCK_EX); }

bool FileLock::TryLock() { return Take(LOCK_EX | LOCK_NB); }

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

void FileLock::CloseAndRemove()
{
    if (fd_ < 0) return;
    // Removed only while this opener holds the lock on the file still at the path, so no other
    // holder can be left locking a removed file while a newcomer locks a new one.
    if ((locked_ || ::flock(fd_, LOCK_EX | LOCK_NB) == 0) && !LockedStaleFile()) ::unlink(native_.c_str());
    CloseFile();
}

}  // namespace os
