#pragma once

#include <map>
#include <string>
#include <vector>

#include "Reservoir/DimCondition.h"
#include "SvcAZ/AZServices.h"
#include "SvcProject/ProjectServices.h"
#include "SvcSLCommon/CommonServices.h"
#include "SvcTJ/TJServices.h"
#include "SvcXKB/XKBServices.h"
#include "SvcZJ/ZJServices.h"
#include "os/CString.h"
#include "os/Export.h"

namespace TavrelKVX_DA {

// The request of the quantity analyses and area queries: the first member is not read.
struct DARequest {
    int nReserved = 0;
    std::wstring strType;
    std::vector<DimCondition> conditions;
    std::vector<CString> attrs;
};

// The server-side quantity analyses of the four disciplines and the project areas they are reported
// against. Each operation is one service call; the results are the discipline add-ins' records and
// belong to the caller. A failure answers false before anything is read into the result.
class KVX_API IDAData {
public:
    virtual ~IDAData() = default;
    virtual bool XKBAnalysis(const DARequest& request, XKBCollResult& result) = 0;
    virtual bool XKBTieAnalysis(const DARequest& request, XKBLapResult& result) = 0;
    virtual bool GetXKBQDDEAnalysis(const DARequest& request, QDDEAnalysisResult& result) = 0;
    virtual bool AZQDDEAnalysis(const DARequest& request, QDDEAnalysisResult& result) = 0;
    virtual bool ConsumAnalysis(const DARequest& request, AZReportResult& result) = 0;
    virtual bool AttachAnalysis(const DARequest& request, std::vector<AttachReportRecord>& result) = 0;
    virtual bool ShighAnalysis(const DARequest& request, AZReportResult& result) = 0;
    virtual bool GetSLProjAreaInfo(const DARequest& request, std::vector<StSLProjArea>& areas) = 0;
    virtual bool GetZJProjAreaInfo(const DARequest& request, std::vector<StZJProjArea>& areas) = 0;
    virtual bool StartZJQDDEAnalysis(const std::vector<DimCondition>& conditions, const CString& strType,
                                     std::map<CString, std::vector<ZJQDDEEntry>>& rowsByLib) = 0;
    // True once the service ran and its answer was read, whatever it held.
    virtual bool StartZJXHLAnalysis(const std::vector<DimCondition>& conditions, std::vector<XHLEntry*>& items) = 0;
    virtual bool StartTJQDDEAnalysis(const std::vector<DimCondition>& conditions, const CString& strType,
                                     const std::vector<CString>& attrs, StTJQDDEResult& result) = 0;
    virtual bool StartTJGCLAnalysis(const std::vector<DimCondition>& conditions, const CString& strType,
                                    const std::vector<CString>& attrs, StTJConsumptionResult& result) = 0;
    // The rebar structure records (component tree key, floor, component type, component) of one
    // model, fetched once per proxy project id and kept for the life of the process; a failed fetch
    // is not kept.
    virtual bool GetGJStructList(int nProxyProjId, std::vector<GJStructRecord>& records) = 0;
};

}  // namespace TavrelKVX_DA

KVX_API TavrelKVX_DA::IDAData* GetDADataObj();
