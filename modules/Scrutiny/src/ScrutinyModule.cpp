/*
 * Registers the module's command with the host, offers it as a navigation and a panel entry once
 * it is registered, and opens a modeless dialog when the command runs. The host receives pointers
 * to members of the frame, so those entries are good only while the frame lives; AuditFrame keeps
 * one for the whole process.
 */
#include "Scrutiny/ScrutinyModule.h"

#include "AddinHost/CmdContexts.h"
#include "Scrutiny/ScrutinyDlg.h"
#include "Scrutiny/ScrutinyEnv.h"

namespace Scrutiny {

CAddinHost_Audit::CAddinHost_Audit()
{
    m_command.caption = kModuleText;
    m_command.code = kCommandCode;
}

CAddinHost_Audit::~CAddinHost_Audit()
{
    // The dialog goes first, so a worker handed over while it is destroyed is still caught by the
    // join below.
    m_dialog.reset();
    // No worker of the module outlives it.
    JoinDroppedFetches(true);
}

int CAddinHost_Audit::RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry)
{
    if (registry) registry->RegisterCommand(kModuleId, &m_command);
    return 1;
}

int CAddinHost_Audit::GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries)
{
    if (!m_command.registered) return 1;
    static_cast<KVX_AUTHMNG::StCmdInfo&>(m_nav) = m_command;
    m_nav.order = 4;
    entries.push_back(&m_nav);
    return 1;
}

int CAddinHost_Audit::GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>& entries)
{
    if (!m_command.registered) return 1;
    m_panel = m_command;
    entries.push_back(&m_panel);
    return 1;
}

int CAddinHost_Audit::ExecuteCommand(const CString&, void* context)
{
    if (!context) return 0;
    const auto& c = *static_cast<const ScrutinyCommandContext*>(context);
    // Released before the new dialog is built; plain assignment would destroy the old one only
    // after the new one exists.
    m_dialog.reset();
    LogFunctionUse(kModuleText, c.checkedId);
    m_dialog = std::make_unique<CScrutinyDlg>();
    m_dialog->SetUnitProj(c.checkedId);
    m_dialog->SetUnitProjList(c.allIds);
    m_dialog->ShowModeless(nullptr);
    return 0;
}

void CAddinHost_Audit::CloseWindows() { m_dialog.reset(); }

void CScrutinyImpl::ShowAuditDlg(int, int)
{
    CScrutinyDlg dialog;
    dialog.DoModal();
}

CAddinHost_Audit& AuditFrame()
{
    static CAddinHost_Audit frame;
    return frame;
}

CScrutinyImpl& ScrutinyEntry()
{
    static CScrutinyImpl entry;
    return entry;
}

}  // namespace Scrutiny
