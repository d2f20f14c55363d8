#pragma once

#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "plan/Reservoir.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"
#include "uikit/Grid.h"
#include "uikit/ImageList.h"

// The task information pane: the model tasks (time dimensions of the plan's models) the selected task
// is linked to, read-only while the plan is viewed, chosen by model, segment, floor and calculation item
// while it is edited.
namespace Timeline {

class CTimelineView;
class CTaskInfoEditDlg;

constexpr unsigned WM_TP_MODEL_SELECTED = 7024;     // model tree: a model chosen, or the marking moved the selection
constexpr unsigned WM_TP_MODEL_KEPT = 7025;         // model tree: the marking kept the selected model
constexpr unsigned WM_TP_MORE_CONDITIONS = 7027;    // link button
constexpr unsigned WM_TP_CONDITIONS_CHANGED = 7028; // a condition tree's check box
constexpr unsigned WM_TP_MODEL_TASKS_READY = 2525;  // editing dialog's worker
constexpr unsigned WM_TP_LINKED_TASKS_READY = 2526; // viewing dialog's worker
constexpr unsigned WM_TP_TASK_LINKS_CHANGED = 2527; // to the view: lParam the task's index

// The plan's models grouped by discipline and model type ("土建-预算"); a model item's data is its
// record. Marking a task's models shows them with image 0, the others with image 2.
class CModelTree : public CItemGapTree {
public:
    explicit CModelTree(int id = 19026);
    void Fill(const CTPLReservoir& pool);
    void MarkModels(const std::vector<const StTPLModelRecord*>& models);
    const StTPLModelRecord* GetSelectedModel() const;
    static CString ShortDiscipline(const CString& discipline);
    static int GroupImage(const CString& discipline);
    static CString ShortModelType(const CString& modelName);

protected:
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnKillFocus() override;
};

// A condition tree: a flat list of texts shown as the hierarchy of their backslash-separated levels, the
// user's checked texts kept as a set that outlives refills.
class CTPTreeBase : public CMutiTreeCtrl {
public:
    explicit CTPTreeBase(int id);
    // The elements stay the caller's (the editing dialog's text cache).
    void FillTree(const CString& rootText, const std::vector<const CString*>& elements);
    void SetSelection(const std::set<CString>& selection);
    const std::set<CString>& CopySelection() const { return m_checked; }
    const std::vector<const CString*>& CopyElements() const { return m_elements; }
    // An empty checked set accepts every text.
    bool IsSelected(const CString& text) const { return m_checked.empty() || m_checked.count(text) > 0; }

protected:
    virtual void PrepareElements() {}
    virtual CString GetElementText(const CString* element) const { return element ? *element : CString(); }
    virtual void ExpandAfterFill();
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    // The items carry texts, not project-tree nodes: no link icons, no hand cursor.
    void OnMouseMove(unsigned, uikit::Point) override {}
    void OnItemPostPaint(uikit::HTREEITEM, uikit::ItemPainter&) override {}

    std::vector<const CString*> m_elements;

private:
    void ApplyLeafState(uikit::HTREEITEM leaf);
    void ApplyLeafStates(uikit::HTREEITEM item);
    void SyncSubtree(uikit::HTREEITEM item);

