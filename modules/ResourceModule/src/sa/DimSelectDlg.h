#pragma once

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "Arbor/DAInput.h"
#include "Arbor/ProjTree.h"
#include "DimSelection.h"
#include "os/Module.h"
#include "uikit/Controls.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Dialog.h"

class IReportShow;

class ILens;

namespace ResourceModule {

// The history's group frame: the kit's frame with its caption in RGB(21, 66, 139).
class CMyBCGPGroup : public uikit::GroupBox {
public:
    static constexpr uikit::Colour kCaptionColour = uikit::Rgb(21, 66, 139);
    CMyBCGPGroup(int id, const CString& caption);
};

// "资源分析" (10000): the conditions of one analysis. The module keeps one for the process; its lists
// carry over from one run of the command to the next until they are refilled. The dialog holds the
// controls and hands the user's choices to its CDimSelection, which decides.
class CDimSelectDlg : public uikit::Dialog, public TavrelKVX_DA::IDAInput {
public:
    static constexpr int IDD = 10000;
    static constexpr int IDC_PROPERTIES = 10000, IDC_CHOOSE_PROPERTIES = 1107, IDC_DISCIPLINE = 10001,
                         IDC_DATA_TYPE = 10002;
    static constexpr int IDC_START_DATE = 1103, IDC_END_DATE = 1104, IDC_NO_LIMIT = 1085, IDC_OBJECTS = 1086;
    static constexpr int IDC_CHOOSE_OBJECTS = 1105, IDC_RUN = 1106, IDC_HISTORY_GROUP = 1121, IDC_HISTORY = 1053,
                         IDC_MANAGE = 10003;
    static constexpr unsigned WM_ANALYSIS_DONE = 0x08E2;

    explicit CDimSelectDlg(SASources sources = SASources::FromDataLayer());
    ~CDimSelectDlg() override;

    void SetContext(IProjTree* tree, IReportShow* report)
    {
        m_tree = tree;
        m_report = report;
    }
    int GetMode() const { return m_selection.mode; }
    void SetMode(int mode) { m_selection.mode = mode; }
    std::vector<StCostNode>& CostNodes() { return m_selection.costNodes; }
    std::vector<StAreaItem>& Models() { return m_selection.models; }
    std::vector<CString>& CostDataTypes() { return m_selection.costDataTypes; }
    const std::vector<StSLProjAnalysisInfo>& AnalysisInfos() const { return m_selection.AnalysisInfos(); }
    const std::map<CString, CString>& SelectedProperties() const { return m_selection.SelectedProperties(); }
    // Quantity mode, before the dialog opens: see CDimSelection::LoadAnalysisInfo.
    bool LoadAnalysisInfo() { return m_selection.LoadAnalysisInfo(); }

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
    // Appends the time condition of the run under way ("TimePt" "<>" start, end), from its snapshot.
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
    void LogUse(const CString& operation) { m_selection.LogUse(operation); }
    void OnNoLimit();
    void OnChooseObjects();
    void OnChooseProperties();
    // "管理": the history's management dialog, then list 1053 read again.
    void OnManageHistory();
    void OnRun();
    void OnRunEnd(bool ok);

    CDimSelection m_selection;
    std::thread m_worker;
    std::atomic<bool> m_working{false};
    std::vector<TavrelKVX_DA::IDAInput*> m_inputs;
    std::vector<TavrelKVX_DA::IProjAreaInput*> m_areas;
    TavrelKVX_DA::IDAInput* m_lensInput = nullptr;
    // The analyzer, fetched at the first start (owned by its library).
    TavrelKVX_DA::IAnalyzer* m_analyzer = nullptr;
    int m_analysisKind = 0;
    IProjTree* m_tree = nullptr;
    IReportShow* m_report = nullptr;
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
