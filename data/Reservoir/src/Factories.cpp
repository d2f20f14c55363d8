#include "CurUserInfoMng.h"
#include "DataObjectRegistry.h"
#include "DownloadInfoMng.h"
#include "LoginData.h"
#include "Reservoir/Reservoir.h"

// The exported factories: each hands out its registry object through the interface callers know.
ICurUserInfoMng* GetCurUserInfoMngInterface() { return GetDataObjectRegistry().Get<CCurUserInfoMng>(); }
ILoginDataOper* GetLoginOperatorObj() { return GetDataObjectRegistry().Get<CLoginData>(); }
TavrelKVX_DATA::IDownloadInfo* GetDownloadInfoObj() { return GetDataObjectRegistry().Get<CDownloadInfoMng>(); }
