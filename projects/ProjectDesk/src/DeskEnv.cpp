#include "DeskEnv.h"

#include <sys/statvfs.h>
#include <memory>

#include "AppOpener/OpenIterator.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

namespace {

std::unique_ptr<DeskEnv>& Slot()
{
    static std::unique_ptr<DeskEnv> env;
    return env;
}

std::function<IVedivovShow*()>& CockpitHook()
{
    static std::function<IVedivovShow*()> hook;
    return hook;
}

// The free bytes of the file system of the folder, or of its nearest existing parent (a download
// folder is made when the first download arrives).
bool FreeSpaceOf(const CString& folder, uint64_t& freeBytes)
{
    CString at = folder;
    while (!at.IsEmpty() && !os::PathExists(at)) {
        while (!at.IsEmpty() && at[at.GetLength() - 1] == L'/') at = at.Left(at.GetLength() - 1);
        const int slash = at.ReverseFind(L'/');
        at = slash <= 0 ? CString(L"/") : at.Left(slash);
    }
    struct statvfs info {};
    if (at.IsEmpty() || ::statvfs(os::NativePath(at.GetString()).c_str(), &info) != 0) return false;
    freeBytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    return true;
}

}  // namespace

DeskEnv MakeProcessDeskEnv()
{
    DeskEnv env;
    env.fileData = GetProjFileDataObj();
    env.projMng = GetProjMngObj();
    env.treeData = GetProjTreeDataObj();
    env.localStore = GetLocalStore();
    env.files3D = Get3DFileMng();
    env.actionLog = GetActionLog();
    env.functionLog = GetFunctionLogMgrInterface();
    env.auth = GetProjAuthMng();
    env.locks = GetProjectFileLockInterface();
    if (ICurUserInfoMng* user = GetCurUserInfoMngInterface()) env.permission = user->GetPermissionInfo();
    env.cockpit = [] { return CockpitHook() ? CockpitHook()() : nullptr; };
    env.openProject = [](const CString& file, int kind) { return GetOpenIterator()->OpenProject(file, kind); };
    env.openReport = [](const CString& file, int kind, int report) {
        return GetOpenIterator()->OpenReport(file, kind, report);
    };
    env.freeSpace = FreeSpaceOf;
    env.downloadDir = [] { return GetWaypoints()->GetDownloadDir(); };
    env.tempName = [] { return GetWaypoints()->CreateTempName(); };
    env.configDir = GetWaypoints()->GetConfigDir();
    return env;
}

DeskEnv& GetDeskEnv()
{
    if (!Slot()) Slot() = std::make_unique<DeskEnv>(MakeProcessDeskEnv());
    return *Slot();
}

void SetDeskEnv(const DeskEnv& env) { Slot() = std::make_unique<DeskEnv>(env); }

void SetDeskCockpitHook(std::function<IVedivovShow*()> hook) { CockpitHook() = std::move(hook); }
