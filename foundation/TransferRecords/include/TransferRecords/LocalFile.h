#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The record files of what has been downloaded on this machine: "LocalProj.xml" (projects),
// "3DFile.xml" (3D files of quantity projects) and "Proj3DInfo.xml" (3D information folders of
// cost projects). The client and the transfer manager both write them; the local store
// (projects/LocalStore) implements them, and the transfer manager loads it by name and reaches the
// files through its plain export GetLocalFileGrp, so the interface lives here, below both. Every
// operation reads the file from disk under the file's lock, so the two processes never mix writes.
namespace LOCAL_FILE {

struct StLocalProj {
    int ProjID = 0;
    int DeptID = 0;
    CString ProjName;
    CString ProjGUID;
    CString ProjMD5;
    CString LocalPath;
};

struct StSLHoops {
    int ProjID = 0;
    CString ProjName;
    CString LocalPath;
    CString FileUUID;
};

struct StZJHoops {
    CString ProjKey;
    CString InfoDir;
};

// The operations of one file. `path` is the file's full path or a folder ending with '/'; a path
// that does not contain the file's name gets the name appended as it is. A missing file is made
// from its template. Failure is only the false result; nothing is shown.
template <typename Record>
class KVX_API IRecordFile {
public:
    virtual ~IRecordFile() = default;
    // The records in document order, duplicates included; empty when it fails.
    virtual bool Load(const CString& path, std::vector<Record>& records) = 0;
    // Rewrites the file with exactly these records.
    virtual bool SaveAll(const CString& path, const std::vector<Record>& records) = 0;
    // Replaces the first record with the same key, or appends it.
    virtual bool Put(const CString& path, const Record& record) = 0;
};

class KVX_API ILocalProjFile : public IRecordFile<StLocalProj> {};
class KVX_API ILocalSLHoops : public IRecordFile<StSLHoops> {};
class KVX_API ILocalZJHoops : public IRecordFile<StZJHoops> {};

class KVX_API ILocalFileGrp {
public:
    virtual ~ILocalFileGrp() = default;
    virtual ILocalProjFile* GetProjFile() = 0;
    virtual ILocalSLHoops* GetSLHoops() = 0;
    virtual ILocalZJHoops* GetZJHoops() = 0;
};

}  // namespace LOCAL_FILE

// The process's one group; never deleted by the caller.
KVX_EXTERN_C LOCAL_FILE::ILocalFileGrp* GetLocalFileGrp();
