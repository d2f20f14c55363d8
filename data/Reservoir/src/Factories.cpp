#include "ActionLog.h"
#include "CurUserInfoMng.h"
#include "DAData.h"
#include "DataObjectRegistry.h"
#include "DataSupport.h"
#include "DownloadInfoMng.h"
#include "LoginData.h"
#include "PlanTaskData.h"
#include "ProjFileData.h"
#include "ProjMng.h"
#include "ProjTreeData.h"
#include "Reservoir/Reservoir.h"
#include "SLBDDXMng.h"
#include "ScrutinyData.h"

// The exported factories: each hands out its registry object through the interface callers know.
TavrelQX_Tree::IProjTreeData* GetProjTreeDataObj() { return GetDataObjectRegistry().Get<CProjTreeInfoMng>(); }
ICurUserInfoMng* GetCurUserInfoMngInterface() { return GetDataObjectRegistry().Get<CCurUserInfoMng>(); }
ILoginDataOper* GetLoginOperatorObj() { return GetDataObjectRegistry().Get<CLoginData>(); }
IProjFileData* GetProjFileDataObj() { return GetDataObjectRegistry().Get<CProjFileData>(); }
IProjMng* GetProjMngObj() { return GetDataObjectRegistry().Get<CProjMng>(); }
IProjMngExt* GetProjMngExtInterface() { return GetDataObjectRegistry().Get<CProjMng>(); }
TavrelKVX_DATA::IDownloadInfo* GetDownloadInfoObj() { return GetDataObjectRegistry().Get<CDownloadInfoMng>(); }
TavrelKVX_DATA::ILocalStoreData* GetLocalStoreDataObj() { return GetDataObjectRegistry().Get<CLocalStoreData>(); }
IPropertyModule* GetPropertyModule() { return GetDataObjectRegistry().Get<CPropertyModule>(); }
TavrelKVX_DATA::IProjectFileLock* GetProjectFileLockInterface() { return GetDataObjectRegistry().Get<CProjFileLockImpl>(); }
TavrelKVX_DATA::IServUrlData* GetServUrlInterface() { return GetDataObjectRegistry().Get<CServUrlData>(); }
IActionLog* GetActionLog() { return GetDataObjectRegistry().Get<CActionLog>(); }
IDataProcessSupport* GetSysErrInterface() { return GetDataObjectRegistry().Get<CSysErr>(); }
ISLBDDXMng* GetSLBDDXInterface() { return GetDataObjectRegistry().Get<CSLBDDXMng>(); }
TavrelKVX_DA::IDAData* GetDADataObj() { return GetDataObjectRegistry().Get<CDAData>(); }
KVX_SCRUTINY::IScrutinyData* GetScrutinyDataInterface() { return GetDataObjectRegistry().Get<CScrutinyData>(); }
PLAN_TASK_SERV::IPlanTaskReservoir* GetPlanTaskDataInterface() { return GetDataObjectRegistry().Get<CPlanTaskDataImpl>(); }
IRefreshObserver* TavrelQX_RESERVOIR::GetRefreshObserver() { return GetDataObjectRegistry().Get<CDPRefreshObserver>(); }

// Not a registry object: built on first use and kept until the library is unloaded.
IDataProcessSupport* GetIDataProcessSupport()
{
    static CDataProcessSupport s_support;
    return &s_support;
}
