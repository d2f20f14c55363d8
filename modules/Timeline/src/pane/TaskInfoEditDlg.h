#pragma once

#include <map>
#include <thread>
#include <vector>

#include "pane/ConditionTrees.h"
#include "pane/ModelTree.h"
#include "pane/TaskDetailGrid.h"
#include "pane/TaskModelLinks.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"
#include "uikit/ImageList.h"
#include "uikit/LinkText.h"

namespace Timeline {

class CTimelineView;

// "更多>>" / "收起<<", drawn as a link (a push button as wide as its text had no room for its frame): a
// click posts 7027 to the parent and opens no address.
class CMyLinkButton : public uikit::LinkText {
public:
    explicit CMyLinkButton(int id = 19060, const CString& text = L"更多>>");
};

// The editing dialog (19006): a model chosen in the model tree, its model tasks filtered by segment,
// floor and calculation path, each linked to the task or unlinked with a check box. It holds the
// controls; what they show and what a choice does are decided by its CTaskModelLinks.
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
    const StTPLModelRecord* GetSelectedModel() const { return m_links.Model(); }
    // The order numbers the last refill gave (time-dimension key to number).
    static std::map<CString, int> GetOrderMap() { return CTaskModelLinks::GetOrderMap(); }

private:
    void LockControls();
    void UnlockControls();
    void OnModelSelected();
    void OnModelKept() { RefillDetails(true); }
    void OnModelTasksReady();
    void RefillDetails(bool restore);
    void StoreConditions();
    void OnByCalcItem();
    void ToggleMoreConditions();
    TaskConditions ShownConditions() const;

    CTPLReservoir* m_pool;
    CTimelineView* m_view;
    CTaskModelLinks m_links;
    uikit::StaticText m_modelLabel{19055, L"模型"};
    uikit::StaticText m_segmentLabel{19057, L"施工段"};
    uikit::StaticText m_floorLabel{19056, L"楼层"};
    uikit::StaticText m_taskLabel{19058, L"模型任务"};
    CModelTree m_modelTree;
    CTPTreeBase m_floorTree{19029};
    CTPTreeBase m_segmentTree{19034};
    CCalItemTree m_taskTree;
    uikit::GroupBox m_conditionGroup{19033, L""};
    uikit::GroupBox m_detailGroup{19038, L""};
    uikit::StaticText m_conditionLabel{19031, L"选择条件"};
    uikit::StaticText m_detailLabel{19036, L"任务明细"};
    CMyLinkButton m_more;
    uikit::CheckBox m_hideLinked{19042, L"隐藏已关联"};
    uikit::CheckBox m_byCalcItem{19039, L"按计算项目"};
    CTaskDetailGridCtrl m_grid{8011};
    uikit::ImageList m_states;
    uikit::ImageList m_models;

    bool m_expanded = false;
    bool m_hideLinkedFlag = true;
    bool m_byCalcItemFlag = false;
    std::vector<uikit::Window*> m_locked;
    std::thread m_loader;
};

}  // namespace Timeline
