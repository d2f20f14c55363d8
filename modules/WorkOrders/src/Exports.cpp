#include "DispatchReportDlg.h"
#include "Reservoir/FunctionLog.h"
#include "WorkOrders/WorkOrders.h"

bool ShowDispatchDlg(int project, int edit)
{
    FunctionUseRecord use;
    use.functionGroup = L"施工管理";
    use.function = L"施工管理";
    use.ppids.push_back(project);
    if (IQXFunctionLogMgr* log = GetFunctionLogMgrInterface()) log->AddFunctionLog(use);
    WorkOrders::CDispatchReportDlg dialog(project, edit);
    dialog.DoModal();
    return true;
}
