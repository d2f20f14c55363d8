#pragma once

#include <list>
#include <map>

#include "os/CString.h"

// The named lock of the shared-file map, shared with the user's other engine processes.
inline constexpr wchar_t kSharedFileMapLock[] = L"AccessFilenameMap";

// Per process: for each shared file (by its MD5) which file of the shared folder holds it and how
// much of it can be served.
struct SharedFileEntry {
    CString strFileName;
    bool bWholeFile = false;
    std::list<int> lstBlocks;
};

class CSharedFileMng {
public:
    virtual ~CSharedFileMng() = default;
    CString GetFilePath(const CString& key);
    void SetFilePath(const CString& key, const CString& name);
    bool IsFullShared(const CString& key);
    void SetBlocks(const CString& key, const std::list<int>& blocks);
    void GetBlocks(const CString& key, std::list<int>& blocks);
    // A copy of the key's entry without making one: keys other peers send never add entries.
    bool FindEntry(const CString& key, SharedFileEntry& entry);
    // Callers hold "AccessFilenameMap" while they use the entry.
    SharedFileEntry& GetEntry(const CString& key);
    void Clear();

private:
    std::map<CString, SharedFileEntry> m_entries;
};

CSharedFileMng* GetSharedFileMng();
