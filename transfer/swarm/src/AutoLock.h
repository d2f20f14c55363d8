#pragma once

#include <memory>
#include <mutex>

#include "os/CString.h"

// Locks of the engine. A named lock is exclusive among every thread of this process and every
// process of the same user that runs the engine: in the process it is a mutex kept in a table by
// name, between processes a lock file held with flock (a crashed holder releases it). A name stays
// in the table while guards use it and for a while after among a few idle names; an idle name
// pushed out, and every idle name at engine release, closes (and removes) its lock file.

class CLockName {
public:
    CLockName() = default;
    explicit CLockName(const CString& text) : m_text(text) {}
    const CString& GetText() const { return m_text; }
    bool operator<(const CLockName& other) const { return m_text.compare(other.m_text) < 0; }

private:
    CString m_text;
};

struct NamedLockEntry;

constexpr unsigned kInfiniteWait = 0xFFFFFFFFu;

class CAutoLock {
public:
    explicit CAutoLock(const CString& lockName, unsigned timeoutMs = kInfiniteWait);
    ~CAutoLock();
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;
    bool IsHeld() const { return m_held; }

    // Takes the lock only when nobody holds it; the guard then holds it until destroyed.
    static std::unique_ptr<CAutoLock> TryTake(const CString& lockName);
    // Closes the idle names and empties the table (engine release); guards made later open the
    // lock files again.
    static void CloseLockEvents();

private:
    CAutoLock() = default;
    CLockName m_name;
    std::shared_ptr<NamedLockEntry> m_entry;
    bool m_held = false;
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
bool LockFolderUsable();
