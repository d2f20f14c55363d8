#include "KVXClient/CmdAssists.h"

#include "AddinHost/AddinHost.h"
#include "AddinHost/CmdContexts.h"
#include "Arbor/ProjTree.h"
#include "KVXClient/Seams.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"
#include "uikit/Prompter.h"

namespace {

CCmdAssist_SA* g_analysis = nullptr;

int Refuse(const wchar_t* text)
{
    uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
    return 0;
}

StVedivovCmdContext ContextOf(const StAreaItem& item)
{
    StVedivovCmdContext context;
    context.id = item.modelId;
    context.type = item.kindText;
    context.name = item.unitName;
    context.fileName = item.modelName;
    return context;
}

}  // namespace

CCmdAssistBase::CCmdAssistBase(const CString& code) : m_code(code) { GetCmdAssistReg()->RegisterCmdAssist(this); }

CCmdAssistBase::~CCmdAssistBase() { GetCmdAssistReg()->UnregisterCmdAssist(this); }

int CCmdAssist_Uploader::Execute(KVX_AUTHMNG::IKVXModule* module, void*)
{
    FunctionUseRecord use;
    use.functionGroup = KVX_CONST::FUNC_UPLOAD_PROJECT;
    use.function = KVX_CONST::FUNC_UPLOAD_PROJECT;
    GetFunctionLogMgrInterface()->AddFunctionLog(use);
    return module ? module->ExecuteCommand(m_code.c_str(), nullptr) : 0;
}

int CCmdAssist_PlanTask::Execute(KVX_AUTHMNG::IKVXModule* module, void* context)
{
    return module ? module->ExecuteCommand(m_code.c_str(), context) : 0;
}

int CCmdAssist_Intake::Execute(KVX_AUTHMNG::IKVXModule* module, void*)
{
    IntakeCmdContext context;
    context.tree = m_tree;
    if (module) module->ExecuteCommand(m_code.c_str(), &context);
    return 1;
}

CCmdAssist_SA::CCmdAssist_SA() : CCmdAssistBase(KVX_CONST::CODE_RESOURCE_ANALYSIS) { g_analysis = this; }

CCmdAssist_SA::~CCmdAssist_SA()
{
    if (g_analysis == this) g_analysis = nullptr;
}

KVX_ADDIN_SA::IAnalysisDlgCtrl* CCmdAssist_SA::CurrentAnalysisCtrl()
{
    return g_analysis ? g_analysis->m_ctrl : nullptr;
}

int CCmdAssist_SA::Execute(KVX_AUTHMNG::IKVXModule* module, void*)
{
    if (!m_report) m_report = KVXClient::Seams::ReportShow();
    if (!m_tree || !m_report || !module) return 0;
    SACmdContext context;
    context.tree = m_tree;
    context.report = m_report;
    const int result = module->ExecuteCommand(m_code.c_str(), &context);
    m_ctrl = context.out;
    return result;
}

int CCmdAssist_Vedivov::Execute(KVX_AUTHMNG::IKVXModule* module, void* context)
{
    if (!module) return 0;
    // The tree's own context: the module gets it as it came.
    if (context) return module->ExecuteCommand(m_code.c_str(), context);
    if (!m_tree) return 0;
    const int kind = m_tree->GetActiveTreeKind();
    if (kind == 1) return Refuse(L"暂不支持造价工程!");
    if (kind != 2) return 1;
    std::vector<StAreaItem> items;
    m_tree->GetCheckedAreaItems(items);
    if (items.size() != 1) return Refuse(L"请选择单个单位工程!");
    StVedivovCmdContext item = ContextOf(items.front());
    return module->ExecuteCommand(m_code.c_str(), &item);
}

int CCmdAssist_ConstrMng::Execute(KVX_AUTHMNG::IKVXModule* module, void*)
{
    if (!m_tree) return 0;
    // Boxes only from the pane's own assist.
    auto refuse = [this](const wchar_t* text) { return m_pane ? Refuse(text) : 0; };
    if (m_tree->GetActiveTreeKind() != 2) return refuse(L"目前此功能只支持土建工程!");
    std::vector<StAreaItem> items;
    m_tree->GetCheckedAreaItems(items);
    if (items.size() != 1) return refuse(L"请选择单个模型节点!");
    if (items.front().kindText != KVX_CONST::KIND_TJ_BUDGET) return refuse(L"目前此功能只支持土建工程!");
    std::vector<StSLProjAnalysisInfo> infos;
    GetProjMngExtInterface()->GetSLProjAnalysisInfo({items.front().modelId}, infos);
    bool contract = false;
    for (const StSLProjAnalysisInfo& info : infos)
        if (info.strProjAttr == L"CB" && info.nDataType == 4) contract = true;
    if (!contract) return refuse(L"此模型没有清单承包数据,请导入后再使用施工管理功能!");
    if (!module) return 0;
    StVedivovCmdContext item = ContextOf(items.front());
    return module->ExecuteCommand(m_code.c_str(), &item);
}

int CCmdAssist_Scrutiny::Execute(KVX_AUTHMNG::IKVXModule* module, void*)
{
    KVX_PERMISSION::IPermissionInfo* rights = GetCurUserInfoMngInterface()->GetPermissionInfo();
    if (!rights || !rights->HasFunctionName(KVX_CONST::FUNC_PRICE_RIGHT)) return Refuse(L"没有与价相关的权限");
    if (!m_tree) return 0;
    if (m_tree->GetActiveTreeKind() != 2) return Refuse(L"暂不支持造价工程!");
    std::vector<int> checked;
    m_tree->GetCheckedProjects(checked);
    if (checked.size() != 1) return Refuse(L"请选择单个项目!");
    ScrutinyCommandContext context;
    context.checkedId = checked.front();
    m_tree->GetAllProjects(context.allIds);
    return module ? module->ExecuteCommand(m_code.c_str(), &context) : 0;
}
