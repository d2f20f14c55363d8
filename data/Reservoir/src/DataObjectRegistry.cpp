#include "DataObjectRegistry.h"

#include <cxxabi.h>
#include <cstdlib>

#include "Reservoir/Reservoir.h"

#include "ActionLog.h"
#include "ActionLogSources.h"
#include "CompanyOrgData.h"
#include "CurUserInfoMng.h"
#include "DAData.h"
#include "DataSupport.h"
#include "DownloadInfoMng.h"
#include "FunctionLogMgr.h"
#include "Intake.h"
#include "LensData.h"
#include "LoginData.h"
#include "PlanTaskData.h"
#include "PriceDisplayData.h"
#include "ProjAuthMng.h"
#include "ProjFileData.h"
#include "ProjInfoMng.h"
#include "ProjMng.h"
#include "ProjTreeData.h"
#include "ProjUpload.h"
#include "SLBDDXMng.h"
#include "ScrutinyData.h"
#include "VedivovData.h"
#include "WebServFunc.h"

// One line per data object, in the order of construction.
CDataObjectRegistry::CDataObjectRegistry()
{
    Add<CProjTreeInfoMng>();
    Add<CProjInfoMng>();
    Add<CCurUserInfoMng>();
    Add<CWebServFunc>();
    Add<CLoginData>();
    Add<CProjFileData>();
    Add<CLensData>();
    Add<CDAData>();
    Add<CProjMng>();
    Add<CProjUpload>();
    Add<CDownloadInfoMng>();
    Add<CLocalStoreData>();
    Add<CDisplayBridgeData>();
    Add<CScrutinyData>();
    Add<CActionLog>();
    Add<CPropertyModule>();
    Add<CPriceMng>();
    Add<CVedivovData>();
    Add<CProjAuthMng>();
    Add<CDeptData>();
    Add<CProjFileLockImpl>();
    Add<CServUrlData>();
    Add<CCompanyOrgData>();
    Add<CSLBDDXMng>();
    Add<CIntake>();
    Add<CDPRefreshObserver>();
    Add<CSysErr>();
    Add<CPlanTaskDataImpl>();
    Add<CQXFunctionLogMgr>();  // last: its thread starts with it
    Get<CActionLog>()->SetSources(MakeActionLogSources());
}

CDataObjectRegistry::~CDataObjectRegistry()
{
    while (!m_vecObjects.empty()) m_vecObjects.pop_back();
}

std::vector<std::string> CDataObjectRegistry::ClassNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_vecObjects) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(entry.first.name(), nullptr, nullptr, &status),
                                                     std::free);
        names.emplace_back(status == 0 && plain ? plain.get() : entry.first.name());
    }
    return names;
}

std::vector<std::string> TavrelQX_RESERVOIR::GetDataObjectOrder() { return GetDataObjectRegistry().ClassNames(); }

CDataObjectRegistry& GetDataObjectRegistry()
{
    static CDataObjectRegistry s_registry;
    return s_registry;
}

CCurUserInfoMng* GetCurUserInfoMng() { return GetDataObjectRegistry().Get<CCurUserInfoMng>(); }
CProjTreeInfoMng* GetProjTreeInfoMng() { return GetDataObjectRegistry().Get<CProjTreeInfoMng>(); }
CProjInfoMng* GetProjInfoMng() { return GetDataObjectRegistry().Get<CProjInfoMng>(); }
CWebServFunc* GetWebServFunc() { return GetDataObjectRegistry().Get<CWebServFunc>(); }
CCompanyOrgData* GetCompanyOrgData() { return GetDataObjectRegistry().Get<CCompanyOrgData>(); }
CSLBDDXMng* GetSLBDDXMng() { return GetDataObjectRegistry().Get<CSLBDDXMng>(); }
