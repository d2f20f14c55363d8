#include "AutoLock.h"

namespace {

CString FullName(const CString& lockName)
{
    return CString(L"AUTOLOCK_") + (lockName.IsEmpty() ? CString(L"DEFAULT_EVENT") : lockName);
}

}  // namespace

CAutoLock::CAutoLock(const CString& lockName, unsigned timeoutMs) : m_lock(FullName(lockName))
{
    m_lock.Acquire(timeoutMs);
}

CAutoLock::CAutoLock(const CString& lockName, NoWait) : m_lock(FullName(lockName)) {}

std::unique_ptr<CAutoLock> CAutoLock::TryTake(const CString& lockName)
{
    std::unique_ptr<CAutoLock> lock(new CAutoLock(lockName, NoWait{}));
    if (!lock->m_lock.TryAcquire()) return nullptr;
    return lock;
}

CString GetLockFolder()
{
    // Without a private runtime folder there are no lock files and the locks hold inside the
    // process only.
    const CString folder = os::NamedLock::LockFolder();
    return folder.IsEmpty() ? CString(L"/nonexistent-kvx-locks/") : folder;
}
