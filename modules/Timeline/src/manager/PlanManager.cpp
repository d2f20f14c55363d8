/*
 * Shows the department tree beside a list of plans, and views, creates, edits and deletes those
 * plans. A click in the tree posts a message to the dialog, which collects department ids below
 * the selected item and refills the list. Rows and tree items carry raw pointers to records and
 * nodes held elsewhere, which must outlive them. Viewing loads the plan on a worker thread that
 * posts its result back, while editing a new plan loads it on the calling thread; both then meet
 * in RunFrame and AfterEdit. Edits, creations and deletions are logged and set m_changed.
 */
#include "manager/PlanManager.h"

#include <cstdlib>

#include "dialogs/PlanDialogs.h"
#include "frame/TimelineFrame.h"
#include "uikit/Bitmaps.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace Timeline {

namespace {

// Reads the leading digits of strId: "12" gives 12, while a null node or a text that doesn't start
// with a number gives 0.
int IdOf(const TavrelQX_Tree::NodeInfo* info)
{
    return info ? static_cast<int>(std::wcstol(info->strId.c_str(), nullptr, 10)) : 0;
}

// An icon cell that sends its command to the grid on the button's release.
class CIconGridItem : public uikit::GridIconItem {
public:
    CIconGridItem(const uikit::ImageList& images, int command) : uikit::GridIconItem(images, 0), m_command(command) {}
    bool OnClickValue(unsigned message, uikit::Point point) override
    {
        // Acts on release only, and only once the cell belongs to a grid; other messages keep the
        // base class's handling.
        if (message == uikit::WM_LBUTTONUP && GetOwnerList()) {
            GetOwnerList()->OnCommand(m_command);
            return true;
        }
        return uikit::GridIconItem::OnClickValue(message, point);
    }

private:
    int m_command;
};

}  // namespace

void CTPTreeCtrl::OnLButtonDown(unsigned flags, uikit::Point point)
{
    // The base class takes the click first, and the notice is posted rather than sent, so the
    // dialog reads the selection after this click has been dealt with. Hits outside label, icon
    // and state icon, such as the expand button, don't refill the list.
    CItemGapTree::OnLButtonDown(flags, point);
    unsigned hit = 0;
    if (HitTest(point, &hit) &&
        (hit & (uikit::TVHT_ONITEMLABEL | uikit::TVHT_ONITEMICON | uikit::TVHT_ONITEMSTATEICON)) && notify)
        notify->PostMessage(WM_TP_TREE_CLICKED);
}

void CTPTreeCtrl::OnKillFocus()
{
    if (uikit::HTREEITEM item = GetSelectedItem()) SelectItem(item);
}

// ---- plan list ----

CTPGridCtrl::CTPGridCtrl() : uikit::GridCtrl(8011), m_view(uikit::Size{16, 16}), m_delete(uikit::Size{16, 16})
{
    uikit::LoadPngResource(m_view, L"IDR_VIEW_PLAN");
    uikit::LoadPngResource(m_delete, L"IDR_DEL_PLAN");
}

void CTPGridCtrl::SetRowHeight()
{
    // The base class sets the height first, since the metrics below are derived from it.
    uikit::GridCtrl::SetRowHeight();
    SetRowMetrics(GetRowHeight(), GetRowHeight() + 20);
}

void CTPGridCtrl::SetUp()
{
    // Columns already present mean the grid is set up, so a repeated call adds none twice.
    if (GetColumnCount() > 0) return;
    // A click on a header sorts the plans by that column (again: the other way), the column's cells
    // tinted; a header dragged moves its column.
    SetMarkSortedColumn(true, false);
    EnableHeader(true, uikit::GRID_HEADER_MOVE_ITEMS | uikit::GRID_HEADER_SORT);
    SetReadOnly(true);
    SetWholeRowSel(true);
    const wchar_t* captions[] = {L"序号", L"名称", L"修改人", L"修改日期", L"查看", L"删除", L"状态"};
    for (int c = 0; c < kColumns; ++c) {
        InsertColumn(c, captions[c], 0);
        SetHeaderAlign(c, uikit::HDF_CENTER);
        if (c != kName && c != kModifier) SetColumnAlign(c, uikit::HDF_CENTER);
    }
    // Hidden, not left out: the column indexes stay the same and each row still gets its delete
    // cell.
    SetColumnVisible(kDelete, false);
}

