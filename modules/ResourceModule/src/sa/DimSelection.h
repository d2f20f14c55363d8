#pragma once

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "AnalysisHistory.h"
#include "Analyzer/Analyzer.h"
#include "Arbor/SelectionItems.h"
#include "Reservoir/ProjectRecords.h"
#include "SvcSLCommon/CommonServices.h"

namespace ResourceModule {

constexpr const wchar_t* kModuleText = L"资源分析";

// What the dialog and the module read from the data layer; tests put their own in.
struct SASources {
    std::function<void(const CString& operation)> logUse;
    std::function<bool(std::vector<AttrNickNameRecord>& names)> nickNames;
    std::function<bool(const std::vector<int>& ids, std::vector<StSLProjAnalysisInfo>& infos)> analysisInfo;
    std::function<bool(const std::vector<CString>& keys, std::vector<CString>& types)> costDataTypes;
    std::function<HistoryFolders()> historyFolders;
    std::function<TavrelKVX_DA::IAnalyzer*()> analyzer;
    std::function<bool(const CString& nodeId, ZjModelRefRecord& record)> findCostUnit;
    std::function<void(const CString& text, const std::vector<std::pair<int, int>>& pairs)> logByProjIds;
    std::function<void(const CString& text, const std::vector<int>& ids)> logByProjList;
    // The data layer's, with function uses under "资源分析".
    static SASources FromDataLayer();
};

enum AnalysisMode { kCostMode = 1, kQuantityMode = 2 };

// The decisions of "资源分析" apart from its controls: the properties chosen and the disciplines and
// data types they offer, the objects a choice covers, a run's conditions, its analysis and the
// operation log it leaves. The dialog shows what this decides and hands it the user's choices.
class CDimSelection {
public:
    // The conditions of one run, taken before its worker starts.
    struct RunConditions {
        std::map<CString, CString> selected;
        std::vector<StSLProjAnalysisInfo> infos;
        int kind = 0;
        CString discipline, dataType;
        bool timed = false;
        CString start, end;
    };
    // The models and property keys of the analysis info that a choice covers, each once.
    struct Objects {
        std::vector<std::wstring> ids;
        std::vector<CString> keys;
    };

    explicit CDimSelection(SASources sources) : m_sources(std::move(sources)) {}

    const SASources& Sources() const { return m_sources; }
    void LogUse(const CString& operation) const;

    int mode = kQuantityMode;
    std::vector<StCostNode> costNodes;
    std::vector<StAreaItem> models;
    std::vector<CString> costDataTypes;
    const std::vector<StSLProjAnalysisInfo>& AnalysisInfos() const { return m_infos; }
    const std::map<CString, CString>& SelectedProperties() const { return m_selected; }

    // Quantity mode: the analysis info of the checked models, completed with their disciplines and
    // positions. False when the service call fails.
    bool LoadAnalysisInfo();
    // At the dialog's opening: every cost node's kind, or the properties the analysis info carries;
    // the property text that shows them.
    CString SelectStartingProperties();
    // The property choice's candidates (each property of the analysis info once) and the names chosen
    // before; the nicknames are read again for the choice.
    std::vector<CString> PropertyCandidates() const;
    std::set<CString> SelectedNames() const;
    void ReloadNickNames();
    // The choice taken; the property text that shows it.
    CString TakeProperties(std::map<CString, CString> selected);

    std::set<CString> Disciplines() const;
    std::vector<CString> DataTypeNames(const CString& discipline) const;
    Objects ObjectsFor(const CString& discipline, const CString& dataType) const;

    void TakeConditions(RunConditions conditions) { m_conditions = std::move(conditions); }
    const RunConditions& Conditions() const { return m_conditions; }
    // The time condition of the run under way ("TimePt" "<>" start, end), from its snapshot.
    std::vector<StDimFilter> TimeFilters() const;
    // The analysis of the taken conditions over the inputs; the analyzer's code (1 done).
    int Analyse(TavrelKVX_DA::IAnalyzer& analyzer, const std::vector<TavrelKVX_DA::IDAInput*>& inputs,
                const std::vector<TavrelKVX_DA::IProjAreaInput*>& areas) const;
    // The box a run's code shows; empty for none.
    static CString ResultText(int code);
    // The operation-log line of the run just done, through the data layer.
    void WriteOperLog() const;

private:
    SASources m_sources;
    std::vector<StSLProjAnalysisInfo> m_infos;
    std::vector<AttrNickNameRecord> m_nickNames;
    std::map<CString, CString> m_selected;
    RunConditions m_conditions;
};

}  // namespace ResourceModule
