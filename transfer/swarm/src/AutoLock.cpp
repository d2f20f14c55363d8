#include "AutoLock.h"

#include <algorithm>
#include <chrono>
#include <list>
#include <map>

#include "os/FileLock.h"
#include "os/Files.h"
#include "os/RuntimeFolder.h"

struct NamedLockEntry {
    std::timed_mutex mutex;                 // between threads of this process
    std::unique_ptr<os::FileLock> fileLock;  // between processes
    int users = 0;                          // guards on the name; under the table guard
    std::list<CLockName>::iterator idleAt;  // its place among the idle names when users is 0
};

namespace {

// Never destroyed: the engine may be released while the library's statics are going away.
std::mutex& TableGuard()
{
    static std::mutex* guard = new std::mutex;
    return *guard;
}

std::map<CLockName, std::shared_ptr<NamedLockEntry>>& LockTable()
{
    static auto* table = new std::map<CLockName, std::shared_ptr<NamedLockEntry>>;
    return *table;
}

// Names no guard uses, the least recently released first. The most recent stay open, so a name
// taken over and over (a block queue, a data file) does not open its lock file every time.
constexpr size_t kIdleNamesKept = 64;

std::list<CLockName>& IdleNames()
{
    static auto* idle = new std::list<CLockName>;
    return *idle;
}

// Under the table guard: closes the idle name at `at` and drops it from the table.
void CloseIdleName(std::list<CLockName>::iterator at)
{
    auto it = LockTable().find(*at);
    if (it != LockTable().end()) {
        it->second->fileLock->CloseAndRemove();
        LockTable().erase(it);
    }
    IdleNames().erase(at);
}

std::shared_ptr<NamedLockEntry> GetLockEvent(const CLockName& name)
{
    std::lock_guard<std::mutex> guard(TableGuard());
    auto it = LockTable().find(name);
    if (it != LockTable().end()) {
        if (it->second->users++ == 0)
            IdleNames().erase(it->second->idleAt);
        return it->second;
    }
    auto entry = std::make_shared<NamedLockEntry>();
    entry->fileLock = std::make_unique<os::FileLock>(GetLockFolder() + os::RuntimeFileName(name.GetText()) + L".lock");
    entry->users = 1;
    LockTable().emplace(name, entry);
    return entry;
}

// After the last guard on a name lets go, the name joins the idle ones, and the least recently
// used idle name beyond the few kept is closed: a long-running process would otherwise keep a
// descriptor for every name it ever used (several per download).
void ReleaseLockEvent(const CLockName& name, const std::shared_ptr<NamedLockEntry>& entry)
{
    std::lock_guard<std::mutex> guard(TableGuard());
    if (--entry->users > 0)
        return;
    auto it = LockTable().find(name);
    if (it == LockTable().end() || it->second != entry) {
        entry->fileLock->CloseAndRemove();  // the table was emptied while the guard held it
        return;
    }
    entry->idleAt = IdleNames().insert(IdleNames().end(), name);
    if (IdleNames().size() > kIdleNamesKept)
        CloseIdleName(IdleNames().begin());
}

CString FullName(const CString& lockName)
{
    return CString(L"AUTOLOCK_") + (lockName.IsEmpty() ? CString(L"DEFAULT_EVENT") : lockName);
}

}  // namespace

CString GetLockFolder()
{
    // Without a private runtime folder the lock files cannot be opened and the locks hold only
    // inside the process.
    static const CString folder = [] {
        const CString runtime = os::GetRuntimeFolder();
        return runtime.IsEmpty() ? CString(L"/nonexistent-kvx-locks/") : runtime;
    }();
    return folder;
}

bool LockFolderUsable()
{
    return GetLockFolder().Find(L"/nonexistent-") != 0;
}

CAutoLock::CAutoLock(const CString& lockName, unsigned timeoutMs)
    : m_name(FullName(lockName))
{
    m_entry = GetLockEvent(m_name);
    if (timeoutMs == kInfiniteWait) {
        m_entry->mutex.lock();
        // Without a lock file (no private lock folder) the lock holds inside the process only.
        m_entry->fileLock->Lock();
        m_held = true;
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!m_entry->mutex.try_lock_for(std::chrono::milliseconds(timeoutMs)))
        return;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const int left = static_cast<int>(timeoutMs - std::min<long long>(timeoutMs, spent.count()));
    if (!m_entry->fileLock->LockFor(left) && !m_entry->fileLock->TryLock()) {
        m_entry->mutex.unlock();
        return;
    }
    m_held = true;
}

std::unique_ptr<CAutoLock> CAutoLock::TryTake(const CString& lockName)
{
    std::unique_ptr<CAutoLock> lock(new CAutoLock);
    lock->m_name = CLockName(FullName(lockName));
    lock->m_entry = GetLockEvent(lock->m_name);
    if (!lock->m_entry->mutex.try_lock())
        return nullptr;
    if (!lock->m_entry->fileLock->TryLock() && LockFolderUsable()) {
        lock->m_entry->mutex.unlock();
        return nullptr;
    }
    lock->m_held = true;
    return lock;
}

CAutoLock::~CAutoLock()
{
    if (!m_entry)
        return;
    if (m_held) {
        if (m_entry->fileLock->IsLocked())
            m_entry->fileLock->Unlock();
        m_entry->mutex.unlock();
    }
    ReleaseLockEvent(m_name, m_entry);
}

void CAutoLock::CloseLockEvents()
{
    // Idle names close now. Entries still held by a guard live on with that guard and close with
    // its release; later guards make new ones.
    std::lock_guard<std::mutex> guard(TableGuard());
    while (!IdleNames().empty())
        CloseIdleName(IdleNames().begin());
    LockTable().clear();
}