    std::set<CString> m_checked;
};

// The model-task tree: calculation paths in their discipline's rank order, grouped by calculation item
// first when asked ("按计算项目").
class CCalItemTree : public CTPTreeBase {
public:
    explicit CCalItemTree(int id = 19040) : CTPTreeBase(id) {}
    void SetCalcKind(const CString& kind, bool byCalcItem)
    {
        m_kind = kind;
        m_byCalcItem = byCalcItem;
    }

protected:
    void PrepareElements() override;
    CString GetElementText(const CString* element) const override;
    void ExpandAfterFill() override;

private:
    CString m_kind;
    bool m_byCalcItem = false;
};

// "更多>>" / "收起<<": a click posts 7027 to the parent and opens no address.
class CMyLinkButton : public uikit::Button {
public:
    explicit CMyLinkButton(int id = 19060, const CString& text = L"更多>>") : uikit::Button(id, text) {}
    void Click() override;
};

class CTaskDetailGridCtrl;

// The link check box of a detail row: a click toggles it, updates the header image and reports the change.
class CTaskDetailCheckItem : public uikit::GridCheckItem {
public:
    CTaskDetailCheckItem(CTaskDetailGridCtrl* grid, bool checked) : uikit::GridCheckItem(checked), m_grid(grid) {}
    bool OnClickValue(unsigned message, uikit::Point point) override;

private:
    CTaskDetailGridCtrl* m_grid;
};

// The model tasks of a model with a link check box per row: "", "工程模型", "楼层", "施工段", "模型任务",
// "关联计划". Each row's data is its time-dimension record.
class CTaskDetailGridCtrl : public uikit::GridCtrl {
public:
    enum { kCheck, kUnit, kFloor, kSegment, kTask, kLinkedPlan, kColumns };
    explicit CTaskDetailGridCtrl(int id);
    void SetupColumns(bool editable);
    void SetOwner(CTaskInfoEditDlg* owner) { m_owner = owner; }
    bool IsEditable() const { return m_editable; }
    void AddViewRow(const StTPLTimeDim* dim, const CString& unitName);
    // No row when hideLinked and another task links the key; a row another task links is disabled and
    // names that task.
    void AddEditRow(const StTPLTimeDim* dim, const std::set<CString>& linked, const std::map<CString, CString>& others, bool hideLinked,
                    const CString& unitName);
    void UpdateHeaderCheck();
    void CheckAllRows(bool check);
    void OnRowCheckChanged(uikit::GridRow* row);
    void ResizeColumns();
    static const StTPLTimeDim* DimOfRow(const uikit::GridRow* row) { return row ? reinterpret_cast<const StTPLTimeDim*>(row->GetData()) : nullptr; }
    void SetRowHeight() override;

protected:
    // A press on a check box toggles it at once, also on a row that was not current.
    void OnLButtonDown(unsigned keys, uikit::Point point) override;
    void OnLButtonUp(unsigned keys, uikit::Point point) override;

private:
    void AppendRow(const StTPLTimeDim* dim, const CString& unitName, std::unique_ptr<uikit::GridItem> check, bool enabled, const CString& otherTask);

    bool m_editable = false;
    CTaskInfoEditDlg* m_owner = nullptr;
    uikit::ImageList m_header;
};

// The viewing dialog (19039): the shown task's linked model tasks, read-only, loaded on a worker.
class CTaskInfoViewDlg : public uikit::View {
public:
    CTaskInfoViewDlg(CTPLReservoir* pool);
    ~CTaskInfoViewDlg() override;
    void OnInitDialog();
    void ShowTask(int index, StTPLTaskNode* task);
    int GetShownIndex() const { return m_index; }
    CTaskDetailGridCtrl& Grid() { return m_grid; }
    void WaitForLoad();
    void LayOut(uikit::Size client);

private:
    void LoadLinkedModelTasks();
    void OnLinkedModelTasksReady();

    CTPLReservoir* m_pool;
    uikit::StaticText m_label;
    uikit::StaticText m_group;
    CTaskDetailGridCtrl m_grid;
    int m_index = -1;
    StTPLTaskNode* m_task = nullptr;
    std::vector<uikit::Window*> m_hidden;
    std::map<int, std::vector<const StTPLTimeDim*>> m_linked;
    std::thread m_loader;
};

// A task's three condition sets: floors, segments, model-task texts; empty means no restriction.
struct TaskConditions {
    std::set<CString> floors;
    std::set<CString> segments;
    std::set<CString> tasks;
};

// The editing dialog (19006): a model chosen in the model tree, its model tasks filtered by segment,
// floor and calculation path, each linked to the task or unlinked with a check box.
class CTaskInfoEditDlg : public uikit::View {
public:
    CTaskInfoEditDlg(CTPLReservoir* pool, CTimelineView* view);
    ~CTaskInfoEditDlg() override;
    void OnInitDialog();
    void ShowTask(int index, StTPLTaskNode* task);
    void RefreshModelTree();
    void SetModelTaskLink(const StTPLTimeDim* dim, bool linked);
    void WaitForLoad();
    void LayOut(uikit::Size client);