void CTPGridCtrl::SetColumnWidths(int clientWidth)
{
    const int w = clientWidth - 35;
    if (w < 0 || GetColumnCount() == 0) return;
    // The shares add up to 1.08, of which 0.08 belongs to the hidden delete column, so the visible
    // ones fill w exactly. For a clientWidth of 635, w is 600 and the visible columns get 60, 150,
    // 90, 120, 72 and 108. Fractions are cut off, so other widths may leave a few pixels over.
    const double shares[] = {0.10, 0.25, 0.15, 0.20, 0.12, 0.08, 0.18};
    for (int c = 0; c < kColumns; ++c) SetColumnWidth(c, static_cast<int>(w * shares[c]));
    AdjustLayout();
}

void CTPGridCtrl::AddPlanRow(StTPLPlanRecord* plan)
{
    auto row = MakeRow(kColumns);
    // Each cell starts as a bordered one, then the two icon cells replace theirs. The values are
    // set last because replacing an item would discard its value.
    for (int c = 0; c < kColumns; ++c) row->ReplaceItem(c, std::make_unique<uikit::CBorderGridItem>());
    auto view = std::make_unique<CIconGridItem>(m_view, 8025);
    auto remove = std::make_unique<CIconGridItem>(m_delete, 8026);
    row->ReplaceItem(kView, std::move(view));
    row->ReplaceItem(kDelete, std::move(remove));
    // The row isn't in the grid yet, so the count is one short: with three rows present the new
    // one is numbered 4.
    row->GetItem(kNumber)->SetValue(uikit::GridValue(GetRowCount() + 1), false);
    row->GetItem(kName)->SetValue(uikit::GridValue(plan->planName), false);
    row->GetItem(kModifier)->SetValue(uikit::GridValue(plan->modifier), false);
    row->GetItem(kDate)->SetValue(uikit::GridValue(plan->modifyTime), false);
    row->GetItem(kState)->SetValue(uikit::GridValue(plan->stateText), false);
    // The row keeps the pointer, not a copy. PlanOfRow and SelectedPlan cast it back, so the
    // record must stay alive as long as the row.
    row->SetData(reinterpret_cast<uintptr_t>(plan));
    AddRow(std::move(row), false);
}

StTPLPlanRecord* CTPGridCtrl::PlanOfRow(int row) const
{
    uikit::GridRow* r = GetRow(row);
    return r ? reinterpret_cast<StTPLPlanRecord*>(r->GetData()) : nullptr;
}

// ---- dialog ----

namespace {

// The window's geometry as the design gives it: its size, and at each size the tree (at its template
// place, kMngTreeWidth wide) and the list beside it, both kMngShorter less high than the client area, the
// list kMngListNarrower less wide.
constexpr uikit::Size kMngUnits{622, 459};
constexpr int kMngTop = 10;
constexpr int kMngTreeLeft = 10;
constexpr int kMngTreeWidth = 200;
constexpr int kMngListLeft = 220;
constexpr int kMngShorter = 40;
constexpr int kMngListNarrower = 230;

}  // namespace

CTPMngDlg::CTPMngDlg(const CString* context)
    : uikit::Dialog(19000, L"进度计划"), m_context(context), m_newPlan(19004, L"新建计划"),
      m_images(uikit::Size{20, 16})
{
    SetInitialSize(uikit::DialogUnitsToPixels(kMngUnits.cx, kMngUnits.cy));
    uikit::SetWindowIcon(*this, kPlanIcon);
    for (uikit::Window* control : std::initializer_list<uikit::Window*>{&m_tree, &m_newPlan, &m_grid})
        control->Create(this);
    uikit::LoadBitmap(m_images, 19024, uikit::Rgb(255, 255, 255));
    m_runFrame = RunTimelineFrame;
    m_logUse = [](const FunctionUseRecord& record) {
        if (IQXFunctionLogMgr* log = GetFunctionLogMgrInterface()) log->AddFunctionLog(record);
    };
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        // WM_SIZE packs the client width into the low 16 bits and the height into the next 16:
        // 0x01F40320 is 800 wide and 500 high.
        LayOut(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return intptr_t{0};
    });
    SetMessageHandler(WM_TP_TREE_CLICKED, [this](uintptr_t, intptr_t) {
        ListPlansOfSelected();
        return intptr_t{0};
    });
    SetMessageHandler(WM_TP_PLAN_LOADED, [this](uintptr_t, intptr_t loaded) {
        OnPlanLoaded(loaded != 0);
        return intptr_t{0};
    });
    // The view icon records a function use and a double click on a row doesn't; otherwise both
    // open the plan in the same way.
    SetCommandHandler(8025, [this](int) { ViewPlan(true); });
    SetCommandHandler(8026, [this](int) { DeletePlan(); });
    SetCommandHandler(19004, [this](int) { NewPlan(); });
    m_grid.SetDblClickHandler([this](int, int) { ViewPlan(false); });
}

