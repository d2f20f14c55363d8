#include "Waypoints.h"

#include "PathRules.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"

namespace {

// Settings files and their templates in the template folder.
constexpr const wchar_t* kUrlSettingFile = L"urlsetting.ini";
constexpr const wchar_t* kUrlSettingTemplate = L"urlsettingtmpl.ini";
constexpr const wchar_t* kLoginSettingFile = L"LoginSetting.ini";
constexpr const wchar_t* kLoginSettingTemplate = L"LoginSettingtmpl.ini";
constexpr const wchar_t* kUserSettingFile = L"usrsetting.ini";
constexpr const wchar_t* kUserSettingTemplate = L"usrsettingtmpl.ini";
constexpr const wchar_t* kReportSettingFile = L"ReportSetting.ini";
constexpr const wchar_t* kReportSettingTemplate = L"ReportSettingTmpl.ini";

// The user's chosen folders in "usrsetting.ini": keys and default sub-folders of the user data folder.
constexpr const wchar_t* kUserFolderSection = L"waypoints";
constexpr const wchar_t* kDownloadKey = L"dldir";
constexpr const wchar_t* kDownloadDefault = L"download";
constexpr const wchar_t* k3DFileKey = L"3dfiledldir";
constexpr const wchar_t* k3DFileDefault = L"3DFile";
constexpr const wchar_t* k3DInfoKey = L"3dinfo";
constexpr const wchar_t* k3DInfoDefault = L"3dinfo";
constexpr const wchar_t* kAnalyseHistoryKey = L"analysehistory";
constexpr const wchar_t* kAnalyseHistoryDefault = L"analysehistory";

}  // namespace

CWaypoints::CWaypoints(CWaypointsInit* pInit) : m_pInit(pInit) {}

waypoints::FolderLayout CWaypoints::Layout() const
{
    static const CString exeDir = os::GetProgramFolder();
    return waypoints::FolderLayout(exeDir);
}

CString CWaypoints::ServerFolder() const { return waypoints::ServerFolderName(m_pInit->GetServerName()); }

CString CWaypoints::GetExeDir() { return Layout().Root(); }
CString CWaypoints::GetTempDir() { return Layout().Temp(); }
CString CWaypoints::GetGuidTempDir() { return Layout().GuidTemp(); }
CString CWaypoints::CreateTempName() { return Layout().NewTempFolder(); }
int CWaypoints::ClearTempDir() { return Layout().ClearGuidTemp() ? 1 : 0; }
CString CWaypoints::GetHelpDir() { return Layout().Help(); }
CString CWaypoints::GetLogDir() { return Layout().Log(); }
CString CWaypoints::GetTemplateDir() { return Layout().Template(); }
CString CWaypoints::GetReportTemplateDir() { return Layout().ReportTemplate(); }
CString CWaypoints::GetConfigDir() { return Layout().Config(); }
CString CWaypoints::GetCommonDir() { return Layout().Common(); }
CString CWaypoints::GetDataDir() { return Layout().Data(); }
CString CWaypoints::GetServerDataDir() { return Layout().ServerData(ServerFolder()); }
CString CWaypoints::GetShellDir() { return Layout().Shell(); }
CString CWaypoints::GetShellConfigDir() { return Layout().ShellConfig(); }

CString CWaypoints::GetUserDataDir()
{
    return Layout().UserData(ServerFolder(), waypoints::SafeComponent(m_pInit->GetUserName()),
                             waypoints::SafeComponent(m_pInit->GetEnterpriseId()));
}

CString CWaypoints::GetUrlSettingFile()
{
    return waypoints::SettingsFile(GetServerDataDir(), kUrlSettingFile, Layout(), kUrlSettingTemplate);
}

CString CWaypoints::GetLoginSettingFile()
{
    const CString folder =
        waypoints::ComposeFolder(GetServerDataDir(), waypoints::SafeComponent(m_pInit->GetUserName()));
    return waypoints::SettingsFile(folder, kLoginSettingFile, Layout(), kLoginSettingTemplate);
}

CString CWaypoints::GetReportSettingFile()
{
    return waypoints::SettingsFile(GetUserDataDir(), kReportSettingFile, Layout(), kReportSettingTemplate);
}

void CWaypoints::WriteUserSetting(const wchar_t* key, const CString& value)
{
    const CString file = waypoints::SettingsFile(GetUserDataDir(), kUserSettingFile, Layout(), kUserSettingTemplate);
    os::SetFileAttributes(file, os::kAttrNormal);
    os::WritePrivateProfileString(kUserFolderSection, key, value, file);
}

CString CWaypoints::UserFolderSetting(const wchar_t* key, const wchar_t* defaultFolder)
{
    const CString file = waypoints::SettingsFile(GetUserDataDir(), kUserSettingFile, Layout(), kUserSettingTemplate);
    const CString stored = os::GetPrivateProfileString(kUserFolderSection, key, L"", file, os::kProfileBufferChars);
    if (!stored.IsEmpty()) {
        CString probe = stored;
        probe.TrimRight(L'/');
        if (!probe.IsEmpty() && os::PathExists(probe)) return stored;
    }
    const CString folder = waypoints::ComposeFolder(GetUserDataDir(), defaultFolder);
    os::SetFileAttributes(file, os::kAttrNormal);
    os::WritePrivateProfileString(kUserFolderSection, key, folder, file);
    return folder;
}

CString CWaypoints::GetDownloadDir() { return UserFolderSetting(kDownloadKey, kDownloadDefault); }
void CWaypoints::SetDownloadDir(const CString& strDir) { WriteUserSetting(kDownloadKey, strDir); }
CString CWaypoints::Get3DFileDir() { return UserFolderSetting(k3DFileKey, k3DFileDefault); }
void CWaypoints::Set3DFileDir(const CString& strDir) { WriteUserSetting(k3DFileKey, strDir); }
CString CWaypoints::Get3DInfoDir() { return UserFolderSetting(k3DInfoKey, k3DInfoDefault); }
CString CWaypoints::GetAnalyseHistoryDir() { return UserFolderSetting(kAnalyseHistoryKey, kAnalyseHistoryDefault); }

int CWaypoints::GetUserId() { return m_pInit->GetUserId(); }
CString CWaypoints::GetUserName() { return m_pInit->GetUserName(); }
CString CWaypoints::GetEnterpriseId() { return m_pInit->GetEnterpriseId(); }
CString CWaypoints::GetServerName() { return m_pInit->GetServerName(); }

TavrelKVX_Waypoints::IWaypoints* GetWaypoints()
{
    static CWaypoints waypoints(CWaypointsInit::GetInstance());
    return &waypoints;
}

TavrelKVX_Waypoints::IWaypointsInit* GetWaypointsInit() { return CWaypointsInit::GetInstance(); }
