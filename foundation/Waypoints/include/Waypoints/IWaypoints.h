#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The installation's folders and per-user settings files. Every folder path ends with '/'; a
// folder getter creates its folder when nothing of that name exists.
namespace TavrelKVX_Waypoints {

// What every path manager answers: the installation's own folders and the signed-in user.
class KVX_API IWaypointsBase {
public:
    virtual ~IWaypointsBase() = default;
    virtual CString GetExeDir() = 0;
    virtual CString GetTempDir() = 0;
    virtual CString GetGuidTempDir() = 0;
    virtual CString CreateTempName() = 0;
    virtual int ClearTempDir() = 0;
    virtual CString GetHelpDir() = 0;
    virtual CString GetLogDir() = 0;
    virtual CString GetTemplateDir() = 0;
    virtual CString GetUserDataDir() = 0;
    virtual CString GetConfigDir() = 0;
    virtual CString GetCommonDir() = 0;
    virtual CString GetDataDir() = 0;
    virtual CString GetShellDir() = 0;
    virtual CString GetShellConfigDir() = 0;
    virtual int GetUserId() = 0;
    virtual CString GetUserName() = 0;
    virtual CString GetEnterpriseId() = 0;
    virtual CString GetServerName() = 0;
};

// The system's own path manager.
class KVX_API IWaypoints : public IWaypointsBase {
public:
    virtual CString GetReportTemplateDir() = 0;
    virtual CString GetDownloadDir() = 0;
    virtual void SetDownloadDir(const CString& strDir) = 0;
    virtual CString Get3DFileDir() = 0;
    virtual void Set3DFileDir(const CString& strDir) = 0;
    virtual CString Get3DInfoDir() = 0;
    virtual CString GetAnalyseHistoryDir() = 0;
    virtual CString GetUrlSettingFile() = 0;
    virtual CString GetServerDataDir() = 0;
    virtual CString GetReportSettingFile() = 0;
    virtual CString GetLoginSettingFile() = 0;
};

// The sign-in context the per-user folders depend on.
class KVX_API IWaypointsInit {
public:
    virtual ~IWaypointsInit() = default;
    virtual void SetServerName(const CString& strServer) = 0;
    virtual void SetUserName(const CString& strUser) = 0;
    virtual void SetUserId(int nUserId) = 0;
    virtual void SetEnterpriseId(const CString& strEnterprise) = 0;
};

}  // namespace TavrelKVX_Waypoints
