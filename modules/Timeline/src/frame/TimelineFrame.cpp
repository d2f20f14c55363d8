/*
 * Runs one plan's editor window on a pool that the caller owns, and holds the conversions and
 * checkout it needs. The constructor joins toolbar, view, task pane and pool, and routes each
 * command id to a method here. The pool's mode steers everything: 1 is viewing, 0 is editing, and
 * SwitchToEditing moves from the first to the second after a successful checkout. Changes go into
 * the pool first and the view is refreshed from it afterwards. Closing passes through CloseCheck
 * unless the mode is still 1.
 */
#include "frame/TimelineFrame.h"

#include "dialogs/PlanDialogs.h"
#include "plan/PlanDates.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace Timeline {

namespace {

void Warn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

}  // namespace

// ---- display settings ----

CDisplaySetDlg::CDisplaySetDlg() : uikit::Dialog(19037, L"显示设置")
{
    SetInitialSize(uikit::DialogUnitsToPixels(172, 127));
    m_plan = AddControl(std::make_unique<uikit::CheckBox>(19039, L"显示计划进度"), 0);
    m_actual = AddControl(std::make_unique<uikit::CheckBox>(19040, L"显示实际进度"), 1);
    m_ok = AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
    m_cancel = AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 2);
}

void CDisplaySetDlg::SetValues(bool plan, bool actual)
{
    m_plan->SetCheck(plan ? 1 : 0);
    m_actual->SetCheck(actual ? 1 : 0);
}

// The result works like two bits, plan adding 1 and actual adding 2, so plan with actual gives 3.
// ShowDisplaySettings reverses this to tick the boxes, and the two must stay in step.
int DisplayModeOf(bool plan, bool actual) { return plan && actual ? 3 : actual ? 2 : plan ? 1 : 0; }

// ---- toolbar ----

void CTimelineToolBar::BuildButtons(bool readOnly)
{
    // The bar is built a second time when the frame switches to editing. Buttons and pictures are
    // both emptied, because the image indexes below start again from the count of the list.
    RemoveAllButtons();
    Images(kHotImages).Clear();
    struct Entry {
        int id;
        const wchar_t* picture;
        const wchar_t* text;
    };
    const std::vector<Entry> viewing{{kCmdEdit, L"IDR_EDIT_PLAN", L"编辑"},
                                     {kCmdDisplaySet, L"IDR_DISPLAY_SET", L"显示设置"},
                                     {kCmdQuit, L"IDR_QUIT_PNG", L"退出"}};
    const std::vector<Entry> editing{{kCmdSave, L"IDR_SAVE_PNG", L"保存"},
                                     {kCmdImport, L"IDR_IMPORT_PNG", L"导进度计划"},
                                     {kCmdTaskInfo, L"IDR_INFO_PNG", L"任务信息"},
                                     {kCmdPlanProps, L"IDR_REL_PNG", L"计划属性"},
                                     {kCmdDisplaySet, L"IDR_DISPLAY_SET", L"显示设置"},
                                     {kCmdQuit, L"IDR_QUIT_PNG", L"退出"}};
    SetLockedImages(uikit::Size{23, 23}, uikit::Size{16, 16});
    SetTextBesideImage(true);
    for (const Entry& e : readOnly ? viewing : editing) {
        // The count before the load serves as the index of the picture about to be appended. With
        // one picture per load, the viewing set gets 0, 1 and 2, and the locate button after the
        // loop gets 3.
        const int image = Images(kHotImages).GetCount();
        uikit::LoadPngResource(Images(kHotImages), e.picture);
        AppendButton(e.id, image, e.text);
    }
    const int locate = Images(kHotImages).GetCount();
    uikit::LoadPngResource(Images(kHotImages), L"IDR_TIME_LOCATE");
    AppendButton(kCmdTimeLocate, locate, L"");
    // This button has no text, so the tooltip is what names it. It was appended last, hence
    // GetCount() - 1.
    SetToolTip(GetCount() - 1, L"时间定位");
    SetRightAligned(GetCount() - 1, 3);
}

