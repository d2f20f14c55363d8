#pragma once

#include "Reservoir/DataSupport.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/IDownloadInfo.h"
#include "Reservoir/ILoginDataOper.h"
#include "os/Export.h"

#include <string>
#include <vector>

// The data layer's factories. Each returns the process-wide object of its kind; the first call of
// any of them builds all of them. The data layer owns the objects until it is unloaded: callers
// keep the pointers as long as they like and never delete them.
KVX_API ICurUserInfoMng* GetCurUserInfoMngInterface();
KVX_API ILoginDataOper* GetLoginOperatorObj();
KVX_API TavrelKVX_DATA::IDownloadInfo* GetDownloadInfoObj();
KVX_API TavrelKVX_DATA::IProjectFileLock* GetProjectFileLockInterface();
KVX_API TavrelKVX_DATA::IServUrlData* GetServUrlInterface();
KVX_API IDataProcessSupport* GetSysErrInterface();
KVX_API IActionLog* GetActionLog();
// A table of its own, apart from GetSysErrInterface's.
KVX_API IDataProcessSupport* GetIDataProcessSupport();
namespace TavrelQX_RESERVOIR {
KVX_API IRefreshObserver* GetRefreshObserver();
// The implementation classes of the process-wide data objects in their order of construction (the
// registry releases them in the reverse order); built on the first call like every factory.
KVX_API std::vector<std::string> GetDataObjectOrder();
}  // namespace TavrelQX_RESERVOIR
