#pragma once

#include <vector>

#include "LocalStore/TransferHandOff.h"
#include "Reservoir/ProjectRecords.h"
#include "TransferRecords/LocalFile.h"
#include "os/CString.h"
#include "os/Export.h"
#include "os/MessageBus.h"

// The client's record of the projects and 3D files downloaded to this machine, and the receivers of
// the transfer manager's completion messages.

// The project desk, told when the local projects change; `cost` is true when a cost project
// ("造价工程") was concerned.
class KVX_API IProjectDesk {
public:
    virtual ~IProjectDesk() = default;
    virtual void RefreshProjects(bool cost) = 0;
    virtual bool RefreshProjectsEx(bool cost) = 0;
};

class KVX_API ILocalStore {
public:
    virtual ~ILocalStore() = default;
    // 1 and the recorded path when the project is recorded, else 0 and an empty path; the file
    // itself is not looked at.
    virtual int GetLocalPath(int projId, CString& path) = 0;
    // Hands the download to the transfer manager; `action` is what follows ("打开工程", "查看报表").
    virtual int DownloadProject(ProjectRecord* project, CString& action) = 0;
    // 0 not recorded or not told, 3 not a civil-works project, else the civil-works edition (1, 2).
    virtual int GetProjEdition(ProjectRecord* project, CString& path) = 0;
    // Deletes the local copies and, unless `localOnly`, the projects on the server: 1 done, 0 failed.
    virtual int DeleteLocalProjects(std::vector<ProjectRecord*>& projects, bool localOnly) = 0;
    virtual void SetOwner(IProjectDesk* owner) = 0;
    // Reloads "LocalProj.xml" (made from its template when missing): 1 loaded, 0 otherwise.
    virtual int Refresh() = 0;
};

class KVX_API IFerryMsg {
public:
    virtual ~IFerryMsg() = default;
    // A WM_COPYDATA message the client's main window received from the transfer manager.
    virtual void OnFerryMessage(const os::COPYDATASTRUCT* data) = 0;
    // Copies an uploaded 3D file into the 3D file folder and records it (the 3D file store only).
    virtual void RegisterLocalFile(int& projId, CString& projName, CString& sourcePath) = 0;
};

class KVX_API I3DFileMng {
public:
    virtual ~I3DFileMng() = default;
    // 1 and the path when a current local file exists (`version` empty: any version), else 0.
    virtual int GetLocal3DFile(int projId, CString& path, CString& version) = 0;
    // 1 when the download was handed to the transfer manager.
    virtual int Download3DFile(int projId) = 0;
    virtual int Delete3DFile(int projId) = 0;
};

namespace LOCAL_FILE {

class KVX_API IZJHoopsFileMng {
public:
    virtual ~IZJHoopsFileMng() = default;
    // True when the key has a recorded folder and that path exists; `folder` gets the recorded one.
    virtual bool GetLocal3DPath(CString& projKey, CString& folder) = 0;
    virtual void Download3D(CString& projName, CString& projKey) = 0;
};

}  // namespace LOCAL_FILE

// The process's objects; they live until the library is unloaded and are never deleted by callers.
KVX_API ILocalStore* GetLocalStore();
KVX_API IDownloadSetting* GetDownloadSetting();
KVX_API IProjUploadData* GetProjUploadData();
KVX_API IFerryMsg* GetFerryMsg();
KVX_API I3DFileMng* Get3DFileMng();
KVX_API IFerryMsg* GetQv3DFileXMsg();
KVX_API LOCAL_FILE::IZJHoopsFileMng* GetZJHoopsFileMng();
