#pragma once

#include <functional>
#include <memory>

#include "PlanIntake/PlanIntake.h"
#include "Reservoir/FunctionLog.h"
#include "pane/TaskInfo.h"
#include "plan/Reservoir.h"
#include "uikit/Bars.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "view/TimelineView.h"

namespace Timeline {

// Command ids of the plan's frame, toolbar and view.
enum : int {
    kCmdEdit = 19037,
    kCmdSave = 19025,
    kCmdImport = 19020,
    kCmdPlanProps = 19023,
    kCmdTaskInfo = 19028,
    kCmdQuit = 19032,
    kCmdDisplaySet = 19061,
    kCmdTimeLocate = 19062,
};

// The icon of the plan manager and of the plan's frame.
constexpr int kPlanIcon = 19014;

// "显示设置" (19037): plan and actual progress shown, "确定" and "取消" below them.
class CDisplaySetDlg : public uikit::Dialog {
public:
    CDisplaySetDlg();
    void SetValues(bool plan, bool actual);
    bool ShowPlan() const { return m_plan->GetCheck() != 0; }
    bool ShowActual() const { return m_actual->GetCheck() != 0; }
    uikit::CheckBox& PlanBox() { return *m_plan; }
    uikit::CheckBox& ActualBox() { return *m_actual; }
    uikit::Button& OkButton() { return *m_ok; }
    uikit::Button& CancelButton() { return *m_cancel; }

private:
    uikit::CheckBox* m_plan;
    uikit::CheckBox* m_actual;
    uikit::Button* m_ok;
    uikit::Button* m_cancel;
};

// The mode the display settings give: both 3, actual only 2, plan only 1, none 0.
int DisplayModeOf(bool plan, bool actual);

// The plan's toolbar: the viewing set ("编辑", "显示设置", "退出") or the editing set ("保存",
// "导进度计划", "任务信息", "计划属性", "显示设置", "退出"), and the time-locate button last, right-aligned.
class CTimelineToolBar : public uikit::ToolBar {
public:
    void BuildButtons(bool readOnly);
    int FindButton(int id) const;
};

// The plan's editor: the toolbar, the Gantt view over the pool and the task pane docked below it (hidden
// until asked for), run modally over the plan manager. The title is the plan's name; it opens maximised.
class CTimelineFrame : public uikit::Frame {
public:
    explicit CTimelineFrame(CTPLReservoir& pool);
    ~CTimelineFrame() override;

    CTPLReservoir& GetPool() { return m_pool; }
    CTimelineView& GetView() { return m_view; }
    CTimelineToolBar& GetToolBar() { return m_bar; }
    CTaskInfoBar& GetTaskInfo() { return m_taskInfo; }

    // Command 19037, whenever it arrives: checks the plan out and switches to editing; false when refused
    // (an editable pool stays editable).
    bool SwitchToEditing();
    bool SavePlan();
    // Command 19061: the use recorded ("进度计划", "查看计划" with the plan's department), then the
    // display settings; OK fills the rows again in the chosen mode.
    void ShowDisplaySettings();
    // Where function-use records go (tests give their own); by default the data layer's log.
    void SetUseLogger(std::function<void(const FunctionUseRecord&)> logger) { m_logUse = std::move(logger); }
    // Command 19020: tasks from a workbook or schedule file; false when the import did not run through.
    bool ImportSchedule();
    // Where the import comes from (tests give their own); by default the plan import library's.
    void SetIntakeSource(std::function<IPlanIntakeInterface*()> source) { m_intake = std::move(source); }
    // Command 19023: the plan's name and linked models; false when nothing changed.
    bool EditPlanProperties();
    // The close check of an editable plan: the save question, then the task-time synchronisation.
    bool CloseCheck();

protected:
    bool OnClose() override;
    void OnUpdateCommandUI(uikit::CmdUI& cmd) override;

private:
    CTPLReservoir& m_pool;
    uikit::View m_client;
    CTimelineView m_view;
    CTimelineToolBar m_bar;
    CTaskInfoBar m_taskInfo;
    std::function<IPlanIntakeInterface*()> m_intake;
    std::function<void(const FunctionUseRecord&)> m_logUse;
};

// The pool's tasks as the plan import takes them (pre-order, without the root and deleted subtrees; dates
// "%Y-%m-%d", unset empty), and a task it gives back (dates parsed, durations as day spans).
PlanTaskInfo ToIntakeTask(const StTPLTask& task);
StTPLTask FromIntakeTask(const PlanTaskInfo& info);

// Checks the plan out for the current user, with the refusal messages; true when granted.
bool CheckOutForEditing(const StTPLPlanRecord& plan);

// Runs the plan's frame modally over the owner: -1 when it closed, -2 when it could not be created.
int RunTimelineFrame(CTPLReservoir& pool, uikit::Window* owner);

}  // namespace Timeline
