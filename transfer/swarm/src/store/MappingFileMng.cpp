#include "store/MappingFileMng.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "AutoLock.h"
#include "Digest.h"
#include "Log4C.h"
#include "os/Files.h"
#include "store/SharedFileMng.h"

namespace {
CMappingFileMng* g_pool = nullptr;
std::mutex g_poolGuard;
}  // namespace

CMappingFileMng* GetMappingFileMng()
{
    std::lock_guard<std::mutex> guard(g_poolGuard);
    if (!g_pool) g_pool = new CMappingFileMng;
    return g_pool;
}

void ReleaseMappingFileMng()
{
    std::lock_guard<std::mutex> guard(g_poolGuard);
    if (g_pool) {
        g_pool->FreeAllBusyFiles();
        delete g_pool;
        g_pool = nullptr;
    }
}

CString FinishFileLockName(const CString& pathDigest) { return L"FinishFile" + pathDigest; }

CString UpdateFileLockName(const CString& pathDigest) { return L"UpdateFilePointer" + pathDigest; }

CString CreateFileLockName(const CString& pathDigest) { return L"CREATE_KERNEL_EVENT" + pathDigest; }

CString FreeFileLockName(const CString& pathDigest) { return L"FreeFilePointer" + pathDigest; }

CDataFileLockNames::CDataFileLockNames() = default;

CDataFileLockNames::~CDataFileLockNames() = default;

void CDataFileLockNames::Use(const CString& dataFilePath)
{
    m_uses.clear();
    const CString digest = MD5OfText(dataFilePath);
    for (const CString& name :
         {UpdateFileLockName(digest), CreateFileLockName(digest), FinishFileLockName(digest), FreeFileLockName(digest)})
        m_uses.push_back(std::make_unique<CLockNameUse>(name));
}

CFileMappingFile* CMappingFileMng::AddBusyFile(const CString& path, long long size)
{
    return Acquire(path, size).get();
}

std::shared_ptr<CFileMappingFile> CMappingFileMng::Acquire(const CString& path, long long size)
{
    P2SPLog(L"[INFO]: Thread-0x%x begin to add a busy file.", CurrentThreadTag());
    const CString digest = MD5OfText(path);
    CAutoLock lock(UpdateFileLockName(digest));
    {
        std::lock_guard<std::mutex> guard(m_mapGuard);
        auto& slot = m_files[path];
        if (slot) return slot;
    }
    CAutoLock eventLock(CreateFileLockName(digest));
    // The design's "FinishFile" event, reset while a file is finished, is a lock here: held by
    // the finisher, only tested by the pool.
    if (!CAutoLock::TryTake(FinishFileLockName(digest))) {
        P2SPLog(L"[ERROR]: Other instance is finishing the file('%s').", path);
        return nullptr;
    }
    // A peer's read (no size) never makes the file: a data file removed after a failed download
    // would come back empty.
    if (size <= 0 && !os::PathExists(path)) return nullptr;
    auto file = std::make_shared<CFileMappingFile>();
    // A process that mapped the file and has just been killed lets go of its lock only once the
    // system has torn its memory down, some time after it has been reaped (up to about 100 ms
    // for a large file): a task taking over its own download right after a crash asks again for
    // a while. A peer's read gives up at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!file->Open(path, size, true, true)) {
        if (size <= 0 || file->LastError() != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            P2SPLog(L"[ERROR]: OpenFile('%s') failed!Error code:%d", path, file->LastError());
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> guard(m_mapGuard);
    m_files[path] = file;
    return file;
}

bool CMappingFileMng::FreeBusyFile(const CString& path, const CString& fileKey)
{
    const CString digest = MD5OfText(path);
    CAutoLock lock(UpdateFileLockName(digest));
    {
        CAutoLock mapLock(kSharedFileMapLock);
        GetSharedFileMng()->GetEntry(fileKey).strFileName.Empty();
    }
    std::shared_ptr<CFileMappingFile> file;
    {
        std::lock_guard<std::mutex> guard(m_mapGuard);
        auto it = m_files.find(path);
        if (it != m_files.end()) file = std::move(it->second);
    }
    if (file) {
        // A peer's read still under way keeps the mapping until it is done; the last holder
        // closes it.
        CAutoLock freeLock(FreeFileLockName(digest));
        file.reset();
    }
    return true;
}

void CMappingFileMng::FreeAllBusyFiles()
{
    P2SPLog(L"[INFO]: Thread-0x%x begin to free busy file.", CurrentThreadTag());
    std::lock_guard<std::mutex> guard(m_mapGuard);
    m_files.clear();  // no task is left: the pool held the last reference of each
}
