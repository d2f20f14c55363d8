#pragma once

#include <memory>
#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"

class IIntakeShow;

// The range a user chose in a discipline's range popup, and the three things made of it: the filter
// conditions of the import query, the short range text of the import-object dialog and the condition
// lists of the import window.
namespace IntakeModule {

// The filter handed to the analysis (field, "==", values).
using ConditionFilter = StDimFilter;

// A tree item's kept state: its path below the tree's root item (outermost first), whether it was
// expanded, its check state (1 unchecked, 2 partly, 3 checked) and its node's filter code. The code is
// kept as text, so the record stays good when the structure trees are fetched again.
struct NodeStateRecord {
    std::vector<CString> path;
    bool expanded = false;
    int checkState = 1;
    CString key;
};
using NodeStateList = std::vector<NodeStateRecord>;

enum RangeMode { kNothingChosen = 1, kPartRange = 2, kWholeModel = 3 };

class CCondtionBase {
public:
    virtual ~CCondtionBase() = default;
    // Appends the filters of the current range.
    virtual void GetConditions(std::vector<ConditionFilter>& filters) = 0;
    // Appends the range text.
    virtual void GetRangeText(CString& text) = 0;
    virtual bool IsComplete() = 0;
    // Replaces the import window's condition lists this discipline sets.
    virtual void ApplyToImport(IIntakeShow* show) = 0;

    // Nothing chosen: mode 1, lists emptied; the model id stays.
    void Reset();
    void SetModelId(int id) { modelId = id; }

    int mode = kNothingChosen;
    NodeStateList list1;  // the first tree (floors and components, or professions)
    NodeStateList list2;  // partitions
    NodeStateList list3;  // installation floors
    NodeStateList list4;  // installation systems
    int modelId = 0;

protected:
    // {field, "==", [model id]}: the whole model.
    void AppendWholeModel(const wchar_t* field, std::vector<ConditionFilter>& filters) const;
};

class CTJCondtionCache : public CCondtionBase {
public:
    void GetConditions(std::vector<ConditionFilter>& filters) override;
    void GetRangeText(CString& text) override;
    bool IsComplete() override;
    void ApplyToImport(IIntakeShow* show) override;
};

class CGJCondtionCache : public CCondtionBase {
public:
    void GetConditions(std::vector<ConditionFilter>& filters) override;
    void GetRangeText(CString& text) override;
    bool IsComplete() override;
    void ApplyToImport(IIntakeShow* show) override;
};

class CAZCondtionCache : public CCondtionBase {
public:
    void GetConditions(std::vector<ConditionFilter>& filters) override;
    void GetRangeText(CString& text) override;
    bool IsComplete() override;
    void ApplyToImport(IIntakeShow* show) override;
};

enum Discipline { kNoDiscipline = 0, kCivil = 1, kRebar = 2, kInstall = 3 };
// "土建预算" civil, "钢筋预算" rebar, "安装预算" installation, else none.
Discipline DisciplineOf(const CString& text);

// The process's caches, one per discipline, made on first request and kept until the library goes:
// the dialog and its popups always work on the same object.
class CCondtionFactory {
public:
    static CCondtionFactory& Instance();
    // Null for no discipline.
    CCondtionBase* GetCache(Discipline discipline);

private:
    std::unique_ptr<CCondtionBase> m_caches[4];
};

// A key's parts as the rebar and installation caches split it (TKVX_TOOLBOX::SplitCString at "&").
std::vector<CString> KeyParts(const CString& key);
// The last of them; the whole key when it holds no "&".
CString LastKeyPart(const CString& key);
// The text after the key's last "&" (the civil cache's rule); the whole key without one.
CString AfterLastAmpersand(const CString& key);

}  // namespace IntakeModule
