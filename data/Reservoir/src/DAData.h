#pragma once

#include <map>
#include <mutex>

#include "Reservoir/IDAData.h"

// The quantity analyses and project areas: each operation one call of a discipline, project or
// common add-in; only the rebar structure records are kept (per model, guarded: runs come from
// worker threads).
class CDAData : public TavrelKVX_DA::IDAData {
public:
    using DARequest = TavrelKVX_DA::DARequest;
    using Conditions = std::vector<DimCondition>;

    bool XKBAnalysis(const DARequest& request, XKBCollResult& result) override;
    bool XKBTieAnalysis(const DARequest& request, XKBLapResult& result) override;
    bool GetXKBQDDEAnalysis(const DARequest& request, QDDEAnalysisResult& result) override;
    bool AZQDDEAnalysis(const DARequest& request, QDDEAnalysisResult& result) override;
    bool ConsumAnalysis(const DARequest& request, AZReportResult& result) override;
    bool AttachAnalysis(const DARequest& request, std::vector<AttachReportRecord>& result) override;
    bool ShighAnalysis(const DARequest& request, AZReportResult& result) override;
    bool GetSLProjAreaInfo(const DARequest& request, std::vector<StSLProjArea>& areas) override;
    bool GetZJProjAreaInfo(const DARequest& request, std::vector<StZJProjArea>& areas) override;
    bool StartZJQDDEAnalysis(const Conditions& conditions, const CString& strType,
                             std::map<CString, std::vector<ZJQDDEEntry>>& rowsByLib) override;
    bool StartZJXHLAnalysis(const Conditions& conditions, std::vector<XHLEntry*>& items) override;
    bool StartTJQDDEAnalysis(const Conditions& conditions, const CString& strType, const std::vector<CString>& attrs,
                             StTJQDDEResult& result) override;
    bool StartTJGCLAnalysis(const Conditions& conditions, const CString& strType, const std::vector<CString>& attrs,
                            StTJConsumptionResult& result) override;
    bool GetGJStructList(int nProxyProjId, std::vector<GJStructRecord>& records) override;

private:
    std::mutex m_structLock;
    std::map<int, std::vector<GJStructRecord>> m_structs;
};
