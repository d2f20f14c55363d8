#pragma once

#include <functional>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "AnalysisHistory.h"
#include "Analyzer/Analyzer.h"
#include "Arbor/DAInput.h"
#include "Arbor/ProjTree.h"
#include "Reservoir/ProjectRecords.h"
#include "SvcSLCommon/CommonServices.h"
#include "os/Module.h"
#include "uikit/Controls.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Dialog.h"

class IReportShow;

class ILens;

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

// The history's group frame: the kit's frame with its caption in RGB(21, 66, 139).
class CMyBCGPGroup : public uikit::GroupBox {
public:
    static constexpr uikit::Colour kCaptionColour = uikit::Rgb(21, 66, 139);
    CMyBCGPGroup(int id, const CString& caption);
};

// "资源分析" (10000): the conditions of one analysis. The module keeps one for the process; its lists
// carry over from one run of the command to the next until they are refilled.
class CDimSelectDlg : public uikit::Dialog, public TavrelKVX_DA::IDAInput {
public:
    static constexpr int IDD = 10000;
    static constexpr int IDC_PROPERTIES = 10000, IDC_CHOOSE_PROPERTIES = 1107, IDC_DISCIPLINE = 10001, IDC_DATA_TYPE = 10002;
    static constexpr int IDC_START_DATE = 1103, IDC_END_DATE = 1104, IDC_NO_LIMIT = 1085, IDC_OBJECTS = 1086;
    static constexpr int IDC_CHOOSE_OBJECTS = 1105, IDC_RUN = 1106, IDC_HISTORY_GROUP = 1121, IDC_HISTORY = 1053, IDC_MANAGE = 10003;
    static constexpr unsigned WM_ANALYSIS_DONE = 0x08E2;

    explicit CDimSelectDlg(SASources sources = SASources::FromDataLayer());
    ~CDimSelectDlg() override;

    void SetContext(IProjTree* tree, IReportShow* report)
    {
        m_tree = tree;
        m_report = report;
    }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    std::vector<StCostNode>& CostNodes() { return m_costNodes; }
    std::vector<StAreaItem>& Models() { return m_models; }
    std::vector<CString>& CostDataTypes() { return m_costDataTypes; }
    const std::vector<StSLProjAnalysisInfo>& AnalysisInfos() const { return m_infos; }
    const std::map<CString, CString>& SelectedProperties() const { return m_selected; }
    // Quantity mode, before the dialog opens: the analysis info of the checked models, completed with
    // their disciplines and positions. False when the service call fails.
    bool LoadAnalysisInfo();

    uikit::Edit& PropertyText() { return m_propertyText; }
    uikit::Button& PropertyButton() { return m_chooseProperties; }
    uikit::ComboBox& Discipline() { return m_discipline; }
    uikit::ComboBox& DataType() { return m_dataType; }
    uikit::CheckBox& NoLimit() { return m_noLimit; }
    uikit::DateTimeCtrl& StartDate() { return m_start; }
    uikit::DateTimeCtrl& EndDate() { return m_end; }
    uikit::Edit& ObjectText() { return m_objectText; }
    uikit::ComboBox& History() { return m_history; }
    CMyBCGPGroup& HistoryGroup() { return m_historyGroup; }

    void FillDisciplines();
    void FillDataTypes();
    // The time condition of the run under way ("TimePt" "<>" start, end), from its snapshot.
    void GetSelectedItems(std::vector<StDimFilter>& filters) override;
    // The kind the object library reported last.
    void SetAnalysisKind(int kind) { m_analysisKind = kind; }
    uikit::Button& RunButton() { return m_run; }
    // Waits for the worker of the last run, if any.
    void JoinWorker();
    // True while a run's worker has not finished (its box included).
    bool IsWorking() const { return m_working; }
    // List 1053 from the history's shown names; left as it is when the list cannot be read.
    void FillHistory();

protected:
    bool OnInitDialog() override;

private:
    void LogUse(const CString& operation);
    void OnNoLimit();
    void OnChooseObjects();
    void OnChooseProperties();
    // "管理": the history's management dialog, then list 1053 read again.
    void OnManageHistory();
    void OnRun();
    void OnRunEnd(bool ok);
    void WriteOperLog();

    // The conditions of one run, taken before its worker starts.
    struct RunConditions {
        std::map<CString, CString> selected;
        std::vector<StSLProjAnalysisInfo> infos;
        int kind = 0;
        CString discipline, dataType;
        bool timed = false;
        CString start, end;
    };
    RunConditions m_conditions;
    std::thread m_worker;
    std::atomic<bool> m_working{false};
    std::vector<TavrelKVX_DA::IDAInput*> m_inputs;
    std::vector<TavrelKVX_DA::IProjAreaInput*> m_areas;
    TavrelKVX_DA::IDAInput* m_lensInput = nullptr;
    int m_analysisKind = 0;

    SASources m_sources;
    IProjTree* m_tree = nullptr;
    IReportShow* m_report = nullptr;
    int m_mode = kQuantityMode;
    std::vector<StCostNode> m_costNodes;
    std::vector<StAreaItem> m_models;
    std::vector<CString> m_costDataTypes;
    std::vector<StSLProjAnalysisInfo> m_infos;
    std::vector<AttrNickNameRecord> m_nickNames;
    std::map<CString, CString> m_selected;
    os::ModuleHandle m_lens = nullptr;
    ILens* m_lensObject = nullptr;

    uikit::StaticText m_propertyLabel, m_disciplineLabel, m_dataTypeLabel, m_timeLabel, m_dash, m_objectLabel;
    CMyBCGPGroup m_historyGroup;
    uikit::Edit m_propertyText, m_objectText;
    uikit::Button m_chooseProperties, m_chooseObjects, m_run, m_manage;
    uikit::ComboBox m_discipline, m_dataType, m_history;
    uikit::CheckBox m_noLimit;
    uikit::DateTimeCtrl m_start, m_end;
};

}  // namespace ResourceModule
