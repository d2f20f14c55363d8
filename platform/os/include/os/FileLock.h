#pragma once

#include "os/CString.h"
#include "os/Export.h"

// Locks between processes (and between threads) as flock lock files. The kernel releases the lock
// when its holder ends, so a crashed holder never blocks the others.
namespace os {

class KVX_API FileLock {
public:
    // The lock file is created when missing and never removed.
    explicit FileLock(const CString& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits without limit.
    bool Lock();
    bool TryLock();
    // Waits at most timeoutMs milliseconds.
    bool LockFor(int timeoutMs);
    void Unlock();
    bool IsLocked() const { return locked_; }

private:
    bool Open();
    CString path_;
    int fd_ = -1;
    bool locked_ = false;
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
