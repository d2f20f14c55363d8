#pragma once

#include <cstdint>
#include <functional>

#include "LocalStore/LocalStore.h"
#include "Reservoir/DataSupport.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/IProjAuthMng.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/IProjTreeData.h"
#include "os/CString.h"

class IVedivovShow;

// The outside objects the desk works with. The process's own come from the factories on first use;
// tests put stand-ins in their place.
struct DeskEnv {
    IProjFileData* fileData = nullptr;
    IProjMng* projMng = nullptr;
    TavrelQX_Tree::IProjTreeData* treeData = nullptr;
    ILocalStore* localStore = nullptr;  // may be null: nothing is opened, viewed or deleted then
    I3DFileMng* files3D = nullptr;
    IActionLog* actionLog = nullptr;
    IQXFunctionLogMgr* functionLog = nullptr;
    KVX_PROJAUTH::IProjAuthMng* auth = nullptr;
    TavrelKVX_DATA::IProjectFileLock* locks = nullptr;
    KVX_PERMISSION::IPermissionInfo* permission = nullptr;
    // The open cockpit, null when none is open.
    std::function<IVedivovShow*()> cockpit;
    // The estimating programs (1 opened; the process's: the application opener); without one nothing opens.
    std::function<int(const CString& file, int kind)> openProject;
    std::function<int(const CString& file, int kind, int reportKind)> openReport;
    // Free bytes of the file system holding the folder; false when they cannot be read.
    std::function<bool(const CString& folder, uint64_t& freeBytes)> freeSpace;
    // The download folder ("" for the default) and a new temporary folder.
    std::function<CString()> downloadDir;
    std::function<CString()> tempName;
    CString configDir;  // ends with a separator
};

// The process's environment, filled from the factories by the first call.
DeskEnv& GetDeskEnv();
// Replaces it (tests).
void SetDeskEnv(const DeskEnv& env);
// The process's own objects as the factories give them.
DeskEnv MakeProcessDeskEnv();
