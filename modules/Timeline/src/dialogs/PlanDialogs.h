#pragma once

#include <vector>

#include "Arbor/TreeWidgets.h"
#include "plan/Reservoir.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/ImageList.h"

// The new-plan and edit-plan dialogs: a plan's name and the department's models it is linked to.
namespace Timeline {

// The department's subtree with check boxes; its model items keep the dialog's model lists in step with
// their check boxes (a click on a state icon, the space bar).
class CPlanModelTree : public CMutiTreeCtrl {
public:
    explicit CPlanModelTree(int id);
    // The subtree under the parent item (the tree's root at first); items are not expanded.
    void Fill(const NodeHolder& node, uikit::HTREEITEM parent);
    // Unchecks and deletes the model items of the ids, then the structure items left without models; the
    // root item stays.
    void RemoveModels(const std::vector<int>& modelIds);
    static int ImageOf(const TavrelQX_Tree::NodeInfo& node);
    static int ModelIdOf(const TavrelQX_Tree::NodeInfo& node);

protected:
    // The list rule of a model item now unchecked (1) or checked (3).
    virtual void ApplyRule(int modelId, int state) = 0;
    // A model item just inserted.
    virtual void OnModelInserted(uikit::HTREEITEM item, int modelId) { (void)item, (void)modelId; }
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnKeyDown(unsigned key) override;

private:
    void Walk(uikit::HTREEITEM item);
    void RemoveUnder(uikit::HTREEITEM item, const std::vector<int>& modelIds);
    void Uncheck(uikit::HTREEITEM item);
};

// The new plan's tree: the checked models in the order they were checked.
class CNewPlanTree : public CPlanModelTree {
public:
    CNewPlanTree() : CPlanModelTree(19052) {}
    const std::vector<int>& GetCheckedModels() const { return m_checked; }

protected:
    void ApplyRule(int modelId, int state) override;

private:
    std::vector<int> m_checked;
};

// The edited plan's tree: the models linked when it opened, those checked since and those unchecked since.
class CEditPlanTree : public CPlanModelTree {
public:
    CEditPlanTree() : CPlanModelTree(19054) {}
    void SetInitialModels(const std::vector<int>& ids) { m_initial = ids; }
    const std::vector<int>& GetAddedModels() const { return m_added; }
    const std::vector<int>& GetRemovedModels() const { return m_removed; }

protected:
    void ApplyRule(int modelId, int state) override;
    void OnModelInserted(uikit::HTREEITEM item, int modelId) override;

private:
    std::vector<int> m_initial;
    std::vector<int> m_added;
    std::vector<int> m_removed;
};

// What both dialogs share: the name (cut at 30 characters while typed), the model tree and its images,
// the conflict message.
class CPlanDlgBase : public uikit::Dialog {
public:
    static constexpr int kMaxName = 30;
    uikit::Edit& NameEdit() { return m_name; }

protected:
    // The tree is the derived dialog's member: it places it (PlaceTree) once constructed.
    CPlanDlgBase(int templateId, const CString& title, int editId, CPlanModelTree& tree);
    // Makes the tree a child at the template's place.
    void PlaceTree(uikit::Window& tree);
    bool OnInitDialog() override;
    // Fills the tree from the subtree, removes the models other plans use, expands the root.
    void FillTree(const NodeHolder& subtree, const std::vector<int>& usedByOthers);
    // The trimmed name; false (with the warning) when empty.
    bool TakeName(CString& name);
    // "<unit>(<model>)\r\n" for each id found among the records.
    static CString ListModels(const std::vector<int>& ids, const std::vector<StTPLModelRecord*>& models);
    void RefuseConflicts(const std::vector<int>& ids, const std::vector<StTPLModelRecord*>& models);
    static void Warn(const CString& text);

    uikit::StaticText m_nameLabel{0, L"计划名称："};
    uikit::Edit m_name;
    uikit::StaticText m_modelLabel{0, L"模型关联："};
    CPlanModelTree& m_tree;
    uikit::Button m_ok{uikit::IDOK, L"确定"};
    uikit::Button m_cancel{uikit::IDCANCEL, L"取消"};

private:
    void OnNameChanged();
    uikit::ImageList m_images;
    uikit::ImageList m_states;
};

// "新建计划" (19022): a new plan of a project department, created on the server at OK.
class CNewPlanDlg : public CPlanDlgBase {
public:
    CNewPlanDlg();
    // The department's subtree, models and the models its plans use; false when the subtree is empty or
    // the plans' models could not be read.
    bool Init(int deptId);
    StTPLPlanRecord* GetNewPlan() const { return m_plan; }
    CNewPlanTree& Tree() { return m_newTree; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CNewPlanTree m_newTree;
    int m_deptId = 0;
    NodeHolder m_subtree;
    StTPLPlanRecord* m_plan = nullptr;
    std::vector<StTPLModelRecord*> m_models;
    std::vector<int> m_used;
};

// "修改计划" (19051): the open plan's name and linked models, updated on the server at OK.
class CEditPlanDlg : public CPlanDlgBase {
public:
    CEditPlanDlg();
    bool Init(CTPLReservoir& pool);
    CEditPlanTree& Tree() { return m_editTree; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CEditPlanTree m_editTree;
    CTPLReservoir* m_pool = nullptr;
    std::vector<int> m_others;
    std::vector<int> m_own;
};

}  // namespace Timeline
