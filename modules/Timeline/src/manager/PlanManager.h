#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "Arbor/TreeWidgets.h"
#include "Reservoir/FunctionLog.h"
#include "plan/Reservoir.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/GridItems.h"

namespace Timeline {

constexpr unsigned WM_TP_TREE_CLICKED = 7029;
constexpr unsigned WM_TP_PLAN_LOADED = 2524;

// The department tree: a click on an item posts 7029 to the window it tells. Losing the focus, it
// selects its current item again and the selection keeps its focused look.
class CTPTreeCtrl : public CItemGapTree {
public:
    CTPTreeCtrl()
        : CItemGapTree(19001,
                       uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT | uikit::TVS_SHOWSELALWAYS)
    {
        SetKeepsFocusedLook(true);
    }
    uikit::Window* notify = nullptr;

protected:
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnKillFocus() override;
};

// The plan list (8011): 序号, 名称, 修改人, 修改日期, 查看 (8025), 删除 (8026, hidden), 状态.
class CTPGridCtrl : public uikit::GridCtrl {
public:
    enum { kNumber, kName, kModifier, kDate, kView, kDelete, kState, kColumns };
    CTPGridCtrl();
    void SetUp();
    // The kit's row height; a large row 20 pixels higher.
    void SetRowHeight() override;
    void SetColumnWidths(int clientWidth);
    void AddPlanRow(StTPLPlanRecord* plan);
    StTPLPlanRecord* PlanOfRow(int row) const;

private:
    uikit::ImageList m_view;
    uikit::ImageList m_delete;
};

// "进度计划" (19000): the organisation tree down to project departments beside the plans of the chosen
// node. A plan is viewed in its frame, loaded on a worker thread while the dialog is disabled.
class CTPMngDlg : public uikit::Dialog {
public:
    // A frame runner's answer when the frame could not be made, and what the user is told then.
    static constexpr int kFrameNotCreated = -2;
    static constexpr const wchar_t* kFrameFailedText = L"命令执行失败。";
    explicit CTPMngDlg(const CString* context = nullptr);
    ~CTPMngDlg() override;

    CTPTreeCtrl& Tree() { return m_tree; }
    CTPGridCtrl& Grid() { return m_grid; }
    uikit::Button& NewPlanButton() { return m_newPlan; }
    bool IsChanged() const { return m_changed; }
    CTPLReservoir* GetViewingPool() const { return m_viewing.get(); }

    // What the tree's click and preselection do: the plans of the selected node.
    void ListPlansOfSelected();
    // The "查看" icon (with a function-use record) or a double click (without one).
    void ViewPlan(bool record);
    // How the viewed plan's frame runs (tests replace it); by default RunTimelineFrame.
    void SetFrameRunner(std::function<int(CTPLReservoir&, uikit::Window*)> runner) { m_runFrame = std::move(runner); }
    void SetUseLogger(std::function<void(const FunctionUseRecord&)> logger) { m_logUse = std::move(logger); }
    // Button 19004: a new plan of the selected department, then, if the user wants, its editing.
    void NewPlan();
    // Command 8026: the selected plan deleted after the question.
    void DeletePlan();
    // Waits for the plan load of a view still under way (the worker posts 2524 when it ends).
    void WaitForLoad();

protected:
    bool OnInitDialog() override;

private:
    void FillTree(const NodeHolder& node, uikit::HTREEITEM parent);
    void Preselect();
    void LayOut(int width, int height);
    void OnPlanLoaded(bool loaded);
    StTPLPlanRecord* SelectedPlan();
    // Editing right after creating: the plan checked out, loaded on this thread and run in its frame.
    void EditPlan(int row, StTPLPlanRecord* plan);
    // The plan's frame run over the dialog ("命令执行失败。" when it cannot be made), the dialog in
    // front again afterwards.
    void RunFrame(CTPLReservoir& pool);
    // The row shows what the plan's frame saved; the edit is logged and marks the manager changed.
    void AfterEdit(int row, StTPLPlanRecord& plan);

    const CString* m_context;
    CTPTreeCtrl m_tree;
    uikit::Button m_newPlan;
    CTPGridCtrl m_grid;
    uikit::ImageList m_images;
    std::unique_ptr<CTPLReservoir> m_viewing;
    int m_viewedRow = -1;
    StTPLPlanRecord* m_viewedPlan = nullptr;
    bool m_changed = false;
    NodeHolder m_root;
    std::thread m_loader;
    std::function<int(CTPLReservoir&, uikit::Window*)> m_runFrame;
    std::function<void(const FunctionUseRecord&)> m_logUse;
};

}  // namespace Timeline
