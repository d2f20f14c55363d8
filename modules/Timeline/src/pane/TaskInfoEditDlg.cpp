/*
 * Turns what the user picks in the trees, link and check boxes into calls on m_links, and shows
 * the answers in the trees and the grid. A chosen model starts a worker that loads its tasks; the
 * worker only posts a message back, and OnModelTasksReady then joins it, fills the condition trees
 * and refills the grid. Changes of condition go through RefillDetails without a new load. The
 * loader thread, the lock list and the flags mirroring the check boxes are the state these steps
 * share.
 */
#include "pane/TaskInfoEditDlg.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "pane/PaneParts.h"
#include "uikit/Bitmaps.h"
#include "view/TimelineView.h"

namespace Timeline {

using uikit::Size;

namespace {

// The editing dialog's geometry as the design gives it (beside the pane's, PaneParts.h): the conditions'
// frame's share of the width folded and expanded, the model and floor columns' shares, the columns'
// captions' top, their trees from kConditionTreeTop, kConditionTreeShorter less high than the dialog, and
// "按计算项目" at kByCalcItemTop.
constexpr double kConditionsShare = 0.25;
constexpr double kConditionsShareExpanded = 0.5;
constexpr double kModelColumnShare = 0.12;
constexpr double kFloorColumnShare = 0.11;
constexpr int kColumnCaptionTop = 33;
constexpr int kConditionTreeTop = 48;
// The tree starts at 48, so it ends 10 above the bottom: in a dialog 300 high it is 242 high and
// ends at 290.
constexpr int kConditionTreeShorter = 58;
constexpr int kByCalcItemTop = 30;

// The editing dialog's images: the condition trees' check states, and the model tree's bitmaps in the
// order of their image indexes, each with its mask colour.
constexpr int kCheckStateBitmap = 19012;
struct MaskedBitmap {
    int id;
    // True takes black as the mask colour, false white.
    bool blackMask;
};
constexpr MaskedBitmap kModelBitmaps[] = {
    {19036, false}, {19030, false}, {19045, true}, {19035, false}, {19041, false}};

}  // namespace

CMyLinkButton::CMyLinkButton(int id, const CString& text) : uikit::LinkText(id, text)
{
    SetColours(uikit::Rgb(0, 102, 204), uikit::CLR_DEFAULT);
    // Its own click (a disabled link sends none).
    SetCommandHandler(id, [this](int) {
        // Posted, not sent, so the parent folds or expands the conditions after the click has been
        // handled.
        if (GetParent()) GetParent()->PostMessage(WM_TP_MORE_CONDITIONS);
    });
}

// Binds handlers only; the child windows are made in OnInitDialog. The control ids can be read
// here already, as the members are built before this body runs.
CTaskInfoEditDlg::CTaskInfoEditDlg(CTPLReservoir* pool, CTimelineView* view)
    : uikit::View(19006), m_pool(pool), m_view(view), m_links(pool), m_states(Size{14, 14}), m_models(Size{20, 16})
{
    // What the pane's own windows and worker post.
    const std::pair<unsigned, void (CTaskInfoEditDlg::*)()> handlers[] = {
        {WM_TP_MODEL_SELECTED, &CTaskInfoEditDlg::OnModelSelected},
        {WM_TP_MODEL_KEPT, &CTaskInfoEditDlg::OnModelKept},
        {WM_TP_MORE_CONDITIONS, &CTaskInfoEditDlg::ToggleMoreConditions},
        {WM_TP_CONDITIONS_CHANGED, &CTaskInfoEditDlg::StoreConditions},
        {WM_TP_MODEL_TASKS_READY, &CTaskInfoEditDlg::OnModelTasksReady},
    };
    for (const auto& [message, handler] : handlers) {
        // The init-capture copies the member pointer: a structured binding cannot be captured by
        // name before C++20, and the table is gone once the constructor returns.
        SetMessageHandler(message, [this, handler = handler](uintptr_t, intptr_t) {
            (this->*handler)();
            return intptr_t{0};
        });
    }
    // By the controls' own ids: a handler cannot be bound to a number the control does not carry.
    SetCommandHandler(m_hideLinked.GetDlgCtrlID(), [this](int) {
        // The flag is what RefillDetails passes to the grid, so it has to be updated before the
        // refill.
        m_hideLinkedFlag = m_hideLinked.GetCheck() != 0;
        RefillDetails(false);
    });
    SetCommandHandler(m_byCalcItem.GetDlgCtrlID(), [this](int) { OnByCalcItem(); });
    SetPlacement([this](Size client) { LayOut(client); });
}

// The worker uses m_links and this window, and destroying a std::thread that is still joinable
// ends the process, so it is joined first.
CTaskInfoEditDlg::~CTaskInfoEditDlg() { WaitForLoad(); }

void CTaskInfoEditDlg::OnInitDialog()
{
    for (uikit::Window* control : std::initializer_list<uikit::Window*>{
             &m_conditionGroup, &m_detailGroup, &m_conditionLabel, &m_detailLabel, &m_modelLabel, &m_segmentLabel,
             &m_floorLabel, &m_taskLabel, &m_modelTree, &m_segmentTree, &m_floorTree, &m_taskTree, &m_more,
             &m_hideLinked, &m_byCalcItem, &m_grid})
        control->Create(this);
    uikit::LoadBitmap(m_states, kCheckStateBitmap, uikit::Rgb(255, 255, 255));
    // The cast gives the braced list one element type, which its deduction needs.
    for (CTPTreeBase* tree : {&m_floorTree, &m_segmentTree, static_cast<CTPTreeBase*>(&m_taskTree)})
        tree->SetImageList(&m_states, uikit::TVSIL_STATE);
    for (const MaskedBitmap& bitmap : kModelBitmaps)
        uikit::LoadBitmap(m_models, bitmap.id, bitmap.blackMask ? uikit::Rgb(0, 0, 0) : uikit::Rgb(255, 255, 255));
    m_modelTree.SetImageList(&m_models, uikit::TVSIL_NORMAL);
    m_grid.SetOwner(this);
    m_grid.SetupColumns(true);
    // The dialog starts folded, in step with m_expanded being false; ToggleMoreConditions shows
    // and hides this same set.
    for (uikit::Window* hidden :
         std::initializer_list<uikit::Window*>{&m_floorLabel, &m_floorTree, &m_taskLabel, &m_taskTree, &m_byCalcItem})
        hidden->ShowWindow(false);
    m_hideLinked.ShowWindow(true);
    // Matches the initial true of m_hideLinkedFlag, which is read from the box only when a command
    // comes from it.
    m_hideLinked.SetCheck(1);
    LayOut(GetPlacedSize());
    if (m_pool) m_modelTree.Fill(*m_pool);
    for (CItemGapTree* tree :
         std::initializer_list<CItemGapTree*>{&m_modelTree, &m_floorTree, &m_segmentTree, &m_taskTree})
        tree->ApplyItemGap();
}

// Places every control from the client size and m_expanded, so it has to run again whenever either
// changes. Below kPaneLeast it returns and leaves the controls where they were.
void CTaskInfoEditDlg::LayOut(Size client)
{
    const int w = client.cx, h = client.cy;
    if (w < kPaneLeast.cx || h < kPaneLeast.cy) return;
    // The conditions' frame is d wide (a share of the width, larger expanded); its columns m (models,
    // segments) and f (floors) wide, the last column taking the rest of the frame.
    const int d = static_cast<int>(w * (m_expanded ? kConditionsShareExpanded : kConditionsShare));
    // At a width of 1000, d is 250 folded or 500 expanded, m is 120 and f is 110; the casts drop
    // fractions.
    const int m = static_cast<int>(w * kModelColumnShare);
    const int f = static_cast<int>(w * kFloorColumnShare);
    // A condition column: its caption over its tree, from x and `width` wide.
    const auto column = [h](uikit::Window& caption, uikit::Window& tree, int x, int width) {
        PlaceAt(caption, x, kColumnCaptionTop, TextWidthOf(caption), kLineHeight);
        PlaceAt(tree, x, kConditionTreeTop, width, h - kConditionTreeShorter);
    };
    const int frameRight = kPaneGap + d;
    PlaceGroup(m_conditionGroup, m_conditionLabel, kPaneGap, d, h);
    PlaceAt(m_more, frameRight - TextWidthOf(m_more), kCaptionTop, TextWidthOf(m_more), kLineHeight);
    const int models = 2 * kPaneGap, segments = models + m + kPaneGap;
    column(m_modelLabel, m_modelTree, models, m);
    // Folded, the construction segments take the rest of the conditions' width.
    column(m_segmentLabel, m_segmentTree, segments, m_expanded ? m : d - segments);
    if (m_expanded) {
        const int floors = segments + m + kPaneGap, tasks = floors + f + kPaneGap;
        column(m_floorLabel, m_floorTree, floors, f);
        column(m_taskLabel, m_taskTree, tasks, d - tasks);
        // Placed only when expanded, like the floor and task columns, which are hidden while
        // folded.
        PlaceAt(m_byCalcItem, d - TextWidthOf(m_byCalcItem), kByCalcItemTop, TextWidthOf(m_byCalcItem), kCheckHeight);
    }
    const int details = frameRight + kPaneGap;
    PlaceGroup(m_detailGroup, m_detailLabel, details, w - details - kPaneGap, h);
    PlaceAt(m_hideLinked, w - TextWidthOf(m_hideLinked) - kPaneGap, kCaptionTop, TextWidthOf(m_hideLinked),
            kCheckHeight);
    m_grid.Place(details + kPaneGap, kGridTop, w - details - 3 * kPaneGap, h - kGridShorter);
}

// Disables the condition and detail controls and records them in m_locked for UnlockControls. The
// model tree is not among them, so models can still be chosen.
void CTaskInfoEditDlg::LockControls()
{
    for (uikit::Window* control : std::initializer_list<uikit::Window*>{&m_floorTree, &m_segmentTree, &m_taskTree,
                                                                        &m_byCalcItem, &m_hideLinked, &m_grid}) {
        // A box already disabled because the model's discipline does not offer it is not recorded,
        // so unlocking will not enable it by mistake.
        if (control == &m_byCalcItem && !control->IsWindowEnabled()) continue;
        // Two locked tasks may be shown one after the other; the search keeps each control in the
        // list once.
        if (std::find(m_locked.begin(), m_locked.end(), control) == m_locked.end()) m_locked.push_back(control);
        control->EnableWindow(false);
    }
}

// Enables just what LockControls recorded, and does nothing when no lock is held.
void CTaskInfoEditDlg::UnlockControls()
{
    for (uikit::Window* control : m_locked) control->EnableWindow(true);
    m_locked.clear();
}

// Takes the task, sets the lock for its kind and marks its models in the tree. A null task or an
// unchanged index leaves everything as it is. The grid is not refilled directly here; that comes
// through the handlers of the model messages.
void CTaskInfoEditDlg::ShowTask(int index, StTPLTaskNode* task)
{
    if (!m_links.TakeTask(index, task)) return;
    if (m_links.IsLocked()) LockControls();
    else UnlockControls();
    m_modelTree.MarkModels(m_links.TaskModels());
}

// Refills the model tree, then shows the current task again if there is one.
void CTaskInfoEditDlg::RefreshModelTree()
{
    if (!m_pool) return;
    m_modelTree.Fill(*m_pool);
    if (!m_links.Task()) return;
    // Read before Forget sets it to -1. Forget is needed because TakeTask refuses an unchanged
    // index: with task 7 shown, ShowTask(7) would otherwise mark nothing in the new tree.
    const int index = m_links.TaskIndex();
    m_links.Forget();
    ShowTask(index, m_links.Task());
}

void CTaskInfoEditDlg::OnModelSelected()
{
    // The thread stays joinable until OnModelTasksReady joins it. Until then the model must not
    // change, as the worker reads it, and assigning over a joinable thread would end the process.
    if (m_loader.joinable()) return;
    m_links.TakeModel(m_modelTree.GetSelectedModel());
    // Paired with the EndLoad in OnModelTasksReady.
    BeginLoad(m_pool);
    m_loader = std::thread([this] {
        m_links.LoadModelTasks();
        // The worker touches no control; posting hands the result back to the window's own thread.
        PostMessage(WM_TP_MODEL_TASKS_READY);
    });
}

void CTaskInfoEditDlg::WaitForLoad()
{
    if (m_loader.joinable()) m_loader.join();
}

// The order matters. The join makes the worker's results readable and frees m_loader for the next
// choice. ConditionElements then fills the text cache that StartingConditions looks links up in,
// and the trees need their elements before RefillDetails restores a selection in them.
void CTaskInfoEditDlg::OnModelTasksReady()
{
    WaitForLoad();
    EndLoad(m_pool);
    m_byCalcItem.EnableWindow(m_links.OffersByCalcItem());
    const CTaskModelLinks::Elements elements = m_links.ConditionElements();
    m_floorTree.FillTree(L"全部", elements.floors);
    m_segmentTree.FillTree(L"全部", elements.segments);
    m_taskTree.SetCalcKind(m_links.Discipline(), m_byCalcItemFlag);
    m_taskTree.FillTree(L"计算项目", elements.tasks);
    RefillDetails(true);
}

TaskConditions CTaskInfoEditDlg::ShownConditions() const
{
    // The order must follow the fields of TaskConditions: all three are sets of the same type, so
    // a swap would compile unnoticed.
    return TaskConditions{m_floorTree.CopySelection(), m_segmentTree.CopySelection(), m_taskTree.CopySelection()};
}

// Lists the rows that the trees' current conditions let through. With restore, after a change of
// task or model, the trees are first set to the stored conditions; without it, what the user has
// checked stands.
void CTaskInfoEditDlg::RefillDetails(bool restore)
{
    if (restore) {
        const TaskConditions starting = m_links.StartingConditions();
        m_floorTree.SetSelection(starting.floors);
        m_segmentTree.SetSelection(starting.segments);
        m_taskTree.SetSelection(starting.tasks);
    }
    const CTaskModelLinks::Rows rows = m_links.RowsFor(ShownConditions());
    m_grid.RemoveAll();
    // RowsFor gives no dims when no model is chosen, so Model() is not null inside the loop.
    for (const StTPLTimeDim* dim : rows.dims)
        m_grid.AddEditRow(dim, rows.linked, rows.others, m_hideLinkedFlag, m_links.Model()->unitName);
    m_grid.AdjustLayout();
    m_grid.UpdateHeaderCheck();
}

void CTaskInfoEditDlg::StoreConditions()
{
    m_links.StoreConditions(ShownConditions());
    // Restoring here would join the texts of the task's links back in and undo an uncheck the user
    // has just made.
    RefillDetails(false);
}

// Regroups the calculation paths already in the tree. Neither the stored conditions nor the grid
// is touched, and no load is started.
void CTaskInfoEditDlg::OnByCalcItem()
{
    m_byCalcItemFlag = m_byCalcItem.GetCheck() != 0;
    const std::vector<const CString*> elements = m_taskTree.CopyElements();
    m_taskTree.SetCalcKind(m_links.Discipline(), m_byCalcItemFlag);
    m_taskTree.FillTree(L"计算项目", elements);
}

void CTaskInfoEditDlg::ToggleMoreConditions()
{
    SetFocus();
    // The link's text holds the state: "更多>>" means folded now, so this click expands. Text and
    // m_expanded change together.
    m_expanded = m_more.GetWindowText() == L"更多>>";
    m_more.SetWindowText(m_expanded ? L"收起<<" : L"更多>>");
    for (uikit::Window* control :
         std::initializer_list<uikit::Window*>{&m_floorLabel, &m_floorTree, &m_taskLabel, &m_taskTree, &m_byCalcItem})
        control->ShowWindow(m_expanded);
    // Column widths depend on m_expanded and the link's place on its new text.
    LayOut(GetPlacedSize());
}

// Tells the view which task changed, by its index, but only when m_links had a task, model and
// dimension to act on.
void CTaskInfoEditDlg::SetModelTaskLink(const StTPLTimeDim* dim, bool linked)
{
    if (m_links.SetLink(dim, linked) && m_view) m_view->PostMessage(WM_TP_TASK_LINKS_CHANGED, 0, m_links.TaskIndex());
}

}  // namespace Timeline
