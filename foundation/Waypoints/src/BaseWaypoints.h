/*
 * Gives the FQ, QK and QX managers one implementation of the common folders, to which each adds
 * the interface of its own family as a second base. Calls on either interface end in the same
 * object, which reads the sign-in values through m_pInit and builds paths through Layout and
 * ServerFolder.
 */
#pragma once

#include "FolderLayout.h"
#include "Waypoints/ICommonWaypoints.h"
#include "WaypointsInit.h"

// The base of the product-family path managers: the folders of the system's path manager, built on
// the product root and with the product families' server folder name.
class CBaseWaypoints : public TavrelKVX_Waypoints::ICommonWaypoints {
public:
    // The context is stored, not copied or owned: it must be non-null and outlive the manager.
    explicit CBaseWaypoints(CWaypointsInit* pInit);

    CString GetExeDir() override;
    CString GetTempDir() override;
    CString GetGuidTempDir() override;
    CString CreateTempName() override;
    int ClearTempDir() override;
    CString GetHelpDir() override;
    CString GetLogDir() override;
    CString GetTemplateDir() override;
    CString GetUserDataDir() override;
    CString GetConfigDir() override;
    CString GetCommonDir() override;
    CString GetDataDir() override;
    CString GetShellDir() override;
    CString GetShellConfigDir() override;
    bool GetInstallBaseDir(CString& strDir) override;
    CString GetUIConfigDir() override;
    int GetUserId() override;
    CString GetUserName() override;
    CString GetEnterpriseId() override;
    CString GetServerName() override;

protected:
    // Returns a fresh value at each call; a layout holds only the root string, so there is no
    // state to keep in step.
    waypoints::FolderLayout Layout() const;
    // Depends on the server name at the time of the call, so a path built from it should not be
    // kept across a change of sign-in.
    CString ServerFolder() const;

    CWaypointsInit* m_pInit;
};

// Adds the project cache folders. The object has two interface bases at different addresses, so
// convert between them through this class, never by reinterpreting a pointer. IFQWaypoints has a
// protected destructor and cannot be used to delete the manager.
class CFQWaypoints : public CBaseWaypoints, public TavrelKVX_Waypoints::IFQWaypoints {
public:
    using CBaseWaypoints::CBaseWaypoints;

    CString GetCacheServerDir() override;
    // Here and in the other getters that take nProjId, a non-empty strFileName makes a file in the
    // project folder as a side effect; the result is a folder in every case.
    CString GetProjectCacheDir(int nProjId, const CString& strFileName) override;
    CString GetProjectReportDir(int nProjId, const CString& strFileName) override;
    CString GetSerialFileDir(int nProjId, const CString& strFileName) override;
    CString GetSerialFileSubDir(int nProjId, const CString& strFileName, const CString& strSubDir) override;
    CString GetOperDwgCacheDir() override;
    CString GetDwgDir(int nProjId, const CString& strFileName) override;
    CString GetPictureDir(int nProjId, const CString& strFileName) override;
    CString GetPictureThumbDir(int nProjId, const CString& strFileName) override;
    CString GetCheckPointDir(int nProjId, const CString& strFileName) override;
    CString GetBVDir(int nProjId, const CString& strFileName) override;
    CString GetCheckPointThumbDir(int nProjId, const CString& strFileName) override;
    CString GetPictureReportDir(int nProjId, const CString& strFileName) override;
    CString GetViewPortDir() override;
    CString GetToolbarDir() override;
    CString GetResPictureDir() override;
    CString GetReportDir() override;
    CString GetTempDataDir() override;
    CString GetNphsfDir(int nProjId, const CString& strFileName) override;
    CString GetCompImageDir() override;
    CString GetCompImageTempDir() override;
    CString GetMonitorDir() override;
};

// Adds no folders: IQKWaypoints declares only a destructor, so all the behaviour comes from the
// common base.
class CQKWaypoints : public CBaseWaypoints, public TavrelKVX_Waypoints::IQKWaypoints {
public:
    using CBaseWaypoints::CBaseWaypoints;
};

class CQXWaypoints : public CBaseWaypoints, public TavrelKVX_Waypoints::IQXWaypoints {
public:
    using CBaseWaypoints::CBaseWaypoints;
};
