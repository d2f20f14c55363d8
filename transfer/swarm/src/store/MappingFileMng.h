#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "store/FileMappingFile.h"

// The process's open data files: each path is mapped once and shared by every user in the process.
// A file that some thread or process is finishing is not opened.
class CMappingFileMng {
public:
    virtual ~CMappingFileMng() = default;
    CFileMappingFile* AddBusyFile(const CString& path, long long size);
    bool FreeBusyFile(const CString& path, const CString& fileKey);
    void FreeAllBusyFiles();

private:
    std::mutex m_mapGuard;  // lookups and insertions of different paths
    std::map<CString, std::unique_ptr<CFileMappingFile>> m_files;
};

CMappingFileMng* GetMappingFileMng();
void ReleaseMappingFileMng();

// Held while a file is being finished; the pool refuses the file while anyone holds it.
CString FinishFileLockName(const CString& pathDigest);
