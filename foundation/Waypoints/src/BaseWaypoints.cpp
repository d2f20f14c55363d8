/*
 * Answers folder questions by building a FolderLayout on the resolved root and asking it, and
 * sign-in questions by asking the shared context. No user or server name is kept here, so a new
 * sign-in shows at the next call. Most folder getters also create the folder they name.
 */
#include "BaseWaypoints.h"

#include "PathRules.h"
#include "os/Module.h"

CBaseWaypoints::CBaseWaypoints(CWaypointsInit* pInit) : m_pInit(pInit) {}

waypoints::FolderLayout CBaseWaypoints::Layout() const
{
    // Worked out on the first call only; being a static of this one function, the root is shared
    // by the managers of all families.
    static const CString root = waypoints::RootWithoutUpSteps(os::GetProgramFolder());
    return waypoints::FolderLayout(root);
}

CString CBaseWaypoints::ServerFolder() const { return waypoints::ProductServerFolderName(m_pInit->GetServerName()); }

CString CBaseWaypoints::GetExeDir() { return Layout().Root(); }
CString CBaseWaypoints::GetTempDir() { return Layout().Temp(); }
CString CBaseWaypoints::GetGuidTempDir() { return Layout().GuidTemp(); }
CString CBaseWaypoints::CreateTempName() { return Layout().NewTempFolder(); }
// Turns the layout's bool into the interface's int: 1 when the fixed temp folder is gone,
// otherwise 0.
int CBaseWaypoints::ClearTempDir() { return Layout().ClearGuidTemp() ? 1 : 0; }
CString CBaseWaypoints::GetHelpDir() { return Layout().Help(); }
CString CBaseWaypoints::GetLogDir() { return Layout().Log(); }
CString CBaseWaypoints::GetTemplateDir() { return Layout().Template(); }
CString CBaseWaypoints::GetConfigDir() { return Layout().Config(); }
CString CBaseWaypoints::GetCommonDir() { return Layout().Common(); }
CString CBaseWaypoints::GetDataDir() { return Layout().Data(); }
CString CBaseWaypoints::GetShellDir() { return Layout().Shell(); }
CString CBaseWaypoints::GetShellConfigDir() { return Layout().ShellConfig(); }
bool CBaseWaypoints::GetInstallBaseDir(CString& strDir) { return Layout().InstallBase(strDir); }
CString CBaseWaypoints::GetUIConfigDir() { return Layout().UIConfig(); }
int CBaseWaypoints::GetUserId() { return m_pInit->GetUserId(); }
CString CBaseWaypoints::GetUserName() { return m_pInit->GetUserName(); }
CString CBaseWaypoints::GetEnterpriseId() { return m_pInit->GetEnterpriseId(); }
CString CBaseWaypoints::GetServerName() { return m_pInit->GetServerName(); }

CString CBaseWaypoints::GetUserDataDir()
{
    // The levels nest as data, server, user, enterprise. SafeComponent keeps the user and
    // enterprise names to one path level each, so neither can lead out of the folder above.
    return Layout().UserData(ServerFolder(), waypoints::SafeComponent(m_pInit->GetUserName()),
                             waypoints::SafeComponent(m_pInit->GetEnterpriseId()));
}
