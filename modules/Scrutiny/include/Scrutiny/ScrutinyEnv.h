#pragma once

#include <functional>
#include <vector>

#include "Reservoir/FunctionLog.h"
#include "Reservoir/IIntake.h"
#include "Reservoir/IScrutinyData.h"
#include "Reservoir/ProjectRecords.h"
#include "SvcSLCommon/CommonServices.h"
#include "os/CString.h"
#include "os/Export.h"

namespace Scrutiny {

// One processed data source below a unit project, as the project cache describes it.
struct ProcessedSourceRecord {
    int sourceId = 0;    // the source's own id ("proxyid", "PPid")
    int unitProjId = 0;  // the unit project (overview row) it belongs to
    CString typeName;    // "土建预算", "钢筋预算", "安装预算", ...
    CString text1;
    CString sideKey;  // "SLYS" or "SLSG"
    CString text2;
};

// The audit's outside objects, asked at every use; tests replace them with stand-ins.
struct ScrutinyEnv {
    std::function<KVX_SCRUTINY::IScrutinyData*()> data;
    std::function<bool(std::vector<AttrNickNameRecord*>& attrs)> attrNames;
    std::function<bool(int unitProjId, std::vector<int>& sources)> processedSources;
    std::function<bool(const std::vector<int>& sources, std::vector<StSLProjAnalysisInfo>& infos)> analysisInfo;
    // False leaves the record as it was (the empty record).
    std::function<bool(int sourceId, ProcessedSourceRecord& record)> describeSource;
    std::function<bool(const std::vector<int>& sources, std::vector<InverseStatusRecord>& statuses)> inverseStatus;
    // The area of a source ("PPid" "=="): false or no answer gives no text.
    std::function<bool(int sourceId, double& area)> sourceArea;
    std::function<CString(int unitProjId)> unitName;
    std::function<void(const FunctionUseRecord& record)> functionLog;
    std::function<void(int unitProjId)> operationLog;
    std::function<CString()> userDataDir;
};
KVX_API ScrutinyEnv& GetScrutinyEnv();
// The defaults: the data layer's objects.
KVX_API void ResetScrutinyEnv();

constexpr const wchar_t* kModuleText = L"审核分析";
constexpr const wchar_t* kFetching = L"正在获取数据...";

// A function-use record of the audit ("审核分析", "明细报表", "表格数据", "时间/造价曲线").
KVX_API void LogFunctionUse(const CString& function, int unitProjId);

}  // namespace Scrutiny
