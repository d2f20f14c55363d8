#pragma once

#include "FolderLayout.h"
#include "Waypoints/IWaypoints.h"
#include "WaypointsInit.h"

// The system's own path manager. Every user-dependent path is computed afresh from the sign-in
// context on each call.
class CWaypoints : public TavrelKVX_Waypoints::IWaypoints {
public:
    explicit CWaypoints(CWaypointsInit* pInit);

    CString GetExeDir() override;
    CString GetTempDir() override;
    CString GetGuidTempDir() override;
    CString CreateTempName() override;
    int ClearTempDir() override;
    CString GetHelpDir() override;
    CString GetLogDir() override;
    CString GetTemplateDir() override;
    CString GetReportTemplateDir() override;
    CString GetUserDataDir() override;
    CString GetConfigDir() override;
    CString GetDownloadDir() override;
    void SetDownloadDir(const CString& strDir) override;
    CString Get3DFileDir() override;
    void Set3DFileDir(const CString& strDir) override;
    CString Get3DInfoDir() override;
    CString GetAnalyseHistoryDir() override;
    CString GetCommonDir() override;
    CString GetDataDir() override;
    CString GetUrlSettingFile() override;
    CString GetServerDataDir() override;
    CString GetShellDir() override;
    CString GetShellConfigDir() override;
    int GetUserId() override;
    CString GetUserName() override;
    CString GetEnterpriseId() override;
    CString GetServerName() override;
    CString GetReportSettingFile() override;
    CString GetLoginSettingFile() override;

private:
    waypoints::FolderLayout Layout() const;
    CString ServerFolder() const;
    CString UserFolderSetting(const wchar_t* key, const wchar_t* defaultFolder);
    void WriteUserSetting(const wchar_t* key, const CString& value);

    CWaypointsInit* m_pInit;
};
