#include <vector>

#include "CommonKit/LogRecord.h"
#include "DataObjectRegistry.h"
#include "ProjInfoMng.h"
#include "ProjMng.h"
#include "Reservoir/ILoginDataOper.h"
#include "WebServFunc.h"

// After a sign-in the data that every later view needs is loaded here, in this order, the first
// failure ending the load: the project-attribute nick names (an empty list fails), the user's
// organisations and departments (none gives kLoadNoDepartment), the project-structure items of
// those departments, the project cache. Each step is a call on the data object that holds that
// data. The organisation data and the project-structure items do not exist yet: the cache is loaded
// all the same, and the load fails and says so instead of letting the client go on without them.
int CWebServFunc::LoadInitialData()
{
    GetDataObjectRegistry().Get<CPropertyModule>()->ClearAttrs();
    std::vector<AttrNickNameRecord*> names;
    GetProjInfoMng()->GetAttrNickNames(names);
    if (names.empty()) {
        TKVX_TOOLBOX::WriteLogRecord(L"工程性质列表为空！");
        return 0;
    }
    if (!GetProjInfoMng()->LoadProjects()) return 0;
    TKVX_TOOLBOX::WriteLogRecord(
        L"LoadInitialData: not loaded: the data objects of organisations and departments and of "
        L"project-structure items are not built");
    return 0;
}
