/*
 * Hosts the two task dialogs and shows the one that fits the pool's mode: 0 for editing, 1 for
 * viewing. Each dialog is made when first needed and kept afterwards. Selections in the view reach
 * the dialog only while the bar is visible; showing the bar fetches the current selection itself.
 */
#include "pane/TaskInfo.h"

#include "uikit/Prompter.h"
#include "view/TimelineView.h"

namespace Timeline {

using uikit::Rect;
using uikit::Size;

CTaskInfoBar::CTaskInfoBar() : uikit::View(kPaneId)
{
    SetPlacement([this](Size client) { Place(client); });
}

CTaskInfoBar::~CTaskInfoBar() = default;

// Must come before a dialog is first needed: the dialogs get these pointers when they are made and
// are not told of later ones.
void CTaskInfoBar::SetPlanContext(CTPLReservoir* pool, CTimelineView* view)
{
    m_pool = pool;
    m_view = view;
}

void CTaskInfoBar::SetShown(bool shown)
{
    ShowWindow(shown);
    if (m_frame) m_frame->RecalcLayout();
}

CTaskInfoEditDlg& CTaskInfoBar::EditDlg()
{
    if (!m_editDlg) {
        m_editDlg = std::make_unique<CTaskInfoEditDlg>(m_pool, m_view);
        m_editDlg->Create(this);
        m_editDlg->OnInitDialog();
        // A dialog made late has missed the earlier placement, so the size last given to the bar
        // is applied now. Place looks at the member pointer and the pool's mode, so both must be
        // set by then.
        Place(GetPlacedSize());
    }
    m_editDlg->ShowWindow(true);
    return *m_editDlg;
}

CTaskInfoViewDlg& CTaskInfoBar::ViewDlg()
{
    if (!m_viewDlg) {
        m_viewDlg = std::make_unique<CTaskInfoViewDlg>(m_pool);
        m_viewDlg->Create(this);
        m_viewDlg->OnInitDialog();
        Place(GetPlacedSize());
    }
    m_viewDlg->ShowWindow(true);
    return *m_viewDlg;
}

void CTaskInfoBar::Place(Size client)
{
    const int mode = m_pool ? m_pool->GetMode() : -1;
    uikit::View* dialog = mode == 0   ? static_cast<uikit::View*>(m_editDlg.get())
                          : mode == 1 ? static_cast<uikit::View*>(m_viewDlg.get())
                                      : nullptr;
    if (!dialog) return;
    dialog->MoveWindow(Rect{0, 0, client.cx, client.cy});
    dialog->PlaceChildren(client);
}

void CTaskInfoBar::ShowTaskInfo(bool hideIfVisible)
{
    if (IsWindowVisible()) {
        if (hideIfVisible) SetShown(false);
        return;
    }
    int index = -1;
    StTPLTaskNode* task = nullptr;
    // Asked before the bar is shown, so without a selected task the user gets the message and the
    // bar stays hidden.
    if (!m_view || !m_view->GetSelectedTask(index, task)) {
        uikit::MessageBox(L"请选择任务条目！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    SetShown(true);
    const int mode = m_pool ? m_pool->GetMode() : -1;
    if (mode == 0) EditDlg().ShowTask(index, task);
    else if (mode == 1) ViewDlg().ShowTask(index, task);
}

void CTaskInfoBar::OnTaskSelected(int index, StTPLTaskNode* task)
{
    // Dialogs are not created here; a mode whose dialog does not exist yet ignores the selection.
    if (!IsWindowVisible() || !m_pool) return;
    if (m_pool->GetMode() == 1 && m_viewDlg) m_viewDlg->ShowTask(index, task);
    else if (m_pool->GetMode() == 0 && m_editDlg) m_editDlg->ShowTask(index, task);
}

void CTaskInfoBar::EnterEditMode()
{
    // Hidden even when the bar itself is, so that it does not appear with the editing dialog when
    // the bar is shown later.
    if (m_viewDlg) m_viewDlg->ShowWindow(false);
    if (!IsWindowVisible()) return;
    CTaskInfoEditDlg& dialog = EditDlg();
    int index = -1;
    StTPLTaskNode* task = nullptr;
    if (m_view && m_view->GetSelectedTask(index, task)) dialog.ShowTask(index, task);
}

void CTaskInfoBar::RefreshModelTree()
{
    if (m_editDlg) m_editDlg->RefreshModelTree();
}

}  // namespace Timeline