// Gives the button's position in the set now built, or -1 when that set lacks the command, as with
// kCmdSave while viewing.
int CTimelineToolBar::FindButton(int id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetButton(i).id == id) return i;
    return -1;
}

// ---- frame ----

CTimelineFrame::CTimelineFrame(CTPLReservoir& pool)
    : uikit::Frame(pool.GetPlan() ? pool.GetPlan()->planName : CString()), m_pool(pool)
{
    SetFrameSize(uikit::Size{1102, 814});
    uikit::SetWindowIcon(*this, kPlanIcon);
    SetMaximized(true);
    m_bar.BuildButtons(m_pool.GetMode() == 1);
    AddTopBar(&m_bar);
    SetView(&m_client);
    m_view.Create(&m_client);
    AddPane(&m_taskInfo, L"taskinfo", L"任务信息", uikit::DockSide::Bottom,
            uikit::Size{1102, CTaskInfoBar::kPaneHeight});
    SetPaneFixed(&m_taskInfo);
    m_taskInfo.ShowWindow(false);
    m_taskInfo.SetFrame(this);
    m_taskInfo.SetPlanContext(&m_pool, &m_view);
    m_view.AttachPlan(&m_pool, &m_taskInfo);
    m_pool.SetOwnerWnd(this);
    SetCommandHandler(kCmdEdit, [this](int) { SwitchToEditing(); });
    SetCommandHandler(kCmdSave, [this](int) { SavePlan(); });
    SetCommandHandler(kCmdQuit, [this](int) { Close(); });
    SetCommandHandler(kCmdDisplaySet, [this](int) { ShowDisplaySettings(); });
    SetCommandHandler(kCmdTimeLocate, [this](int) { m_view.LocateTime(); });
    SetCommandHandler(kCmdPlanProps, [this](int) { EditPlanProperties(); });
    SetCommandHandler(kCmdImport, [this](int) { ImportSchedule(); });
    // Both sources are std::function members so that they can be replaced. ImportSchedule and
    // ShowDisplaySettings test them before calling, so an empty one is allowed.
    m_intake = GetPlanIntakeInterface;
    m_logUse = [](const FunctionUseRecord& record) {
        if (IQXFunctionLogMgr* log = GetFunctionLogMgrInterface()) log->AddFunctionLog(record);
    };
    SetCommandHandler(kCmdTaskInfo, [this](int) {
        m_taskInfo.ShowTaskInfo(true);
        UpdateCommandUI();
    });
}

CTimelineFrame::~CTimelineFrame()
{
    // The pool outlives the frame, so its pointer to this window has to be withdrawn here. If
    // another window has become the owner in the meantime, that one is left in place.
    if (m_pool.GetOwnerWnd() == this) m_pool.SetOwnerWnd(nullptr);
}

void CTimelineFrame::OnUpdateCommandUI(uikit::CmdUI& cmd)
{
    // Evaluated at each update, so the editing commands follow the mode as soon as SwitchToEditing
    // has set it.
    const bool editable = m_pool.GetMode() == 0;
    switch (cmd.id) {
    case kCmdSave:
    case kCmdImport:
    case kCmdPlanProps: cmd.enabled = editable; break;
    case kCmdTimeLocate: cmd.enabled = m_view.GetItemCount() > 0; break;
    case kCmdTaskInfo: cmd.checked = m_taskInfo.IsWindowVisible(); break;
    default: break;
    }
}

bool CTimelineFrame::SwitchToEditing()
{
    // Also on an editable pool (no button of the editing set issues the command): the plan is checked
    // out again and a refusal is told; the pool stays editable.
    if (!m_pool.GetPlan()) return m_pool.GetMode() == 0;
    // Asked before anything is changed: a refusal leaves mode, toolbar and pane as they were.
    if (!CheckOutForEditing(*m_pool.GetPlan())) return false;
    m_pool.SetMode(0);
    m_bar.BuildButtons(false);
    m_taskInfo.EnterEditMode();
    m_view.ApplyReadOnly();
    UpdateCommandUI();
    return true;
}