    CModelTree& ModelTree() { return m_modelTree; }
    CTPTreeBase& FloorTree() { return m_floorTree; }
    CTPTreeBase& SegmentTree() { return m_segmentTree; }
    CCalItemTree& TaskTree() { return m_taskTree; }
    CTaskDetailGridCtrl& Grid() { return m_grid; }
    CMyLinkButton& MoreButton() { return m_more; }
    uikit::CheckBox& HideLinkedBox() { return m_hideLinked; }
    uikit::CheckBox& ByCalcItemBox() { return m_byCalcItem; }
    bool IsExpanded() const { return m_expanded; }
    const StTPLModelRecord* GetSelectedModel() const { return m_model; }
    // The order numbers the last refill gave (time-dimension key to number).
    static std::map<CString, int> GetOrderMap();

private:
    struct Texts {
        CString floor;
        CString segment;
        CString task;
    };
    void LockControls();
    void UnlockControls();
    void OnModelSelected();
    void LoadModelTasks();
    void OnModelTasksReady();
    void RestoreConditions();
    void RefillDetails(bool restore);
    void StoreConditions();
    void OnByCalcItem();
    void ToggleMoreConditions();
    const Texts& TextsOf(const StTPLTimeDim& dim);

    CTPLReservoir* m_pool;
    CTimelineView* m_view;
    uikit::StaticText m_modelLabel{19055, L"模型"};
    uikit::StaticText m_segmentLabel{19057, L"施工段"};
    uikit::StaticText m_floorLabel{19056, L"楼层"};
    uikit::StaticText m_taskLabel{19058, L"模型任务"};
    CModelTree m_modelTree;
    CTPTreeBase m_floorTree{19029};
    CTPTreeBase m_segmentTree{19034};
    CCalItemTree m_taskTree;
    uikit::StaticText m_conditionGroup{19033, L""};
    uikit::StaticText m_detailGroup{19038, L""};
    uikit::StaticText m_conditionLabel{19031, L"选择条件"};
    uikit::StaticText m_detailLabel{19036, L"任务明细"};
    CMyLinkButton m_more;
    uikit::CheckBox m_hideLinked{19042, L"隐藏已关联"};
    uikit::CheckBox m_byCalcItem{19039, L"按计算项目"};
    CTaskDetailGridCtrl m_grid{8011};
    uikit::ImageList m_states;
    uikit::ImageList m_models;

    int m_index = -1;
    StTPLTaskNode* m_task = nullptr;
    const StTPLModelRecord* m_model = nullptr;
    std::vector<const StTPLTimeDim*> m_dims;
    std::map<CString, int> m_segmentOrder;
    std::map<CString, Texts> m_texts;
    bool m_expanded = false;
    bool m_hideLinkedFlag = true;
    bool m_byCalcItemFlag = false;
    std::vector<uikit::Window*> m_locked;
    std::map<CString, std::map<int, TaskConditions>> m_saved;
    std::thread m_loader;
};

// The pane ("任务信息", 50004, docked at the bottom, 315 high) holding the dialog of the plan's mode.
class CTaskInfoBar : public uikit::View {
public:
    static constexpr int kPaneId = 50004;
    static constexpr int kPaneHeight = 315;
    CTaskInfoBar();
    ~CTaskInfoBar() override;

    void SetPlanContext(CTPLReservoir* pool, CTimelineView* view);
    // Shows the pane for the selected task; with hideIfVisible a visible pane is hidden instead.
    void ShowTaskInfo(bool hideIfVisible);
    void OnTaskSelected(int index, StTPLTaskNode* task);
    void EnterEditMode();
    void RefreshModelTree();
    CTaskInfoViewDlg* GetViewDlg() const { return m_viewDlg.get(); }
    CTaskInfoEditDlg* GetEditDlg() const { return m_editDlg.get(); }
    // The frame that docks the pane (its layout after showing or hiding).
    void SetFrame(uikit::Frame* frame) { m_frame = frame; }

private:
    void SetShown(bool shown);
    CTaskInfoEditDlg& EditDlg();
    CTaskInfoViewDlg& ViewDlg();
    void Place(uikit::Size client);

    CTPLReservoir* m_pool = nullptr;
    CTimelineView* m_view = nullptr;
    uikit::Frame* m_frame = nullptr;
    std::unique_ptr<CTaskInfoViewDlg> m_viewDlg;
    std::unique_ptr<CTaskInfoEditDlg> m_editDlg;
};

}  // namespace Timeline
