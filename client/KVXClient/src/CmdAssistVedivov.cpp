#include "KVXClient/CmdAssistVedivov.h"

#include <vector>

#include "AddinHost/AddinHost.h"
#include "Arbor/ProjTree.h"
#include "uikit/Prompter.h"

CCmdAssist_Vedivov::CCmdAssist_Vedivov()
{
    if (KVX_AUTHMNG::ICmdAssistReg* registry = GetCmdAssistReg()) registry->RegisterCmdAssist(this);
}

int CCmdAssist_Vedivov::Execute(KVX_AUTHMNG::IKVXModule* module, void* context)
{
    if (!module) return 0;
    if (context) return module->ExecuteCommand(L"01005001", context);
    if (!m_tree) return 0;
    const int kind = m_tree->GetActiveTreeKind();
    if (kind == 1) {
        uikit::MessageBox(L"暂不支持造价工程!");
        return 0;
    }
    if (kind != 2) return 1;
    std::vector<StAreaItem> items;
    m_tree->GetCheckedAreaItems(items);
    if (items.size() != 1) {
        uikit::MessageBox(L"请选择单个单位工程!");
        return 0;
    }
    StVedivovCmdContext item;
    item.id = items[0].modelId;
    item.type = items[0].kindText;
    item.name = items[0].unitName;
    item.fileName = items[0].modelName;
    return module->ExecuteCommand(L"01005001", &item);
}