// Tells two failures apart: the call itself failing, and the call succeeding without granting the
// plan, in which case the message names the holder. The user has already been told when this
// returns false, so callers add no message.
bool CheckOutForEditing(const StTPLPlanRecord& plan)
{
    bool granted = false;
    CString holder, since;
    if (!CTPLocalData::GetInstance().CheckOutPlan(plan.planId, granted, holder, since)) {
        Warn(L"签出进度计划失败");
        return false;
    }
    if (!granted) {
        Warn(L"用户" + holder + L"正在编辑\r\n" + L"您可以选择查看进度计划");
        return false;
    }
    return true;
}

PlanTaskInfo ToIntakeTask(const StTPLTask& task)
{
    PlanTaskInfo info;
    info.id = task.detailId;
    info.parentId = task.parNodeId;
    info.name = task.taskName;
    info.planStart = FormatPlanDate(task.planBeginDate);
    info.planEnd = FormatPlanDate(task.planEndDate);
    info.actualStart = FormatPlanDate(task.factBeginDate);
    info.actualEnd = FormatPlanDate(task.factEndDate);
    info.orderNo = task.itemOrder;
    info.hasChildren = task.nodeType;
    return info;
}

namespace {

// An empty or unreadable text is no date.
COleDateTime ParseOrUnset(const CString& text)
{
    if (text.IsEmpty()) return GetUnsetDate();
    COleDateTime date = ParsePlanDate(text);
    return date.GetStatus() == COleDateTime::valid ? date : GetUnsetDate();
}

}  // namespace

// Dates go through ParseOrUnset, so a text that can't be read becomes the unset date before the
// day spans are worked out. Members that PlanTaskInfo has no counterpart for stay as StTPLTask's
// construction leaves them.
StTPLTask FromIntakeTask(const PlanTaskInfo& info)
{
    StTPLTask task;
    task.detailId = info.id;
    task.parNodeId = info.parentId;
    task.taskName = info.name;
    task.planBeginDate = ParseOrUnset(info.planStart);
    task.planEndDate = ParseOrUnset(info.planEnd);
    task.factBeginDate = ParseOrUnset(info.actualStart);
    task.factEndDate = ParseOrUnset(info.actualEnd);
    task.planDays = GetDaySpan(task.planBeginDate, task.planEndDate);
    task.factDays = GetDaySpan(task.factBeginDate, task.factEndDate);
    task.itemOrder = info.orderNo;
    task.nodeType = info.hasChildren;
    return task;
}

bool CTimelineFrame::ImportSchedule()
{
    // The import source is asked for only in editing mode; in any other mode the pointer stays
    // null and the method returns false.
    IPlanIntakeInterface* intake = m_pool.GetMode() == 0 && m_intake ? m_intake() : nullptr;
    if (!intake) return false;
    std::vector<StTPLTask> tasks;
    m_pool.CollectTasks(tasks);
    std::vector<PlanTaskInfo> soft;
    for (const StTPLTask& task : tasks) soft.push_back(ToIntakeTask(task));
    // The import must receive the current tasks before it runs, and its three result lists are
    // read only after it has succeeded. Until then the pool is unchanged, so giving up costs
    // nothing.
    intake->SetSoftPlan(soft);
    if (!intake->RunImport()) return false;
    std::vector<PlanTaskInfo> added, updated;
    std::vector<CString> deleted;
    intake->GetAddedTasks(added);
    intake->GetUpdatedTasks(updated);
    intake->GetDeletedTasks(deleted);
    auto convert = [](const std::vector<PlanTaskInfo>& infos) {
        std::vector<StTPLTask> out;
        for (const PlanTaskInfo& info : infos) out.push_back(FromIntakeTask(info));
        return out;
    };
    // Additions go in first, then updates, then deletions, and the view is reloaded once after all
    // three.
    m_pool.AddTasks(convert(added));
    m_pool.UpdateTasks(convert(updated));
    m_pool.DeleteTasks(deleted);
    m_view.Reload();
    return true;
}

