/*
 * Keeps one process-wide map from a shared file's key to its entry; each accessor but GetEntry
 * takes the named map lock and copies values in or out before releasing it.
 */
#include "store/SharedFileMng.h"

#include "AutoLock.h"

namespace {}

CSharedFileMng* GetSharedFileMng()
{
    static CSharedFileMng* instance = new CSharedFileMng;
    return instance;
}

// Takes no lock itself. operator[] adds an empty entry for an unknown key, so even the getters
// built on it can grow the map, while FindEntry looks without adding.
SharedFileEntry& CSharedFileMng::GetEntry(const CString& key) { return m_entries[key]; }

CString CSharedFileMng::GetFilePath(const CString& key)
{
    CAutoLock lock(kSharedFileMapLock);
    return GetEntry(key).strFileName;
}

void CSharedFileMng::SetFilePath(const CString& key, const CString& name)
{
    CAutoLock lock(kSharedFileMapLock);
    GetEntry(key).strFileName = name;
}

bool CSharedFileMng::IsFullShared(const CString& key)
{
    CAutoLock lock(kSharedFileMapLock);
    return GetEntry(key).bWholeFile;
}

void CSharedFileMng::SetBlocks(const CString& key, const std::list<int>& blocks)
{
    CAutoLock lock(kSharedFileMapLock);
    GetEntry(key).lstBlocks = blocks;
}

void CSharedFileMng::GetBlocks(const CString& key, std::list<int>& blocks)
{
    CAutoLock lock(kSharedFileMapLock);
    blocks = GetEntry(key).lstBlocks;
}

bool CSharedFileMng::FindEntry(const CString& key, SharedFileEntry& entry)
{
    CAutoLock lock(kSharedFileMapLock);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return false;
    entry = it->second;
    return true;
}

// A reference obtained from GetEntry dangles once this has run.
void CSharedFileMng::Clear()
{
    CAutoLock lock(kSharedFileMapLock);
    m_entries.clear();
}
