/*
 * Offers one analysis command to the client and runs it. Registration hands out the address of the
 * command record, and the navigation and panel lists receive copies of it once it is marked
 * registered. A run collects the checked items of the active tree, loads their data types and then
 * opens the condition dialog; an empty selection or a failed load ends in a warning and 0 instead.
 */
#include "AddinHostSA.h"

#include "AddinHost/CmdContexts.h"
#include "uikit/Prompter.h"

namespace ResourceModule {

CAddinHost_SA::CAddinHost_SA(SASources sources) : m_sources(sources), m_dialog(std::move(sources))
{
    m_command.caption = kModuleText;
    m_command.code = kCode;
}

int CAddinHost_SA::RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry)
{
    return registry ? registry->RegisterCommand(kModuleId, &m_command) : 0;
}

int CAddinHost_SA::GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries)
{
    if (!m_command.registered) return 1;
    // The assignment fills only the base part shared with the command, so the order is set
    // separately. The list gets a pointer to a member, which holds only while this object lives.
    static_cast<KVX_AUTHMNG::StCmdInfo&>(m_nav) = m_command;
    m_nav.order = kNavOrder;
    entries.push_back(&m_nav);
    return 1;
}

int CAddinHost_SA::GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>& entries)
{
    if (!m_command.registered) return 1;
    m_panel = m_command;
    entries.push_back(&m_panel);
    return 1;
}

int CAddinHost_SA::ExecuteCommand(const CString& code, void* context)
{
    if (m_sources.logUse) m_sources.logUse(kModuleText);
    auto* sa = static_cast<SACmdContext*>(context);
    if (code != m_command.code.c_str() || !sa) return 0;
    m_dialog.SetContext(sa->tree, sa->report);
    sa->out = this;

    bool empty = false;
    // For another tree kind, or no tree, empty stays false and the mode the dialog already has
    // decides which load runs below.
    switch (sa->tree ? sa->tree->GetActiveTreeKind() : 0) {
    case 1:
        m_dialog.CostNodes().clear();
        sa->tree->GetCheckedCostNodes(m_dialog.CostNodes());
        empty = m_dialog.CostNodes().empty();
        if (!empty) m_dialog.SetMode(kCostMode);
        break;
    case 2:
        m_dialog.Models().clear();
        sa->tree->GetCheckedAreaItems(m_dialog.Models());
        empty = m_dialog.Models().empty();
        if (!empty) m_dialog.SetMode(kQuantityMode);
        break;
    default: break;
    }
    if (empty) {
        uikit::MessageBox(L"请选择待分析工程!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return 0;
    }

    bool loaded = false;
    if (m_dialog.GetMode() == kCostMode) {
        std::vector<CString> keys;
        for (const StCostNode& node : m_dialog.CostNodes()) keys.push_back(node.id);
        m_dialog.CostDataTypes().clear();
        loaded = m_sources.costDataTypes && m_sources.costDataTypes(keys, m_dialog.CostDataTypes());
    } else {
        loaded = m_dialog.LoadAnalysisInfo();
    }
    if (!loaded) {
        uikit::MessageBox(L"获取工程数据类型失败!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return 0;
    }
    m_dialog.DoModal();
    return 1;
}

void CAddinHost_SA::AddHistoryReport(const CString& name)
{
    if (m_sources.historyFolders && IsSafeAnalysisName(name)) AddShownName(m_sources.historyFolders(), name);
}

}  // namespace ResourceModule