bool CTimelineFrame::EditPlanProperties()
{
    if (m_pool.GetMode() != 0 || !m_pool.GetPlan()) return false;
    CEditPlanDlg dialog;
    uikit::ShowProgressBar(L"正在初始化进度计划信息......", 0);
    const bool ready = dialog.Init(m_pool);
    // Closed before the result is looked at, so that the bar is gone whether the warning or the
    // dialog comes next.
    uikit::CloseProgressBar();
    ShowAndActivate();
    if (!ready) {
        Warn(L"进度计划信息初始化失败！");
        return false;
    }
    if (dialog.DoModal() != uikit::IDOK) return false;
    uikit::ShowProgressBar(L"正在进行数据同步...", 0);
    m_pool.StartTimeSyn();
    uikit::CloseProgressBar();
    CheckOutForEditing(*m_pool.GetPlan());
    // The title was taken from the plan's name at construction, so a rename in the dialog has to
    // be carried over. The model tree and the status icons are refreshed for the same reason, as
    // the linked models may have changed.
    SetWindowText(m_pool.GetPlan()->planName);
    m_taskInfo.RefreshModelTree();
    m_view.RefreshStatusIcons();
    return true;
}

bool CTimelineFrame::SavePlan()
{
    CString message;
    if (m_pool.Save(message)) return true;
    Warn(L"进度计划保存失败! \n" + message);
    return false;
}

void CTimelineFrame::ShowDisplaySettings()
{
    // Recorded before the dialog opens, so a cancelled dialog counts as a use too.
    FunctionUseRecord use;
    use.functionGroup = L"进度计划";
    use.function = L"查看计划";
    if (m_pool.GetPlan()) use.operDeptIds = {m_pool.GetPlan()->deptId};
    if (m_logUse) m_logUse(use);
    const int mode = m_view.GetDisplayMode();
    CDisplaySetDlg dialog;
    dialog.SetValues(mode == 1 || mode == 3, mode == 2 || mode == 3);
    if (dialog.DoModal() != uikit::IDOK) return;
    m_view.SetDisplayMode(DisplayModeOf(dialog.ShowPlan(), dialog.ShowActual()));
}

// Yes saves, No goes on without saving, and Cancel or a failed save returns false, which keeps the
// frame open. The synchronisation then runs even when nothing was modified; its failure is
// reported but doesn't stop the closing.
bool CTimelineFrame::CloseCheck()
{
    const CString name = m_pool.GetPlan() ? m_pool.GetPlan()->planName : CString();
    if (m_pool.IsModified()) {
        const int answer = uikit::MessageBox(L"是否保存“" + name + L"”进度计划？", L"提示",
                                             uikit::MB_YESNOCANCEL | uikit::MB_ICONQUESTION);
        if (answer == uikit::IDCANCEL) return false;
        if (answer == uikit::IDYES) {
            CString message;
            if (!m_pool.Save(message)) {
                Warn(L"进度计划保存失败," + message);
                return false;
            }
        }
    }
    uikit::ShowProgressBar(L"正在进行数据同步...", 0);
    const bool synced = m_pool.StartTimeSyn();
    uikit::CloseProgressBar();
    if (!synced) Warn(L"进度计划同步失败");
    return true;
}

bool CTimelineFrame::OnClose()
{
    // The mode is read at closing time, so a plan opened for viewing and later switched to editing
    // gets the check as well.
    if (m_pool.GetMode() != 1 && !CloseCheck()) return false;
    EndModal(kFrameClosed);
    return true;
}

// The frame lives only for this call, and its destructor detaches it from the pool, so the pool
// must outlast the call. Without a user interface the window is not created, but the modal run
// still takes place.
int RunTimelineFrame(CTPLReservoir& pool, uikit::Window* owner)
{
    CTimelineFrame frame(pool);
    if (uikit::HasUi() && !frame.CreateFrame(frame.GetFrameSize())) return -2;
    uikit::HoldInWorkArea(frame);
    return uikit::RunModalFrame(frame, owner);
}

}  // namespace Timeline
