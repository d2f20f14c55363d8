#pragma once

#include <memory>

#include "os/CString.h"
#include "os/Export.h"

// A lock by name, exclusive among the threads of this process and every process of the user: in
// the process a table of names, between processes a lock file in the user's runtime folder held
// with flock, so the kernel releases the lock of a holder that ends or crashes. Without a runtime
// folder the lock holds inside the process only.
//
// A name stays in the table while lock objects use it; the last one to go closes the lock file and
// removes it (safely against a new user in any process: see FileLock::CloseAndRemove), so the
// runtime folder holds the files of names in use only.
namespace os {

constexpr unsigned kWaitInfinite = 0xFFFFFFFFu;

struct NamedLockEntry;

class KVX_API NamedLock {
public:
    explicit NamedLock(const CString& name);
    // Releases every acquisition this object still holds.
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Waits at most timeoutMs for the lock (kWaitInfinite: without limit). The thread that holds
    // the name (through any lock object) acquires it again at once; each acquisition is released
    // once, and the name is free when the last one is.
    bool Acquire(unsigned timeoutMs = kWaitInfinite);
    // Takes the lock only when nobody holds it, the calling thread included.
    bool TryAcquire();
    // Gives up one acquisition of this object.
    void Release();
    bool IsHeld() const { return held_ > 0; }

    // The folder of the lock files (with a trailing '/'), or empty when there is none.
    static CString LockFolder();

private:
    CString name_;
    std::shared_ptr<NamedLockEntry> entry_;
    int held_ = 0;
};

}  // namespace os
