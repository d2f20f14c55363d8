#pragma once

#include <vector>

#include "DisplayBridge/VedivovShow.h"
#include "ProjectDesk/ProjMngFrame.h"
#include "PropertyModule/PropertyModuleShow.h"
#include "Report/ReportShow.h"
#include "Reservoir/ProjectRecords.h"
#include "ResourceModule/AnalysisDlgCtrl.h"
#include "TaskMonitor/DataProcessMng.h"
#include "Viewer3D/Show3D.h"
#include "os/CString.h"

class IProjTree;
class IRefreshSubject;
namespace KVX_PERMISSION {
class IPermissionInfo;
}

// The parts of the platform the client reaches through their own libraries and programs. A getter
// gives null (a program: an empty path) while its part is not installed; the caller then tells the
// user that it is missing, or does nothing where there is nothing to do.
namespace KVXClient {

// Stand-ins for tests, in place of parts that are not installed.
struct Neighbours {
    IProjTree* projTree = nullptr;
    // The pane and the frame as without the project tree's library (its notice, its log line).
    bool withoutProjTree = false;
    IRefreshSubject* refresh = nullptr;
    IReportShow* report = nullptr;
    TavrelKVX3D::I3DShow* show3D = nullptr;
    IVedivovShow* vedivov = nullptr;
    IDataProcessMng* processing = nullptr;
    KVX_PROJMNG::IProjMngFrame* projectDesk = nullptr;
    KVX_ADDIN_SA::IAnalysisDlgCtrl* analysis = nullptr;
    IPropertyModuleShow* propertyModule = nullptr;
    // The folder that holds the transfer manager "Ferry" (with a trailing '/'); empty: the client's.
    CString transferManagerFolder;
    // The folder that holds the launcher "KVXShell" (with a trailing '/'); empty: the launcher folder.
    CString launcherFolder;
};

// The project desk's functions for a user with these rights: 打开工程, 删除工程, 历史工程 and 工程明细
// at ids 40001-40004, enabled by the user's function codes, and 工程授权 (40005) only for a user who
// holds it, since its mere presence lets the desk authorise every project.
std::vector<StDeskFunction> DeskFunctions(KVX_PERMISSION::IPermissionInfo* rights);

namespace Seams {

IProjTree* ProjTree();
// The project tree's refresh subject; null without the tree's library.
IRefreshSubject* RefreshSubject();
// The main view's report window (a test's stand-in first).
IReportShow* ReportShow();
// The view registers its report window while it lives.
void SetViewReport(IReportShow* report);
TavrelKVX3D::I3DShow* Show3D();
IVedivovShow* Vedivov();
IDataProcessMng* DataProcessMng();
// The desk library's frame; its cockpit hook answers Vedivov().
KVX_PROJMNG::IProjMngFrame* ProjectDesk();
// The property module's dialog ("01000014").
IPropertyModuleShow* PropertyModule();
// The controller the resource analysis handed back when it last ran.
KVX_ADDIN_SA::IAnalysisDlgCtrl* AnalysisCtrl();
// "Ferry" of the program folder and "KVXShell" of the launcher folder, when they are there.
CString TransferManagerProgram();
// The folder where the transfer manager is looked for (with a trailing '/').
CString TransferManagerFolder();
CString LauncherProgram();
// The folder where the launcher is looked for (with a trailing '/').
CString LauncherFolder();

// What the frame asks of the project tree; nothing without one.
void SaveProjTreeState();
void RebuildProjTree();
void SelectProjNodes(const std::vector<ProjChangeItem>& nodes);
// Attaches the data layer's refresh observer to the tree's refresh subject, then the tree's own.
void AttachRefreshObservers();

// Deletes the processing monitor (client exit).
void ReleaseProcessing();

// One log line for each part that is not installed (start-up).
void LogMissingParts();

void SetStandIns(const Neighbours& standIns);

}  // namespace Seams
}  // namespace KVXClient
