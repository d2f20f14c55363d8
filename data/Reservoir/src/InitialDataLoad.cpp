#include "CommonKit/LogRecord.h"
#include "Reservoir/ILoginDataOper.h"
#include "WebServFunc.h"

// After a sign-in the data that every later view needs is loaded here, in this order, the first
// failure ending the load: the project-attribute nick names (an empty list fails), the user's
// organisations and departments (none gives kLoadNoDepartment), the project-structure items of
// those departments, the project cache. Each step is a call on the data object that holds that
// data and joins this function with it. None of those objects exists yet, so the load fails and
// says so instead of letting the client go on without the data.
int CWebServFunc::LoadInitialData()
{
    TKVX_TOOLBOX::WriteLogRecord(
        L"LoadInitialData: not loaded: the data objects of project-attribute nick names, organisations and "
        L"departments, project-structure items and the project cache are not built");
    return 0;
}
