#include "KVXClient/Seams.h"

#include "KVXClient/CmdAssists.h"

#include "Arbor/ProjTree.h"
#include "Arbor/Refresh.h"
#include "CommonKit/LogRecord.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

// Each getter answers the stand-in a test set, else its part's own factory once that part is built
// and linked; until then null.
namespace KVXClient {
namespace {

Neighbours g_standIns;
IReportShow* g_viewReport = nullptr;

CString ProgramIfThere(const CString& path) { return os::PathExists(path) ? path : CString(); }

}  // namespace

std::vector<StDeskFunction> DeskFunctions(KVX_PERMISSION::IPermissionInfo* rights)
{
    const struct {
        uint32_t id;
        const wchar_t* name;
        const wchar_t* code;
    } kFunctions[] = {{40001, L"打开工程", L"01001002"},
                      {40002, L"删除工程", L"01001003"},
                      {40003, L"历史工程", L"01001004"},
                      {40004, L"工程明细", L"01001005"},
                      {40005, L"工程授权", L"01001006"}};
    std::vector<StDeskFunction> functions;
    for (const auto& f : kFunctions) {
        const bool held = rights && rights->HasFunctionCode(f.code);
        if (!held && CString(f.code) == L"01001006") continue;
        functions.push_back(StDeskFunction{f.id, f.name, f.code, static_cast<uint8_t>(held ? 1 : 0)});
    }
    return functions;
}

namespace Seams {

IProjTree* ProjTree()
{
    if (g_standIns.withoutProjTree) return nullptr;
    return g_standIns.projTree ? g_standIns.projTree : Arbor::GetIProjTree();
}

IRefreshSubject* RefreshSubject()
{
    if (g_standIns.withoutProjTree) return nullptr;
    return g_standIns.refresh ? g_standIns.refresh : Arbor::GetRefreshSubject();
}

IReportShow* ReportShow() { return g_standIns.report ? g_standIns.report : g_viewReport; }

void SetViewReport(IReportShow* report) { g_viewReport = report; }

TavrelKVX3D::I3DShow* Show3D()
{
    return g_standIns.show3D ? g_standIns.show3D : TavrelKVX3D::C3DShowFactory::Get3DShowPtr();
}

IVedivovShow* Vedivov() { return g_standIns.vedivov ? g_standIns.vedivov : GetVedivov(); }

IDataProcessMng* DataProcessMng() { return g_standIns.processing ? g_standIns.processing : GetDataProcessMng(); }

KVX_PROJMNG::IProjMngFrame* ProjectDesk()
{
    if (g_standIns.projectDesk) return g_standIns.projectDesk;
    static const bool hooked = [] {
        SetDeskCockpitHook([] { return Vedivov(); });
        return true;
    }();
    (void)hooked;
    return GetProjMngFrame();
}

IPropertyModuleShow* PropertyModule()
{
    return g_standIns.propertyModule ? g_standIns.propertyModule : GetPropertyModuleShow();
}

KVX_ADDIN_SA::IAnalysisDlgCtrl* AnalysisCtrl()
{
    return g_standIns.analysis ? g_standIns.analysis : CCmdAssist_SA::CurrentAnalysisCtrl();
}

CString TransferManagerFolder()
{
    return g_standIns.transferManagerFolder.IsEmpty() ? GetWaypoints()->GetExeDir() : g_standIns.transferManagerFolder;
}

CString TransferManagerProgram() { return ProgramIfThere(TransferManagerFolder() + L"Ferry"); }

CString LauncherFolder()
{
    return g_standIns.launcherFolder.IsEmpty() ? GetWaypoints()->GetShellDir() : g_standIns.launcherFolder;
}

CString LauncherProgram() { return ProgramIfThere(LauncherFolder() + L"KVXShell"); }

void SaveProjTreeState()
{
    if (IProjTree* tree = ProjTree()) tree->SaveOrgTreeState();
}

void RebuildProjTree()
{
    if (IProjTree* tree = ProjTree()) tree->Rebuild();
}

// The project panel has no operation that selects listed nodes, so the list selects nothing.
void SelectProjNodes(const std::vector<ProjChangeItem>&) {}

void AttachRefreshObservers()
{
    IRefreshSubject* subject = RefreshSubject();
    if (!subject) return;
    // The data layer reloads its caches before the trees read them.
    subject->Attach(TavrelQX_RESERVOIR::GetRefreshObserver());
    subject->Attach(Arbor::GetRefreshObserver());
}

void ReleaseProcessing()
{
    // A stand-in belongs to its test.
    if (!g_standIns.processing) ReleaseDataProcessMng();
}

void LogMissingParts()
{
    const std::pair<bool, const wchar_t*> parts[] = {
        {ProjTree() != nullptr, L"工程树尚未安装"},
        {Vedivov() != nullptr, L"驾驶舱尚未安装"},
        {DataProcessMng() != nullptr, L"本机处理任务尚未安装"},
        {ProjectDesk() != nullptr, L"工程文件尚未安装"},
        {!TransferManagerProgram().IsEmpty(), L"上传下载尚未安装"},
        {!LauncherProgram().IsEmpty(), L"启动壳尚未安装"},
    };
    for (const auto& [installed, line] : parts)
        if (!installed) TKVX_TOOLBOX::WriteLogRecord(line);
}

void SetStandIns(const Neighbours& standIns) { g_standIns = standIns; }

}  // namespace Seams
}  // namespace KVXClient
