#pragma once

#include <memory>
#include <mutex>

#include "os/CString.h"
#include "os/NamedLock.h"

// Locks of the engine. A named lock is os::NamedLock under the engine's prefix: exclusive among
// every thread of this process and every process of the same user that runs the engine; a
// crashed holder releases it.

constexpr unsigned kInfiniteWait = os::kWaitInfinite;

class CAutoLock {
public:
    explicit CAutoLock(const CString& lockName, unsigned timeoutMs = kInfiniteWait);
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;
    bool IsHeld() const { return m_lock.IsHeld(); }

    // Takes the lock only when nobody holds it; the guard then holds it until destroyed.
    static std::unique_ptr<CAutoLock> TryTake(const CString& lockName);
    // The engine's release. A name leaves the table, lock file included, with its last guard, so
    // nothing is left open to close here.
    static void CloseLockEvents() {}

private:
    friend class CLockNameUse;
    struct NoWait {};
    CAutoLock(const CString& lockName, NoWait);
    os::NamedLock m_lock;
};

// Keeps a name in use without taking it: while one lives, the guards taken on the name find its
// lock file open instead of making it and removing it again each time (an open, an unlink and the
// lock folder's directory lock, shared with every engine process of the user). For names taken
// in a tight loop, such as a data file's for each piece a peer reads.
class CLockNameUse {
public:
    explicit CLockNameUse(const CString& lockName) : m_use(lockName, CAutoLock::NoWait{}) {}

private:
    CAutoLock m_use;
};

// A lock for state that only this process sees; the holding thread may take it again.
class CSLock {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CSAutoLock {
public:
    explicit CSAutoLock(CSLock* lock) : m_lock(lock) { m_lock->Lock(); }
    ~CSAutoLock() { m_lock->Unlock(); }
    CSAutoLock(const CSAutoLock&) = delete;
    CSAutoLock& operator=(const CSAutoLock&) = delete;

private:
    CSLock* m_lock;
};

// Folder of the engine's lock files (private to the user).
CString GetLockFolder();