// The worker uses this dialog and its pool, and destroying a std::thread that is still joinable
// ends the process, so the load is waited for first.
CTPMngDlg::~CTPMngDlg() { WaitForLoad(); }

bool CTPMngDlg::OnInitDialog()
{
    m_newPlan.ShowWindow(false);
    m_newPlan.EnableWindow(false);
    m_tree.notify = this;
    m_tree.SetImageList(&m_images, uikit::TVSIL_NORMAL);
    m_grid.SetUp();
    const uikit::Size size = uikit::DialogUnitsToPixels(kMngUnits.cx, kMngUnits.cy);
    LayOut(size.cx, size.cy);
    // The items point into the nodes held by m_root, so they are removed before the old tree is
    // released.
    m_tree.DeleteAllItems();
    m_root.reset();
    CTPLocalData::GetInstance().GetProjTree(m_root);
    FillTree(m_root, uikit::TVI_ROOT);
    m_tree.ApplyItemGap();
    Preselect();
    return true;
}

void CTPMngDlg::FillTree(const NodeHolder& node, uikit::HTREEITEM parent)
{
    if (!node) return;
    auto* info = dynamic_cast<TavrelQX_Tree::NodeInfo*>(node->GetNode());
    if (!info) return;
    // Type 3, the project department, gets image 0, types 1 and 2 get image 1, and other types get
    // 15.
    const int image = info->nType == 3 ? 0 : (info->nType == 1 || info->nType == 2) ? 1 : 15;
    uikit::HTREEITEM item = m_tree.InsertItem(info->strName, image, image, parent);
    // A borrowed pointer into the node; m_root keeps it valid while the item exists.
    m_tree.SetItemData(item, reinterpret_cast<uintptr_t>(info));
    auto children = node->CreateIterator();
    while (children && children->HasNext()) FillTree(children->Next(), item);
    // Expanded only after the recursion has added the children, as there is nothing to open before
    // that.
    m_tree.Expand(item, uikit::TVE_EXPAND);
}

void CTPMngDlg::Preselect()
{
    uikit::HTREEITEM root = m_tree.GetRootItem();
    if (!root) return;
    m_tree.SelectItem(root);
    if (!m_context) {
        ListPlansOfSelected();
        return;
    }
    // Only items directly below the root are compared with the context; a department deeper in the
    // tree isn't found here.
    for (uikit::HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child)) {
        auto* info = reinterpret_cast<TavrelQX_Tree::NodeInfo*>(m_tree.GetItemData(child));
        if (!info || info->nType != 3 || info->strId != *m_context) continue;
        m_tree.SelectItem(child);
        ListPlansOfSelected();
        const int planId = CTPLocalData::GetInstance().GetPlanIdByProxyId(*m_context);
        // A negative id means there is no plan to mark; the department stays selected with its
        // plans listed.
        if (planId < 0) return;
        for (int row = 0; row < m_grid.GetRowCount(); ++row) {
            if (m_grid.PlanOfRow(row) && m_grid.PlanOfRow(row)->planId == planId) {
                m_grid.SetCurSel(row);
                return;
            }
        }
        return;
    }
}

void CTPMngDlg::ListPlansOfSelected()
{
    uikit::HTREEITEM item = m_tree.GetSelectedItem();
    auto* info = item ? reinterpret_cast<TavrelQX_Tree::NodeInfo*>(m_tree.GetItemData(item)) : nullptr;
    if (!info) return;
    std::vector<int> ids;
    if (info->nType == 1 || info->nType == 2) {
        m_newPlan.EnableWindow(false);
        // Gathers the type 3 items at any depth below the selected one and doesn't look beneath
        // them. A root holding department 12 and a group with department 15 gives 12 and 15.
        std::function<void(uikit::HTREEITEM)> collect = [&](uikit::HTREEITEM at) {
            for (uikit::HTREEITEM child = m_tree.GetChildItem(at); child; child = m_tree.GetNextSiblingItem(child)) {
                auto* node = reinterpret_cast<TavrelQX_Tree::NodeInfo*>(m_tree.GetItemData(child));
                if (node && node->nType == 3) ids.push_back(IdOf(node));
                else collect(child);
            }
        };
        collect(item);
    } else if (info->nType == 3) {
        m_newPlan.EnableWindow(true);
        ids.push_back(IdOf(info));
    }
    m_grid.RemoveAll();
    std::vector<StTPLPlanRecord*> plans;
    CTPLocalData::GetInstance().GetDeptPlans(ids, plans);
    for (StTPLPlanRecord* plan : plans) m_grid.AddPlanRow(plan);
    m_grid.AdjustLayout();
}

