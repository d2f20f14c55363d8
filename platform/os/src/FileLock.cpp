#include "os/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "os/Files.h"

namespace os {
namespace {

int OpenLockFile(const std::string& native)
{
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
}

// Lock files are only ever created and removed, never renamed or linked: a file that still has its
// name is the one at the path.
bool IsStaleFile(int fd)
{
    struct stat held {};
    return ::fstat(fd, &held) == 0 && held.st_nlink == 0;
}

// flock with `how` on *fd, the path's file; a file its holder removed while this one waited is
// closed and the path opened and locked again. False when the lock is not had.
bool FlockAtPath(const std::string& native, int* fd, int how)
{
    for (;;) {
        if (*fd < 0) *fd = OpenLockFile(native);
        if (*fd < 0) return false;
        int r;
        while ((r = ::flock(*fd, how)) != 0 && errno == EINTR) {}
        if (r != 0) return false;
        if (!IsStaleFile(*fd)) return true;
        ::close(*fd);
        *fd = -1;
    }
}

}  // namespace

// A bounded wait's meeting point with its waiter thread, which outlives the wait when it times out.
// The file is the waiter's own open file of the path, opened before the waiter starts and closed by
// the waiter only when abandoned (else by the lock object), so the object may also lock it without
// blocking.
struct FileLockWait {
    std::mutex mutex;
    std::condition_variable done;
    int fd = -1;
    bool finished = false;   // the waiter's flock returned; `locked` says how
    bool locked = false;     // the file holds the lock
    bool abandoned = false;  // the lock object let the waiter go: it gives the lock back and closes
};

namespace {

// The waiter: a blocking flock on its own open file of the path, woken by the holder's release or end.
void WaitForLock(const std::shared_ptr<FileLockWait>& wait)
{
    int r;
    while ((r = ::flock(wait->fd, LOCK_EX)) != 0 && errno == EINTR) {}
    std::lock_guard<std::mutex> lock(wait->mutex);
    if (wait->abandoned) {
        if (r == 0) ::flock(wait->fd, LOCK_UN);
        ::close(wait->fd);
        return;
    }
    wait->finished = true;
    wait->locked = r == 0;
    wait->done.notify_one();
}

}  // namespace

FileLock::FileLock(const CString& lockFile) : path_(lockFile), native_(NativePath(lockFile)) {}

FileLock::~FileLock()
{
    Unlock();
    DropWaiter(true);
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
    fd_ = OpenLockFile(native_);
    return fd_ >= 0;
}

int FileLock::AwaitWaiter(int how, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(waiter_->mutex);
    auto finished = [this] { return waiter_->finished; };
    if (how & LOCK_NB) {
        // The waiter's own file locks without blocking only when no one else holds the lock (or
        // when it holds it already): then its flock returns at once too.
        if (!finished() && ::flock(waiter_->fd, LOCK_EX | LOCK_NB) != 0) return kWaiting;
        waiter_->done.wait(lock, finished);
    } else if (deadline == std::chrono::steady_clock::time_point::max()) {
        waiter_->done.wait(lock, finished);
    } else if (!waiter_->done.wait_until(lock, deadline, finished)) {
        return kWaiting;
    }
    const int fd = waiter_->fd;
    const bool locked = waiter_->locked;
    lock.unlock();
    waiter_.reset();
    if (!locked || IsStaleFile(fd)) {
        // Failed, or locked a file its holder removed meanwhile (the path is to be locked again).
        ::close(fd);
        return locked ? kStale : kFailed;
    }
    CloseFile();
    fd_ = fd;
    locked_ = true;
    return kTaken;
}

void FileLock::DropWaiter(bool release)
{
    if (!waiter_) return;
    {
        std::lock_guard<std::mutex> lock(waiter_->mutex);
        if (!release) {
            ::close(waiter_->fd);  // a copy inherited through fork, without the waiter thread
        } else if (!waiter_->finished) {
            waiter_->abandoned = true;
        } else {
            if (waiter_->locked) ::flock(waiter_->fd, LOCK_UN);
            ::close(waiter_->fd);
        }
    }
    waiter_.reset();
}

bool FileLock::Take(int how)
{
    if (locked_) return true;
    if (waiter_) {
        // A wait that timed out left its waiter asleep in flock, in this object's place in the
        // queue: this object's lock is that waiter's, never one taken past it on another file.
        const int r = AwaitWaiter(how, std::chrono::steady_clock::time_point::max());
        if (r == kTaken || r == kWaiting) return r == kTaken;
    }
    if (!Open()) return false;
    locked_ = FlockAtPath(native_, &fd_, how);
    return locked_;
}

bool FileLock::Lock() { return Take(LOCK_EX); }

bool FileLock::TryLock() { return Take(LOCK_EX | LOCK_NB); }

bool FileLock::LockFor(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    if (locked_) return true;
    for (;;) {
        if (waiter_) {
            const int r = AwaitWaiter(LOCK_EX, deadline);
            if (r != kStale) return r == kTaken;
        }
        if (TryLock()) return true;
        if (fd_ < 0 || std::chrono::steady_clock::now() >= deadline) return false;
        // flock has no time-out: a thread of its own waits in a blocking flock on a second open
        // file of the path (so the lock is that file's), and this one waits for it until the
        // deadline. Taken, its file becomes this object's. A wait that timed out keeps the waiter
        // for this object's next lock; if the object goes first, the waiter gives the lock back as
        // soon as it gets it and closes its file, touching nothing of the object's.
        const int fd = OpenLockFile(native_);
        if (fd < 0) return false;
        waiter_ = std::make_shared<FileLockWait>();
        waiter_->fd = fd;
        try {
            std::thread(WaitForLock, waiter_).detach();
        } catch (const std::system_error&) {
            ::close(fd);
            waiter_.reset();
            return false;
        }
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
    DropWaiter(true);
    if (fd_ < 0) return;
    // Removed only while this opener holds the lock on the file still at the path, so no other
    // holder can be left locking a removed file while a newcomer locks a new one.
    if ((locked_ || ::flock(fd_, LOCK_EX | LOCK_NB) == 0) && !IsStaleFile(fd_)) ::unlink(native_.c_str());
    CloseFile();
}

}  // namespace os
