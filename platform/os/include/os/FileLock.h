#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "os/CString.h"
#include "os/Export.h"

// Locks between processes (and between threads) as flock lock files. The kernel releases the lock
// when its holder ends, so a crashed holder never blocks the others.
namespace os {

struct FileLockWait;

class KVX_API FileLock {
public:
    // The lock file is created when missing; only CloseAndRemove removes it.
    explicit FileLock(const CString& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits without limit.
    bool Lock();
    bool TryLock();
    // Waits at most timeoutMs milliseconds, woken by the holder's release or end. A contended wait
    // runs a blocking flock in a thread of its own, which a time-out leaves to give the lock back.
    bool LockFor(int timeoutMs);
    void Unlock();
    bool IsLocked() const { return locked_; }
    // Gives the lock up and closes the file, removing it when no other opener holds the lock. Safe
    // because every locker checks, once it holds the lock, that its file has not been removed,
    // and opens the path again when it has. A later lock opens the file again.
    void CloseAndRemove();
    // Closes the file without unlocking or removing it: for a lock file inherited through fork,
    // whose open file (and flock) the parent shares.
    void CloseInherited()
    {
        DropWaiter(false);
        CloseFile();
    }

private:
    bool Open();
    void CloseFile();
    // flock with `how` on the current file of the path; false when the lock is not had.
    bool Take(int how);
    enum { kTaken, kWaiting, kFailed, kStale };
    // Takes the file of the waiter left by a bounded wait once it has the lock: with LOCK_NB in
    // `how` only when the lock is free now, else waiting until `deadline` (max: no limit).
    // kWaiting while it still waits; kFailed when its flock failed, kStale when it locked a file
    // removed since: then the usual way locks the path.
    int AwaitWaiter(int how, std::chrono::steady_clock::time_point deadline);
    // Lets the waiter go: it gives the lock back when it gets it; one that has it already gives it
    // back now (`release`; not for a waiter inherited through fork, whose file the parent shares).
    void DropWaiter(bool release);
    CString path_;
    std::string native_;
    int fd_ = -1;
    bool locked_ = false;
    std::shared_ptr<FileLockWait> waiter_;  // a bounded wait's waiter still asleep in flock
};

// Holds the lock for its scope.
class KVX_API FileLockGuard {
public:
    explicit FileLockGuard(FileLock& lock) : lock_(lock), owns_(lock.Lock()) {}
    ~FileLockGuard()
    {
        if (owns_) lock_.Unlock();
    }
    FileLockGuard(const FileLockGuard&) = delete;
    FileLockGuard& operator=(const FileLockGuard&) = delete;
    bool OwnsLock() const { return owns_; }

private:
    FileLock& lock_;
    bool owns_;
};

}  // namespace os