// Tells the user itself when no row is selected, so callers simply stop on null.
StTPLPlanRecord* CTPMngDlg::SelectedPlan()
{
    uikit::GridRow* row = m_grid.GetCurSel();
    if (!row) {
        uikit::MessageBox(L"请选择一行条目", L"提示", uikit::MB_OK);
        return nullptr;
    }
    return reinterpret_cast<StTPLPlanRecord*>(row->GetData());
}

void CTPMngDlg::ViewPlan(bool record)
{
    StTPLPlanRecord* plan = SelectedPlan();
    // m_loader stays joinable until OnPlanLoaded has joined it, so a second view can't replace the
    // pool while the worker is filling it.
    if (!plan || m_loader.joinable()) return;
    if (record) {
        FunctionUseRecord use;
        use.functionGroup = L"进度计划";
        use.function = L"查看计划";
        use.operDeptIds = {plan->deptId};
        if (m_logUse) m_logUse(use);
    }
    // The worker's message brings back only success or failure, so the row and the plan are
    // remembered here for AfterEdit.
    m_viewedRow = m_grid.GetCurSel()->GetRowId();
    m_viewedPlan = plan;
    m_viewing = std::make_unique<CTPLReservoir>();
    m_viewing->SetMode(1);
    uikit::ShowProgressBar(L"正在获取计划任务信息......", 0);
    // Blocks input to the dialog during the load; OnPlanLoaded enables it again whether the load
    // succeeded or not.
    EnableWindow(false);
    // The UI thread touches neither the pool nor the store until the worker's message has come.
    CTPLReservoir* pool = m_viewing.get();
    // The pointers are captured by value because this method returns while the thread is running.
    // Posting, unlike a direct call, makes OnPlanLoaded run on the UI thread.
    m_loader = std::thread([this, pool, plan] {
        const bool loaded = pool->Load(*plan);
        PostMessage(WM_TP_PLAN_LOADED, 0, loaded ? 1 : 0);
    });
}

void CTPMngDlg::WaitForLoad()
{
    // Joining makes the thread non-joinable, so the handler and the destructor can both call this,
    // in either order.
    if (m_loader.joinable()) m_loader.join();
}

