#include "ActionLog.h"
#include "CurUserInfoMng.h"
#include "DAData.h"
#include "DataObjectRegistry.h"
#include "DataSupport.h"
#include "DownloadInfoMng.h"
#include "Intake.h"
#include "LoginData.h"
#include "PlanTaskData.h"
#include "PriceDisplayData.h"
#include "ProjAuthMng.h"
#include "ProjFileData.h"
#include "ProjMng.h"
#include "ProjTreeData.h"
#include "ProjUpload.h"
#include "Reservoir/Reservoir.h"
#include "SLBDDXMng.h"
#include "ScrutinyData.h"
#include "UploaderSupport.h"
#include "VedivovData.h"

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
TavrelKVX_DATA::IProjectFileLock* GetProjectFileLockInterface()
{
    return GetDataObjectRegistry().Get<CProjFileLockImpl>();
}
TavrelKVX_DATA::IServUrlData* GetServUrlInterface() { return GetDataObjectRegistry().Get<CServUrlData>(); }
IActionLog* GetActionLog() { return GetDataObjectRegistry().Get<CActionLog>(); }
IDataProcessSupport* GetSysErrInterface() { return GetDataObjectRegistry().Get<CSysErr>(); }
ISLBDDXMng* GetSLBDDXInterface() { return GetDataObjectRegistry().Get<CSLBDDXMng>(); }
TavrelKVX_DA::IDAData* GetDADataObj() { return GetDataObjectRegistry().Get<CDAData>(); }
KVX_SCRUTINY::IScrutinyData* GetScrutinyDataInterface() { return GetDataObjectRegistry().Get<CScrutinyData>(); }
PLAN_TASK_SERV::IPlanTaskReservoir* GetPlanTaskDataInterface()
{
    return GetDataObjectRegistry().Get<CPlanTaskDataImpl>();
}
IRefreshObserver* TavrelQX_RESERVOIR::GetRefreshObserver() { return GetDataObjectRegistry().Get<CDPRefreshObserver>(); }
IUploadOperator* GetUploadOperObj() { return GetDataObjectRegistry().Get<CProjUpload>(); }
TavrelKVX_3D::IDisplayBridgeData* GetDisplayBridgeDataObj()
{
    return GetDataObjectRegistry().Get<CDisplayBridgeData>();
}
TavrelKVX_DATA::IPriceMng* GetPriceUpdateInterface() { return GetDataObjectRegistry().Get<CPriceMng>(); }
KVX_PROJAUTH::IProjAuthMng* GetProjAuthMng() { return GetDataObjectRegistry().Get<CProjAuthMng>(); }
IIntake* GetIntakeInterface() { return GetDataObjectRegistry().Get<CIntake>(); }
KVX_VEDIVOV::IVedivovData* GetVedivovData() { return GetDataObjectRegistry().Get<CVedivovData>(); }

// Not a registry object: built on first use and kept until the library is unloaded.
IDataProcessSupport* GetIDataProcessSupport()
{
    static CDataProcessSupport s_support;
    return &s_support;
}

// The same: an authorisation object whose cache is apart from the registry's.
KVX_PROJAUTH::IProjAuthMng* GetIProjAuthMng()
{
    static CProjAuthMng s_authMng;
    return &s_authMng;
}

// The same: the upload front end's support, which holds no data.
IUploaderSupport* GetIUploaderSupport()
{
    static CUploaderSupport s_support;
    return &s_support;
}
