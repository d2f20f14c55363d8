#pragma once

#include <vector>

// The records the client's command assists hand a module's ExecuteCommand as its context. Modules
// include this header; the assists fill the records and own them for the call.

class IProjTree;
class IReportShow;
namespace KVX_ADDIN_SA {
class IAnalysisDlgCtrl;
}

// "01002001" 数据导入: the project tree.
struct IntakeCmdContext {
    IProjTree* tree = nullptr;
};

// "01002002" resource analysis: the tree, the main view's report window, and the analysis dialog's
// controller the module writes back (null on entry).
struct SACmdContext {
    IProjTree* tree = nullptr;
    IReportShow* report = nullptr;
    KVX_ADDIN_SA::IAnalysisDlgCtrl* out = nullptr;
};

// "01003001" 审核分析: the one checked project and every project of the active tree, in tree order.
struct ScrutinyCommandContext {
    int checkedId = 0;
    std::vector<int> allIds;
};