void CTPMngDlg::OnPlanLoaded(bool loaded)
{
    // The message is the worker's last step, so this wait is short. It comes before the pool is
    // used and makes the next ViewPlan possible.
    WaitForLoad();
    EnableWindow(true);
    uikit::CloseProgressBar();
    ShowAndActivate();
    if (!loaded) {
        uikit::MessageBox(L"进度计划任务信息获取失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    RunFrame(*m_viewing);
    // Switched to editing in the frame.
    if (m_viewing->GetMode() == 1 || !m_viewedPlan) return;
    AfterEdit(m_viewedRow, *m_viewedPlan);
}

void CTPMngDlg::RunFrame(CTPLReservoir& pool)
{
    // Modal: the call returns once the frame has closed, so the pool already shows by its mode
    // whether the user switched to editing.
    if (m_runFrame && m_runFrame(pool, this) == kFrameNotCreated)
        uikit::MessageBox(kFrameFailedText, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
    ShowAndActivate();
}

void CTPMngDlg::AfterEdit(int row, StTPLPlanRecord& plan)
{
    // The cells hold the values given when the row was made, so they are set again from the
    // record. If the row no longer exists that is skipped, but the log entry and the change mark
    // are still made.
    if (uikit::GridRow* r = m_grid.GetRow(row)) {
        r->GetItem(CTPGridCtrl::kName)->SetValue(uikit::GridValue(plan.planName), false);
        r->GetItem(CTPGridCtrl::kModifier)->SetValue(uikit::GridValue(plan.modifier), false);
        r->GetItem(CTPGridCtrl::kDate)->SetValue(uikit::GridValue(plan.modifyTime), false);
    }
    m_grid.AdjustLayout();
    CTPLocalData::GetInstance().AddOperLog(plan.deptId, plan.planName, L"编辑进度计划");
    m_changed = true;
}

void CTPMngDlg::EditPlan(int row, StTPLPlanRecord* plan)
{
    // Checkout comes before the load, so a refused plan is never loaded; CheckOutForEditing has
    // already told the user why.
    if (row < 0 || !plan || !CheckOutForEditing(*plan)) return;
    CTPLReservoir pool;
    pool.SetMode(0);
    uikit::ShowProgressBar(L"正在获取计划任务信息......", 0);
    const bool loaded = pool.Load(*plan);
    uikit::CloseProgressBar();
    ShowAndActivate();
    if (!loaded) {
        uikit::MessageBox(L"进度计划任务信息获取失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    RunFrame(pool);
    AfterEdit(row, *plan);
}

void CTPMngDlg::NewPlan()
{
    uikit::HTREEITEM item = m_tree.GetSelectedItem();
    auto* info = item ? reinterpret_cast<TavrelQX_Tree::NodeInfo*>(m_tree.GetItemData(item)) : nullptr;
    // A plan can only be created below a type 3 item; with no selection or another type the user
    // is asked to pick one.
    if (!item || (info && info->nType != 3)) {
        uikit::MessageBox(L"请选择项目部节点！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    if (!info) return;
    CNewPlanDlg dialog;
    uikit::ShowProgressBar(L"正在初始化进度计划信息......", 0);
    const bool ready = dialog.Init(IdOf(info));
    uikit::CloseProgressBar();
    ShowAndActivate();
    if (!ready) {
        uikit::MessageBox(L"进度计划信息初始化失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    if (dialog.DoModal() != uikit::IDOK || !dialog.GetNewPlan()) return;
    StTPLPlanRecord* plan = dialog.GetNewPlan();
    CTPLocalData::GetInstance().AddOperLog(plan->deptId, plan->planName, L"新建进度计划");
    m_grid.AddPlanRow(plan);
    m_grid.AdjustLayout();
    m_changed = true;
    // The new row was just appended, so it is the last: with five rows its index is 4.
    const int row = m_grid.GetRowCount() - 1;
    if (uikit::MessageBox(L"现在编辑进度计划：" + plan->planName + L"？", L"提示",
                          uikit::MB_YESNO | uikit::MB_ICONQUESTION) == uikit::IDYES)
        EditPlan(row, plan);
}

void CTPMngDlg::DeletePlan()
{
    StTPLPlanRecord* plan = SelectedPlan();
    if (!plan) return;
    if (uikit::MessageBox(L"确定要删除该计划？", L"提示", uikit::MB_OKCANCEL | uikit::MB_ICONQUESTION) != uikit::IDOK)
        return;
    // Copied before the deletion, so that the log entry below doesn't depend on the record
    // outliving it.
    const StTPLPlanRecord copy = *plan;
    if (!CTPLocalData::GetInstance().DeletePlan(copy.planId)) {
        uikit::MessageBox(L"计划任务删除失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    // The row goes only after the deletion has succeeded; on failure the list keeps showing the
    // plan.
    m_grid.RemoveRow(m_grid.GetCurSel()->GetRowId());
    m_grid.AdjustLayout();
    CTPLocalData::GetInstance().AddOperLog(copy.deptId, copy.planName, L"删除进度计划");
    m_changed = true;
}

void CTPMngDlg::LayOut(int width, int height)
{
    // A client area of 800 by 500 gives a bottom of 470 and a grid from 220 to 790. The max calls
    // keep a very small window from producing edges that cross: with a height below 40 the bottom
    // equals the top.
    const int bottom = std::max(kMngTop, kMngTop + height - kMngShorter);
    m_tree.MoveWindow(uikit::Rect{kMngTreeLeft, kMngTop, kMngTreeLeft + kMngTreeWidth, bottom});
    m_grid.MoveWindow(
        uikit::Rect{kMngListLeft, kMngTop, std::max(kMngListLeft, kMngListLeft + width - kMngListNarrower), bottom});
    m_grid.SetColumnWidths(width - kMngListNarrower);
}

}  // namespace Timeline
