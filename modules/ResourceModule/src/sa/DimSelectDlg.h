#pragma once

#include <functional>
#include <map>
#include <vector>

#include "AnalysisHistory.h"
#include "Arbor/ProjTree.h"
#include "Reservoir/ProjectRecords.h"
#include "SvcSLCommon/CommonServices.h"
#include "os/Module.h"
#include "uikit/Controls.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Dialog.h"

class IReportShow;

namespace ResourceModule {

constexpr const wchar_t* kModuleText = L"资源分析";

// What the dialog and the module read from the data layer; tests put their own in.
struct SASources {
    std::function<void(const CString& operation)> logUse;
    std::function<bool(std::vector<AttrNickNameRecord>& names)> nickNames;
    std::function<bool(const std::vector<int>& ids, std::vector<StSLProjAnalysisInfo>& infos)> analysisInfo;
    std::function<bool(const std::vector<CString>& keys, std::vector<CString>& types)> costDataTypes;
    std::function<HistoryFolders()> historyFolders;
    // The data layer's, with function uses under "资源分析".
    static SASources FromDataLayer();
};

enum AnalysisMode { kCostMode = 1, kQuantityMode = 2 };

// "资源分析" (10000): the conditions of one analysis. The module keeps one for the process; its lists
// carry over from one run of the command to the next until they are refilled.
class CDimSelectDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 10000;
    static constexpr int IDC_PROPERTIES = 10000, IDC_CHOOSE_PROPERTIES = 1107, IDC_DISCIPLINE = 10001, IDC_DATA_TYPE = 10002;
    static constexpr int IDC_START_DATE = 1103, IDC_END_DATE = 1104, IDC_NO_LIMIT = 1085, IDC_OBJECTS = 1086;
    static constexpr int IDC_CHOOSE_OBJECTS = 1105, IDC_RUN = 1106, IDC_HISTORY_GROUP = 1121, IDC_HISTORY = 1053, IDC_MANAGE = 10003;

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

    void FillDisciplines();
    void FillDataTypes();
    // List 1053 from the history's shown names; left as it is when the list cannot be read.
    void FillHistory();

protected:
    bool OnInitDialog() override;

private:
    void LogUse(const CString& operation);
    void OnNoLimit();
    void OnChooseObjects();
    void OnChooseProperties();
    void OnRun();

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

    uikit::StaticText m_propertyLabel, m_disciplineLabel, m_dataTypeLabel, m_timeLabel, m_dash, m_objectLabel, m_historyGroup;
    uikit::Edit m_propertyText, m_objectText;
    uikit::Button m_chooseProperties, m_chooseObjects, m_run, m_manage;
    uikit::ComboBox m_discipline, m_dataType, m_history;
    uikit::CheckBox m_noLimit;
    uikit::DateTimeCtrl m_start, m_end;
};

}  // namespace ResourceModule
