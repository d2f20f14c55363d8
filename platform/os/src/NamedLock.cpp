#include "os/NamedLock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "os/FileLock.h"
#include "os/RuntimeFolder.h"

namespace os {

struct NamedLockEntry {
    std::mutex guard;
    std::condition_variable freed;
    std::thread::id owner;  // the holding thread, under `guard`
    int depth = 0;          // its acquisitions, under `guard`
    std::unique_ptr<FileLock> fileLock;  // between processes; used by the holding thread only
    int users = 0;                       // lock objects on the name; under the table guard
    std::list<CString>::iterator idleAt; // its place among the idle names when users is 0
};

namespace {

// Never destroyed: locks may be released while a library's statics are going away.
std::mutex& TableGuard()
{
    static auto* guard = new std::mutex;
    return *guard;
}

std::map<CString, std::shared_ptr<NamedLockEntry>>& LockTable()
{
    static auto* table = new std::map<CString, std::shared_ptr<NamedLockEntry>>;
    return *table;
}

// Names no lock object uses, the least recently released first. The most recent stay open, so a
// name taken over and over does not open its lock file every time.
constexpr size_t kIdleNamesKept = 64;

std::list<CString>& IdleNames()
{
    static auto* idle = new std::list<CString>;
    return *idle;
}

// Under the table guard: closes the idle name at `at` and drops it from the table.
void CloseIdleName(std::list<CString>::iterator at)
{
    auto it = LockTable().find(*at);
    if (it != LockTable().end()) {
        if (it->second->fileLock) it->second->fileLock->CloseAndRemove();
        LockTable().erase(it);
    }
    IdleNames().erase(at);
}

std::shared_ptr<NamedLockEntry> UseName(const CString& name)
{
    std::lock_guard<std::mutex> guard(TableGuard());
    auto it = LockTable().find(name);
    if (it != LockTable().end()) {
        if (it->second->users++ == 0) IdleNames().erase(it->second->idleAt);
        return it->second;
    }
    auto entry = std::make_shared<NamedLockEntry>();
    const CString folder = NamedLock::LockFolder();
    if (!folder.IsEmpty()) entry->fileLock = std::make_unique<FileLock>(folder + RuntimeFileName(name) + L".lock");
    entry->users = 1;
    LockTable().emplace(name, entry);
    return entry;
}

// After the last lock object on a name ends, the name joins the idle ones, and the least recently
// used idle name beyond the few kept is closed: a long-running process would otherwise keep a
// descriptor for every name it ever used.
void LeaveName(const CString& name, const std::shared_ptr<NamedLockEntry>& entry)
{
    std::lock_guard<std::mutex> guard(TableGuard());
    if (--entry->users > 0) return;
    auto it = LockTable().find(name);
    if (it == LockTable().end() || it->second != entry) {
        if (entry->fileLock) entry->fileLock->CloseAndRemove();  // the table was emptied meanwhile
        return;
    }
    entry->idleAt = IdleNames().insert(IdleNames().end(), name);
    if (IdleNames().size() > kIdleNamesKept) CloseIdleName(IdleNames().begin());
}

// Under the entry's guard: the calling thread gives the name up.
void Free(NamedLockEntry& e)
{
    e.owner = std::thread::id();
    e.depth = 0;
    e.freed.notify_one();
}

}  // namespace

NamedLock::NamedLock(const CString& name) : name_(name), entry_(UseName(name)) {}

NamedLock::~NamedLock()
{
    while (held_ > 0) Release();
    LeaveName(name_, entry_);
}

CString NamedLock::LockFolder()
{
    static const CString folder = GetRuntimeFolder();
    return folder;
}

bool NamedLock::Acquire(unsigned timeoutMs)
{
    NamedLockEntry& e = *entry_;
    const auto me = std::this_thread::get_id();
    const bool infinite = timeoutMs == kWaitInfinite;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);
    {
        std::unique_lock<std::mutex> lock(e.guard);
        if (e.owner == me) {
            ++e.depth;
            ++held_;
            return true;
        }
        auto isFree = [&e] { return e.depth == 0; };
        if (infinite) e.freed.wait(lock, isFree);
        else if (!e.freed.wait_until(lock, deadline, isFree)) return false;
        e.owner = me;
        e.depth = 1;
    }
    bool taken = true;
    if (e.fileLock) {
        if (infinite) {
            taken = e.fileLock->Lock();
        } else {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            taken = e.fileLock->LockFor(static_cast<int>(std::max<long long>(0, left.count()))) || e.fileLock->TryLock();
        }
    }
    if (!taken) {
        std::lock_guard<std::mutex> lock(e.guard);
        Free(e);
        return false;
    }
    ++held_;
    return true;
}

bool NamedLock::TryAcquire()
{
    NamedLockEntry& e = *entry_;
    {
        std::lock_guard<std::mutex> lock(e.guard);
        if (e.depth > 0) return false;
        e.owner = std::this_thread::get_id();
        e.depth = 1;
    }
    if (e.fileLock && !e.fileLock->TryLock()) {
        std::lock_guard<std::mutex> lock(e.guard);
        Free(e);
        return false;
    }
    ++held_;
    return true;
}

void NamedLock::Release()
{
    if (held_ == 0) return;
    --held_;
    NamedLockEntry& e = *entry_;
    std::lock_guard<std::mutex> lock(e.guard);
    if (--e.depth > 0) return;
    if (e.fileLock && e.fileLock->IsLocked()) e.fileLock->Unlock();
    Free(e);
}

void NamedLock::CloseIdleNames()
{
    // Entries still used by a lock object live on with it and close when it ends.
    std::lock_guard<std::mutex> guard(TableGuard());
    while (!IdleNames().empty()) CloseIdleName(IdleNames().begin());
    LockTable().clear();
}

}  // namespace os
