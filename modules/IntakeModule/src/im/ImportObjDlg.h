#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Analyzer/IntakeAnalysis.h"
#include "Arbor/DAInput.h"
#include "Arbor/ProjTree.h"
#include "ConditionCache.h"
#include "QVComboBox.h"
#include "RangePopups.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IIntake.h"
#include "Reservoir/IProjTreeData.h"
#include "uikit/Dialog.h"

class IIntakeShow;

namespace IntakeModule {

constexpr const wchar_t* kModuleText = L"数据导入";

// The function use of an operation of the dialog: group "数据导入", the project id in the first list
// of ints when it is not 0 (before a first checked project), every other list empty.
FunctionUseRecord FunctionUseOf(const CString& operation, int projectId);

// What the dialog reads of the data layer and the analysis; tests put their own in.
struct ImportSources {
    // One function use of group "数据导入" (the project id in the first list when it is not 0).
    std::function<void(const CString& operation, int projectId)> logUse;
    std::function<void(std::vector<CString>& names)> propertyNames;
    std::function<CString(const CString& name)> propertyCode;
    std::function<CString(const CString& code)> propertyName;
    std::function<bool(const std::vector<int>& ids, std::vector<InverseStatusRecord>& statuses)> inverseStatuses;
    // The data-type names the model holds under the property.
    std::function<bool(int modelId, const CString& propertyCode, std::vector<CString>& names)> dataTypes;
    std::function<bool(int modelId, const CString& code, bool& editing)> checkInverse;
    std::function<bool(const InverseStatusRecord& status, bool& result)> setInverse;
    std::function<TavrelQX_Tree::NodeTree(int kind, int modelId)> structTree;
    std::function<TavrelKVX_DA::IIntakeAnalysis*()> analysis;
    static ImportSources FromDataLayer();
};

// The data kind of a data-type name by discipline (civil 15-18, rebar 6-9, installation 10-14); 0 for
// another name or no discipline.
int DataKindOf(Discipline discipline, const CString& dataType);

// "选择导入对象" (10000): the model, property, data type and range of one import. The module keeps one
// object for the process; each run rebuilds its window and contents.
class CImportObjDlg : public uikit::Dialog, public TavrelKVX_DA::IDAInput, public INodeState, public ITreePopupDlgMng {
public:
    static constexpr int IDD = 10000;
    static constexpr int IDC_PROJECT = 10000, IDC_MODEL = 10001, IDC_PROPERTY = 9000, IDC_DATA_TYPE = 10002;
    static constexpr int IDC_RANGE = 1086, IDC_RANGE_BUTTON = 1105;

    explicit CImportObjDlg(ImportSources sources = ImportSources::FromDataLayer());
    ~CImportObjDlg() override;

    void SetContext(IProjTree* tree, IIntakeShow* show)
    {
        m_tree = tree;
        m_show = show;
    }

    // IDAInput: the current cache's conditions, appended.
    void GetSelectedItems(std::vector<StDimFilter>& filters) override;
    void OnPopupClosed(int key) override;
    bool IsCostTabActive() override { return false; }

    uikit::Edit& ProjectText() { return m_project; }
    CQVComboBox& Models() { return m_models; }
    CQVComboBox& Properties() { return m_properties; }
    CQVComboBox& DataTypes() { return m_dataTypes; }
    uikit::Edit& RangeText() { return m_range; }
    uikit::Button& RangeButton() { return m_rangeButton; }
    Discipline GetDiscipline() const { return m_discipline; }
    CCondtionBase* GetCache() const { return m_cache; }
    int GetProjectId() const { return m_projectId; }
    int GetDataKind() const { return m_dataKind; }
    const CString& GetPropertyCode() const { return m_propertyCode; }
    // The popup of the key while it is open, or null.
    CRangePopup* FindPopup(int key) const;
    int OpenPopupCount() const { return static_cast<int>(m_popups.size()); }
    // The open popup made last, or null.
    CRangePopup* LastPopup() const { return m_popups.empty() ? nullptr : m_popups.rbegin()->second.get(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void LogUse(const CString& operation);
    void PickModel();
    void MarkProcessing();
    void FillDataTypes();
    void OnModelChange();
    void OnRangeButton();
    void OpenPopup();
    void Warn(const CString& text);

    ImportSources m_sources;
    IProjTree* m_tree = nullptr;
    IIntakeShow* m_show = nullptr;
    TavrelKVX_DA::IIntakeAnalysis* m_analysis = nullptr;
    std::vector<TavrelKVX_DA::IDAInput*> m_inputs;
    int m_dataKind = 0;
    Discipline m_discipline = kNoDiscipline;
    StAreaNode m_unit;
    StAreaItem m_model;
    bool m_hasModel = false;
    CString m_propertyCode;
    std::map<int, std::shared_ptr<CRangePopup>> m_popups;
    CCondtionBase* m_cache = nullptr;
    int m_projectId = 0;

    uikit::StaticText m_projectLabel, m_modelLabel, m_propertyLabel, m_dataTypeLabel, m_rangeLabel;
    uikit::Edit m_project, m_range;
    CQVComboBox m_models, m_properties, m_dataTypes;
    uikit::Button m_rangeButton, m_ok, m_cancel;
};

}  // namespace IntakeModule
