#include <memory>

#include "LocalStore/LocalStore.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"
#include "Vedivov/VedivovFrame.h"
#include "Viewer3D/Show3D.h"
#include "uikit/Prompter.h"

namespace KVX_VEDIVOV {

namespace {

constexpr const wchar_t* kNoProgress = L"没有进度数据！";
constexpr const wchar_t* kAskDownload = L"三维文件未下载,是否下载?";

VedivovEnv DefaultEnv()
{
    VedivovEnv env;
    env.data = [] { return GetVedivovData(); };
    env.findUnit = [](int proxyId) -> const ProjectRecord* {
        IProjMng* projects = GetProjMngObj();
        return projects ? projects->FindProcessedUnitProj(proxyId) : nullptr;
    };
    env.functionLog = [] { return GetFunctionLogMgrInterface(); };
    env.logOperation = [](const CString& function, const ProjectRecord& unit) {
        if (IActionLog* log = GetActionLog()) log->AddOperLogByNode(function, ToProjInfo(unit));
    };
    env.files3D = [] { return Get3DFileMng(); };
    env.close3DShow = [] {
        if (TavrelKVX3D::I3DShow* show = TavrelKVX3D::C3DShowFactory::Get3DShowPtr()) show->Close();
    };
    env.hasRight = [](const CString& name) {
        ICurUserInfoMng* user = GetCurUserInfoMngInterface();
        KVX_PERMISSION::IPermissionInfo* rights = user ? user->GetPermissionInfo() : nullptr;
        return rights && rights->HasFunctionName(name);
    };
    env.property = [] { return GetPropertyModule(); };
    return env;
}

}  // namespace

void LogFunctionUse(int proxyId, const CString& function)
{
    IQXFunctionLogMgr* log = GetVedivovEnv().functionLog ? GetVedivovEnv().functionLog() : nullptr;
    if (!log) return;
    FunctionUseRecord record;
    record.functionGroup = kCommandCaption;
    record.function = function;
    // The unit project's project id and proxy id; both lists stay empty without its record.
    const ProjectRecord* unit = GetVedivovEnv().findUnit ? GetVedivovEnv().findUnit(proxyId) : nullptr;
    if (unit) {
        record.operDeptIds.push_back(unit->ProjId);
        record.ppids.push_back(unit->ProxyId);
    }
    log->AddFunctionLog(record);
}

void LogOpening(int proxyId)
{
    IQXFunctionLogMgr* log = GetVedivovEnv().functionLog ? GetVedivovEnv().functionLog() : nullptr;
    if (!log) return;
    FunctionUseRecord record;
    record.functionGroup = kCommandCaption;
    record.function = kCommandCaption;
    record.ppids.push_back(proxyId);
    log->AddFunctionLog(record);
}

VedivovEnv& GetVedivovEnv()
{
    static VedivovEnv env = DefaultEnv();
    return env;
}

void ResetVedivovEnv() { GetVedivovEnv() = DefaultEnv(); }

CAddinHost_Vedivov::CAddinHost_Vedivov()
{
    m_command.caption = kCommandCaption;
    m_command.code = kCommandCode;
}

int CAddinHost_Vedivov::RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry)
{
    if (registry) registry->RegisterCommand(kModuleId, &m_command);
    return 1;
}

int CAddinHost_Vedivov::GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries)
{
    if (!m_command.registered) return 1;
    static_cast<KVX_AUTHMNG::StCmdInfo&>(m_nav) = m_command;
    m_nav.order = 5;
    entries.push_back(&m_nav);
    return 1;
}

int CAddinHost_Vedivov::GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>& entries)
{
    if (!m_command.registered) return 1;
    m_panel = m_command;
    entries.push_back(&m_panel);
    return 1;
}

int CAddinHost_Vedivov::ExecuteCommand(const CString& code, void* context)
{
    if (code != m_command.code.c_str() || !context) return 0;
    GetVedivov()->ShowVedivov(*static_cast<const StVedivovItem*>(context));
    return 1;
}

