#pragma once

#include <memory>

#include "pane/PaneParts.h"
#include "pane/TaskInfoEditDlg.h"
#include "pane/TaskInfoViewDlg.h"
#include "plan/Reservoir.h"
#include "uikit/Frame.h"

// The task information pane: the model tasks (time dimensions of the plan's models) the selected task
// is linked to, read-only while the plan is viewed, chosen by model, segment, floor and calculation item
// while it is edited. Its windows are in this folder, one pair of files each; their decisions are in
// TaskModelLinks.h, which no window header enters.
namespace Timeline {

class CTimelineView;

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
