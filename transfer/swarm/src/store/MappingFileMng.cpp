#include "store/MappingFileMng.h"

#include "AutoLock.h"
#include "Digest.h"
#include "Log4C.h"
#include "store/SharedFileMng.h"

namespace {
CMappingFileMng* g_pool = nullptr;
std::mutex g_poolGuard;
}  // namespace

CMappingFileMng* GetMappingFileMng()
{
    std::lock_guard<std::mutex> guard(g_poolGuard);
    if (!g_pool)
        g_pool = new CMappingFileMng;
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

CString FinishFileLockName(const CString& pathDigest)
{
    return L"FinishFile" + pathDigest;
}

CFileMappingFile* CMappingFileMng::AddBusyFile(const CString& path, long long size)
{
    P2SPLog(L"[INFO]: Thread-0x%x begin to add a busy file.", CurrentThreadTag());
    const CString digest = MD5OfText(path);
    CAutoLock lock(L"UpdateFilePointer" + digest);
    {
        std::lock_guard<std::mutex> guard(m_mapGuard);
        auto& slot = m_files[path];
        if (slot)
            return slot.get();
    }
    CAutoLock eventLock(L"CREATE_KERNEL_EVENT" + digest);
    // The design's "FinishFile" event, reset while a file is finished, is a lock here: held by
    // the finisher, only tested by the pool.
    if (!CAutoLock::TryTake(FinishFileLockName(digest))) {
        P2SPLog(L"[ERROR]: Other instance is finishing the file('%s').", path);
        return nullptr;
    }
    auto file = std::make_unique<CFileMappingFile>();
    if (!file->Open(path, size, true, true)) {
        P2SPLog(L"[ERROR]: OpenFile('%s') failed!Error code:%d", path, 0);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(m_mapGuard);
    auto& slot = m_files[path];
    slot = std::move(file);
    return slot.get();
}

bool CMappingFileMng::FreeBusyFile(const CString& path, const CString& fileKey)
{
    const CString digest = MD5OfText(path);
    CAutoLock lock(L"UpdateFilePointer" + digest);
    {
        CAutoLock mapLock(L"AccessFilenameMap");
        GetSharedFileMng()->GetEntry(fileKey).strFileName.Empty();
    }
    std::unique_ptr<CFileMappingFile> file;
    {
        std::lock_guard<std::mutex> guard(m_mapGuard);
        auto it = m_files.find(path);
        if (it != m_files.end())
            file = std::move(it->second);
    }
    if (file) {
        CAutoLock freeLock(L"FreeFilePointer" + digest);
        file->Close();
    }
    return true;
}

void CMappingFileMng::FreeAllBusyFiles()
{
    P2SPLog(L"[INFO]: Thread-0x%x begin to free busy file.", CurrentThreadTag());
    std::lock_guard<std::mutex> guard(m_mapGuard);
    for (auto& [path, file] : m_files)
        if (file)
            file->Close();
    m_files.clear();
}
