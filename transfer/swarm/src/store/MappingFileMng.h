#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "store/FileMappingFile.h"

// The process's open data files: each path is mapped once and shared by every user in the process.
// A file that some thread or process is finishing is not opened. Peers' reads hold the mapping
// they read from, so a free while a read is under way closes it only when that read is done.
class CMappingFileMng {
public:
    virtual ~CMappingFileMng() = default;
    CFileMappingFile* AddBusyFile(const CString& path, long long size);
    // The mapping a peer's reads come from, which they may hold across several reads; null when
    // the file cannot be had (being finished, or not there).
    std::shared_ptr<CFileMappingFile> HoldBusyFile(const CString& path) { return Acquire(path, 0); }
    bool FreeBusyFile(const CString& path, const CString& fileKey);
    void FreeAllBusyFiles();

private:
    std::shared_ptr<CFileMappingFile> Acquire(const CString& path, long long size);

    std::mutex m_mapGuard;  // lookups and insertions of different paths
    std::map<CString, std::shared_ptr<CFileMappingFile>> m_files;
};

CMappingFileMng* GetMappingFileMng();
void ReleaseMappingFileMng();

// The named locks of a data file, by the digest of its path (MD5OfText), shared with the user's other engine
// processes. Held while a file is being finished; the pool refuses the file while anyone holds it.
CString FinishFileLockName(const CString& pathDigest);
// Around a change of the pool's entry for the file.
CString UpdateFileLockName(const CString& pathDigest);
// Around the making of the file's mapping and its finishing.
CString CreateFileLockName(const CString& pathDigest);
// Around a free of the file's mapping, which a peer's read waits out.
CString FreeFileLockName(const CString& pathDigest);

class CLockNameUse;

// Keeps a data file's named locks in use while its task lives, so the guards of its steps (the file made,
// finished, freed) find the names' lock files open instead of making and removing one each.
class CDataFileLockNames {
public:
    CDataFileLockNames();
    ~CDataFileLockNames();
    void Use(const CString& dataFilePath);

private:
    std::vector<std::unique_ptr<CLockNameUse>> m_uses;
};
