/*
 * Offers the log window to the host as a command and a menu item, and opens it when the command is
 * run.
 */
#include "AddinHostOperLog.h"

#include "OperLogDlg.h"

namespace ActionLog {

CAddinHost_OperLog::CAddinHost_OperLog()
{
    m_command.caption = kCaption;
    m_command.code = kCode;
}

int CAddinHost_OperLog::RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry)
{
    if (registry) registry->RegisterCommand(kModuleId, &m_command);
    return 1;
}

int CAddinHost_OperLog::GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>& entries)
{
    // The menu item appears only once the command is marked registered, so RegisterCommands has to
    // come first.
    if (!m_command.registered) return 1;
    static_cast<KVX_AUTHMNG::StCmdInfo&>(m_menu) = m_command;
    m_menu.group = kMenuGroup;
    entries.push_back(&m_menu);
    return 1;
}

int CAddinHost_OperLog::ExecuteCommand(const CString&, void*)
{
    LogSources sources = LogSources::FromDataLayer();
    // Called before the next line moves sources away.
    if (sources.logUse) sources.logUse(kCaption);
    COperLogDlg window(std::move(sources));
    window.DoModal();
    return 1;
}

}  // namespace ActionLog
