#include <vector>

#include "CommonKit/LogRecord.h"
#include "CompanyOrgData.h"
#include "ProjInfoMng.h"
#include "Reservoir/ILoginDataOper.h"
#include "Reservoir/IProjMng.h"
#include "SLBDDXMng.h"
#include "WebServFunc.h"

// After a sign-in (and on a refresh) the data every later view needs is loaded here, in this order,
// the first failure ending the load: the project-attribute nick names (an empty list fails), the
// user's organisations and departments (none gives kLoadNoDepartment), the project-structure items
// of those departments, the project cache. What a step loaded before a failure stays loaded.
int CWebServFunc::LoadInitialData()
{
    GetPropertyModule()->ClearAttrs();
    std::vector<AttrNickNameRecord*> nickNames;
    GetProjInfoMng()->GetAttrNickNames(nickNames);
    if (nickNames.empty()) {
        TKVX_TOOLBOX::WriteLogRecord(L"工程性质列表为空！");
        return 0;
    }
    if (!GetCompanyOrgData()->Load()) {
        TKVX_TOOLBOX::WriteLogRecord(L"获取分公司和项目部信息失败！");
        return 0;
    }
    if (GetCompanyOrgData()->Depts().empty()) return kLoadNoDepartment;
    if (!GetSLBDDXMng()->Load()) {
        TKVX_TOOLBOX::WriteLogRecord(L"获取标段单项信息信息失败！");
        return 0;
    }
    return GetProjInfoMng()->LoadProjects() ? 1 : 0;
}
