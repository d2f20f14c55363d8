#include "os/NamedLock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "os/FileLock.h"
#include "os/RuntimeFolder.h"

namespace os {

struct NamedLockEntry {
    std::mutex guard;
    std::condition_variable freed;
    std::thread::id owner;               // the holding thread, under `guard`
    int depth = 0;                       // its acquisitions, under `guard`
    std::unique_ptr<FileLock> fileLock;  // between processes; used by the holding thread only
    int users = 0;                       // lock objects on the name; under the table guard
    pid_t process = ::getpid();          // a forked child shares the lock file's flock: not its own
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

std::shared_ptr<NamedLockEntry> UseName(const CString& name)
{
    std::lock_guard<std::mutex> guard(TableGuard());
    auto it = LockTable().find(name);
    if (it != LockTable().end() && it->second->process == ::getpid()) {
        ++it->second->users;
        return it->second;
    }
    // A name the parent was using when this process was forked: its open lock file shares the
    // parent's flock, so the child opens the file again (the parent's objects keep their entry).
    auto entry = std::make_shared<NamedLockEntry>();
    const CString folder = NamedLock::LockFolder();
    if (!folder.IsEmpty()) entry->fileLock = std::make_unique<FileLock>(folder + RuntimeFileName(name) + L".lock");
    entry->users = 1;
    LockTable()[name] = entry;
    return entry;
}

// The last lock object on a name takes it out of the table and removes its lock file, so no
// descriptor and no file outlives the name's use. The file stays while another process holds the
// lock (its last user removes it then), and a killed process leaves the files of the names it was
// using to the next last user of each. Removing is safe against a new user in any process: see
// FileLock::CloseAndRemove. A new user of the name in this process, waiting on the table guard,
// makes a new entry and opens the path afresh.
void LeaveName(const CString& name, const std::shared_ptr<NamedLockEntry>& entry)
{
    std::lock_guard<std::mutex> guard(TableGuard());
    if (--entry->users > 0) return;
    auto it = LockTable().find(name);
    if (it != LockTable().end() && it->second == entry) LockTable().erase(it);
    if (!entry->fileLock) return;
    if (entry->process == ::getpid()) entry->fileLock->CloseAndRemove();
    else entry->fileLock->CloseInherited();  // the parent's: its lock and file stay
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
    // Never destroyed either: a library's destructor that takes a lock runs after the program's statics
    // are gone, and a destroyed folder's freed text named its lock file (in the working folder).
    static const CString* const folder = new CString(GetRuntimeFolder());
    return *folder;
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
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            taken =
                e.fileLock->LockFor(static_cast<int>(std::max<long long>(0, left.count()))) || e.fileLock->TryLock();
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

}  // namespace os
