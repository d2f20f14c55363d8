#pragma once

#include "Waypoints/IWaypoints.h"
#include "os/CString.h"
#include "os/Export.h"

// The path managers of the FQ, QK and QX product families. They share the sign-in context of the
// system's own path manager; their root is the program folder with every "../" step resolved.
namespace TavrelKVX_Waypoints {

class KVX_API ICommonWaypoints : public IWaypointsBase {
public:
    virtual bool GetInstallBaseDir(CString& strDir) = 0;
    virtual CString GetUIConfigDir() = 0;
};

// The FQ family's project cache. The interface has no destructor of its own; the manager lives
// until process exit.
class KVX_API IFQWaypoints {
public:
    virtual CString GetCacheServerDir() = 0;
    // Also creates an empty file of that name in the project folder when a name is given.
    virtual CString GetProjectCacheDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetProjectReportDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetSerialFileDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetSerialFileSubDir(int nProjId, const CString& strFileName, const CString& strSubDir) = 0;
    virtual CString GetOperDwgCacheDir() = 0;
    virtual CString GetDwgDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetPictureDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetPictureThumbDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetCheckPointDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetBVDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetCheckPointThumbDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetPictureReportDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetViewPortDir() = 0;
    virtual CString GetToolbarDir() = 0;
    virtual CString GetResPictureDir() = 0;
    virtual CString GetReportDir() = 0;
    virtual CString GetTempDataDir() = 0;
    virtual CString GetNphsfDir(int nProjId, const CString& strFileName) = 0;
    virtual CString GetCompImageDir() = 0;
    virtual CString GetCompImageTempDir() = 0;
    virtual CString GetMonitorDir() = 0;

protected:
    ~IFQWaypoints() = default;
};

class KVX_API IQKWaypoints {
public:
    virtual ~IQKWaypoints() = default;
};

class KVX_API IQXWaypoints {
public:
    virtual ~IQXWaypoints() = default;
};

}  // namespace TavrelKVX_Waypoints
