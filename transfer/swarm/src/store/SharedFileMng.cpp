#include "store/SharedFileMng.h"

#include "AutoLock.h"

namespace {
const wchar_t kMapLock[] = L"AccessFilenameMap";
}

CSharedFileMng* GetSharedFileMng()
{
    static CSharedFileMng* instance = new CSharedFileMng;
    return instance;
}

SharedFileEntry& CSharedFileMng::GetEntry(const CString& key) { return m_entries[key]; }

CString CSharedFileMng::GetFilePath(const CString& key)
{
    CAutoLock lock(kMapLock);
    return GetEntry(key).strFileName;
}

void CSharedFileMng::SetFilePath(const CString& key, const CString& name)
{
    CAutoLock lock(kMapLock);
    GetEntry(key).strFileName = name;
}

bool CSharedFileMng::IsFullShared(const CString& key)
{
    CAutoLock lock(kMapLock);
    return GetEntry(key).bWholeFile;
}

void CSharedFileMng::SetBlocks(const CString& key, const std::list<int>& blocks)
{
    CAutoLock lock(kMapLock);
    GetEntry(key).lstBlocks = blocks;
}

void CSharedFileMng::GetBlocks(const CString& key, std::list<int>& blocks)
{
    CAutoLock lock(kMapLock);
    blocks = GetEntry(key).lstBlocks;
}

bool CSharedFileMng::FindEntry(const CString& key, SharedFileEntry& entry)
{
    CAutoLock lock(kMapLock);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return false;
    entry = it->second;
    return true;
}

void CSharedFileMng::Clear()
{
    CAutoLock lock(kMapLock);
    m_entries.clear();
}
