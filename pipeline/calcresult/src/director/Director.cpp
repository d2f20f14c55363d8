/*
 * Opens the director's member objects on request and holds the process-wide path of the library
 * upgrade map. The open methods return a pointer to a member, or null when opening fails; the path
 * is reached under one mutex.
 */
#include "director/Director.h"

#include <memory>
#include <mutex>

#include "XmlKit/XmlKit.h"
#include "os/Files.h"

namespace {

// The mutex is never deleted, so it can still be locked while static objects are destroyed at
// exit.
std::mutex& PathGuard()
{
    static auto* guard = new std::mutex;
    return *guard;
}

// Callers hold PathGuard while they use the reference.
CString& UpgradeMapPath()
{
    static CString path = L"../QVIMUpgrade/BillQuotaUpgrade.xml";
    return path;
}

}  // namespace

CString LibUpgradeMapPath()
{
    std::lock_guard<std::mutex> lock(PathGuard());
    // The copy is made before the lock is released.
    return UpgradeMapPath();
}

IQVDMDatabaseOper* CQVDMDirector::OpenDatabase(const CString& path, bool isQD)
{
    return m_database.Open(path, isQD) ? &m_database : nullptr;
}

#ifdef QVRESULT_V1
IQVDMQTResult* CQVDMDirector::GetQTResult(const CString& path, bool qdMode)
{
    return m_resultFile.OpenFile(path, qdMode) ? &m_resultFile : nullptr;
}
#else
IQVDMQTXMResult* CQVDMDirector::GetQTXMResult(const CString& path)
{
    return m_resultFile.LocateResultFile(path) ? &m_resultFile : nullptr;
}

// The returned pointer leads to the shared string itself, so a later call changes the text behind
// it.
const CString* CQVDMDirector::SetLibUpgradeMapPath(const CString& path)
{
    std::lock_guard<std::mutex> lock(PathGuard());
    UpgradeMapPath() = path;
    return &UpgradeMapPath();
}
#endif