void CPostGate::Open(CVedivovFrame* frame)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_frame = frame;
}

void CPostGate::Shut()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_frame = nullptr;
}

void CPostGate::Post(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_frame) m_frame->PostMessage(message, wParam, lParam);
}

CString VedivovTitle(const StVedivovItem& item) { return item.name + L"(" + item.fileName + L") "; }

bool HasProgressData(const VedivovPeriod& period)
{
    const COleDateTime unset = VedivovUnsetDate();
    const bool plan = period.planStart != unset && period.planEnd != unset;
    const bool actual = period.actualStart != unset && period.actualEnd != unset;
    return plan || actual;
}

bool& CVedivovShow::FrameClosed()
{
    static bool closed = false;
    return closed;
}

bool& CVedivovShow::CloseInProgress()
{
    static bool closing = false;
    return closing;
}

bool CVedivovShow::ShowVedivov(const StVedivovItem& item)
{
    VedivovEnv& env = GetVedivovEnv();
    LogOpening(item.id);
    const ProjectRecord* unit = env.findUnit(item.id);
    if (!unit) return false;
    IVedivovData* data = env.data();
    if (!data) return false;
    data->ForgetPeriod(item.id);
    VedivovPeriod period;
    if (!data->GetEntirePeriod(item.id, period) || !HasProgressData(period)) {
        uikit::MessageBox(kNoProgress, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return false;
    }
    CString modelPath;
    if (data->IsProjectKnown(unit->ProjId)) {
        I3DFileMng* files = env.files3D();
        CString version = unit->Md5;
        if (!files || !files->GetLocal3DFile(unit->ProxyId, modelPath, version)) {
            modelPath = CString();
            const int answer = uikit::MessageBox(kAskDownload, L"提示", uikit::MB_YESNO | uikit::MB_ICONQUESTION);
            if (answer == uikit::IDYES) {
                if (files) files->Download3DFile(item.id);
                return false;
            }
        }
    }
    env.logOperation(kCommandCaption, *unit);
    CloseVedivov();
    m_owned.reset();
    if (env.close3DShow) env.close3DShow();
    auto frame = std::make_unique<CVedivovFrame>(this, item.id, unit->ProjType, VedivovTitle(item), modelPath);
    if (!frame->Build()) return false;
    m_frame = frame.get();
    m_owned = std::move(frame);
    m_frame->Attach(&m_frame->GetPlanTaskBar());
    m_frame->Attach(&m_frame->GetValueCurveBar());
    m_frame->Attach(&m_frame->GetView());
    return true;
}

void CVedivovShow::FrameEnding(CVedivovFrame* frame)
{
    if (CloseInProgress()) return;
    if (IVedivovData* data = GetVedivovEnv().data()) data->StopLoad(frame->GetProxyId());
    FrameClosed() = true;
    CloseInProgress() = true;
    if (m_frame == frame) m_frame = nullptr;
}

void CVedivovShow::CloseVedivov()
{
    CVedivovFrame* frame = m_frame;
    if (!frame || CloseInProgress()) return;
    FrameEnding(frame);
    frame->Close();
}

bool CVedivovShow::IsVedivovOpen() { return m_frame && !FrameClosed(); }

namespace {
CVedivovShow* g_show = nullptr;
}  // namespace

void CVedivovShow::Release()
{
    CloseVedivov();
    m_owned.reset();
    if (g_show == this) g_show = nullptr;
    delete this;
}

}  // namespace KVX_VEDIVOV

IVedivovShow* GetVedivov()
{
    if (!KVX_VEDIVOV::g_show) KVX_VEDIVOV::g_show = new KVX_VEDIVOV::CVedivovShow;
    return KVX_VEDIVOV::g_show;
}

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    static KVX_VEDIVOV::CAddinHost_Vedivov module;
    return &module;
}
