/*
 * Lists one task's linked model tasks in a read-only grid. ShowTask notes the task and starts a
 * worker that gathers the links into m_linked and posts a message; the handler joins the worker
 * before it reads m_linked and fills the grid. BeginLoad and EndLoad bracket each load.
 */
#include "pane/TaskInfoViewDlg.h"

#include <algorithm>

#include "pane/PaneParts.h"
#include "pane/TaskModelLinks.h"

namespace Timeline {

using uikit::Size;

CTaskInfoViewDlg::CTaskInfoViewDlg(CTPLReservoir* pool)
    : uikit::View(19039), m_pool(pool), m_label(19046, L"任务明细"), m_group(19044, L""), m_grid(8012)
{
    SetMessageHandler(WM_TP_LINKED_TASKS_READY, [this](uintptr_t, intptr_t) {
        OnLinkedModelTasksReady();
        return intptr_t{0};
    });
    SetPlacement([this](Size client) { LayOut(client); });
}

// Joined here because the worker writes to members of this object.
CTaskInfoViewDlg::~CTaskInfoViewDlg() { WaitForLoad(); }

void CTaskInfoViewDlg::OnInitDialog()
{
    m_group.Create(this);
    m_label.Create(this);
    m_grid.Create(this);
    m_grid.SetupColumns(false);
}

void CTaskInfoViewDlg::LayOut(Size client)
{
    const int w = client.cx, h = client.cy;
    if (w < kPaneLeast.cx || h < kPaneLeast.cy) return;
    // One frame over the whole dialog, the grid inside it.
    PlaceGroup(m_group, m_label, kPaneGap, w - 2 * kPaneGap, h);
    m_grid.Place(2 * kPaneGap, kGridTop, w - 4 * kPaneGap, h - kGridShorter);
}

void CTaskInfoViewDlg::ShowTask(int index, StTPLTaskNode* task)
{
    if (!task) {
        // Only children visible now are hidden and remembered, so the next task brings back just
        // those. m_index and the rows stay, so returning to the same task needs no load.
        for (uikit::Window* child : GetChildren()) {
            if (!child->IsWindowVisible()) continue;
            child->ShowWindow(false);
            if (std::find(m_hidden.begin(), m_hidden.end(), child) == m_hidden.end()) m_hidden.push_back(child);
        }
        return;
    }
    for (uikit::Window* child : m_hidden) child->ShowWindow(true);
    m_hidden.clear();
    // While a load runs m_loader is joinable, and assigning a new thread over it would end the
    // process.
    if (index == m_index || m_loader.joinable()) return;
    m_index = index;
    m_task = task;
    BeginLoad(m_pool);
    m_loader = std::thread([this] {
        m_linked = m_pool ? LinkedModelTasks(*m_pool, m_task) : std::map<int, std::vector<const StTPLTimeDim*>>{};
        PostMessage(WM_TP_LINKED_TASKS_READY);
    });
}

void CTaskInfoViewDlg::WaitForLoad()
{
    if (m_loader.joinable()) m_loader.join();
}

void CTaskInfoViewDlg::OnLinkedModelTasksReady()
{
    WaitForLoad();
    EndLoad(m_pool);
    m_grid.RemoveAll();
    for (const auto& [modelId, dims] : m_linked) {
        // With a null m_pool the worker leaves m_linked empty, so this is not reached. A model
        // without a record gives an empty unit.
        const StTPLModelRecord* model = m_pool->FindModel(modelId);
        for (const StTPLTimeDim* dim : dims) m_grid.AddViewRow(dim, model ? model->unitName : CString());
    }
    m_grid.AdjustLayout();
    m_grid.UpdateHeaderCheck();
}

}  // namespace Timeline
