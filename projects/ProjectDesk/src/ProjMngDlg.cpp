/*
 * Runs the desk window: a tab with two department trees, a grid for each and a row of function
 * buttons. OnInitDialog builds the parts, connects them and only then sets m_ready; from there on
 * the tab's notices reach Update, which swaps buttons and grids on a change of tab and refills the
 * active grid. A fill reads the projects from the data service, keeps those under the selected
 * tree node and hands them to the grid. Commands act on the active grid, and the history dialog is
 * one object used for every showing.
 */
#include "ProjMngDlg.h"

#include <algorithm>

#include "DeskEnv.h"
#include "DeskLogic.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"

using namespace uikit;

constexpr int kDeskIcon = 11008;

namespace {

// The desk's geometry, each a floor: 578 x 356 dialog units; the tree tab 240 pixels wide, 5 in from the
// edges; the buttons 75 x 20 in a row 25 apart, the first 20 right of the tab; the grids beside the tab,
// 10 under the buttons, 5 in from the right and bottom edges.
constexpr Size kDeskWindowSize = DialogUnitsToPixels(578, 356);
constexpr Size kDeskTabSize{240, 0};
constexpr int kDeskGap = 5;
constexpr Size kDeskButtonSize{75, 20};
constexpr int kDeskButtonGap = 25;
constexpr int kDeskButtonsIn = 20;
constexpr int kDeskUnderButtons = 10;

}  // namespace

CProjMngDlg::CProjMngDlg(const std::vector<StDeskFunction>& functions)
    : Dialog(IDD, L"工程文件"), m_functions(functions), m_store(GetDeskEnv().localStore)
{
    SetInitialSize(kDeskWindowSize);
    // A sizing border and a maximise box, no minimise box.
    SetMaximizeBox(true);
    uikit::SetWindowIcon(*this, kDeskIcon);
    m_history.SetFunctionList(m_functions);
    m_tab = std::make_unique<CDeptTreeTab>(IDC_TAB);
    m_costTree = std::make_unique<CDeptTree>(IDC_COST_TREE);
    m_quantityTree = std::make_unique<CDeptTree>(IDC_QUANTITY_TREE);
    m_costGrid = std::make_unique<CAppCProjGridCtrl>();
    m_quantityGrid = std::make_unique<CAppCProjGridCtrl>();
    // A double-click in a grid leads here. Without the permission service or the right to the
    // history nothing opens, but the message still counts as handled.
    SetMessageHandler(desk::WM_DESK_HISTORY, [this](uintptr_t, intptr_t) {
        KVX_PERMISSION::IPermissionInfo* rights = GetDeskEnv().permission;
        if (rights && rights->HasFunctionName(L"历史工程")) RunHistory();
        return intptr_t{1};
    });
    // The active grid is looked up when the command comes, so one button serves whichever tab is
    // showing.
    SetCommandHandler(ID_OPEN, [this](int) { ActiveGrid().OpenCurrent(); });
    SetCommandHandler(ID_REPORT, [this](int) { ActiveGrid().ViewCurrentReport(); });
    SetCommandHandler(ID_DELETE, [this](int) { ActiveGrid().DeleteSelected(); });
    SetCommandHandler(ID_HISTORY, [this](int) { RunHistory(); });
    SetCommandHandler(desk::kFirstFunctionId, desk::kLastFunctionId, [this](int id) { Dispatch(id); });
}

CProjMngDlg::~CProjMngDlg()
{
    // The store was given this window in OnInitDialog; it must let go of the pointer before the
    // window is destroyed.
    if (m_store) m_store->SetOwner(nullptr);
    m_ready = false;
}

bool CProjMngDlg::OnInitDialog()
{
    DeskEnv& env = GetDeskEnv();
    SetFont(L"微软雅黑", 13, 400, false, 134);
    // Makes this dialog the tab's observer: the tab's changes arrive in Update.
    m_tab->Attach(this);
    // Loads each grid's columns, which SetUp inserts further down; the other way round SetUp would
    // find none loaded.
    m_costGrid->SetCostFlag(true);
    m_quantityGrid->SetCostFlag(false);

    m_tab->Create(this);
    m_tab->EnableScrollButtons(false);
    m_tab->SetTabBorderSize(2);
    m_tab->EnableTabSwap(false);
    m_tab->SetFont(L"微软雅黑", 13, 400, false, 134);
    CreateButtons();
    m_costGrid->Create(this);
    m_quantityGrid->Create(this);
    m_costGrid->SetUp();
    m_quantityGrid->SetUp();
    m_tab->AddTab(m_quantityTree.get(), L"工程量", -1, true);
    m_tab->AddTab(m_costTree.get(), L"造价", -1, true);

    if (env.treeData) {
        m_costTree->AddNodes(env.treeData->GetOrgTree(1, 3), nullptr);
        m_quantityTree->AddNodes(env.treeData->GetOrgTree(2, 6), nullptr);
    }
    if (env.fileData) {
        env.fileData->GetCostProjects(m_costProjects);
        env.fileData->GetNonCostProjects(m_otherProjects);
    }
    // Set only now that trees, grids and project lists exist; the destructor takes it back.
    if (m_store) m_store->SetOwner(this);
    LayOut();
    // The grids keep the list's address, so later changes to the function list show in their
    // menus, and the list must outlive them.
    m_costGrid->SetOwner(this, &m_functions);
    m_quantityGrid->SetOwner(this, &m_functions);
    // The authorisation function's mere presence lets the user authorise every project.
    const bool all = std::any_of(m_functions.begin(), m_functions.end(),
                                 [](const StDeskFunction& f) { return f.Code == desk::kCodeAuthorise; });
    m_costGrid->SetAuthoriseAll(all);
    m_quantityGrid->SetAuthoriseAll(all);
    // Until here Update ignores the notices that adding tabs and nodes may raise. The selections
    // below come after it, so that their notices can fill the grids.
    m_ready = true;
    // Without a tree service the first tab added, the quantities, is selected.
    m_tab->SelectTab(env.treeData ? env.treeData->GetTreeMode() : 0);
    if (HTREEITEM root = m_quantityTree->GetRootItem()) m_quantityTree->SelectItem(root);
    if (HTREEITEM root = m_costTree->GetRootItem()) m_costTree->SelectItem(root);
    return true;
}

// m_allButtons owns the buttons, the two kind lists only point to them. A button may stand in both
// lists: with open, delete and report enabled, the quantity list has three and the cost list two,
// as the report is left out there. The authorisation function gets no button.
void CProjMngDlg::CreateButtons()
{
    for (const StDeskFunction& f : m_functions) {
        if (!f.Enabled || f.Code == desk::kCodeAuthorise) continue;
        auto button = std::make_unique<Button>(static_cast<int>(f.Id), f.Name);
        button->Create(this);
        m_quantityButtons.push_back(button.get());
        if (f.Code != desk::kCodeReport) m_costButtons.push_back(button.get());
        m_allButtons.push_back(std::move(button));
    }
}

void CProjMngDlg::LayOutButtons()
{
    const int kind = GetKind();
    if (kind == 0) return;
    // Hiding comes first because the lists share buttons: done after the showing, it would hide
    // the shared ones again.
    for (Button* button : Buttons(kind == 2 ? 1 : 2)) button->ShowWindow(false);
    for (Button* button : Buttons(kind)) button->ShowWindow(true);
    LayOutAgain();
}

void CProjMngDlg::LayOut()
{
    // Both kinds' buttons in one row and both grids in one place: a kind shows its own.
    Line buttons = Line::Across(kDeskButtonGap).AddSpace(kDeskButtonsIn - kDeskGap);
    for (const auto& button : m_allButtons) buttons.Add(*button, {0, false, kDeskButtonSize});
    SetLayout(
        Line::Across(kDeskGap)
            .Add(*m_tab, {0, true, kDeskTabSize})
            .Add(Line::Down(kDeskUnderButtons).Add(buttons).Add(*m_costGrid, {1, true}).Add(*m_quantityGrid, {1, true}),
                 {1, true}));
    // Needs the layout set just before; it hides the other kind's buttons, which were added to the
    // row with the rest.
    LayOutButtons();
}

bool CProjMngDlg::Update(OBSERVER::CSubject* subject)
{
    if (subject != static_cast<OBSERVER::CSubject*>(m_tab.get()) || !m_ready) return true;
    // Source 0 is handled as a change of tab, which swaps buttons, grids and focus; a notice from
    // another source only refills.
    if (m_tab->GetChangeSource() == 0) {
        LayOutButtons();
        const bool cost = GetKind() == 2;
        m_costGrid->ShowWindow(cost);
        m_quantityGrid->ShowWindow(!cost);
        ActiveGrid().AdjustLayout();
        (cost ? m_costTree : m_quantityTree)->SetFocus();
    }
    FillActiveGrid();
    return true;
}

std::vector<int> CProjMngDlg::CollectDepts(CDeptTree& tree) const
{
    std::vector<int> ids;
    tree.CollectDeptIds(ids, tree.GetSelectedItem());
    return ids;
}

namespace {

// The result follows the order of the ids, then that of the projects, and the grid sorts it later.
// An id given twice would list its projects twice, so the ids must be distinct. Null projects are
// dropped.
std::vector<ProjectRecord*> OfDepartments(const std::vector<ProjectRecord*>& projects, const std::vector<int>& ids)
{
    std::vector<ProjectRecord*> kept;
    for (int id : ids)
        for (ProjectRecord* p : projects)
            if (p && p->DeptId == id) kept.push_back(p);
    return kept;
}

}  // namespace

// False means that the quantity tree has no node for the selection, and the callers then leave the
// grid's rows alone. True with an empty list is a real answer and empties the grid. Both kinds are
// read afresh from the data service on each call.
bool CProjMngDlg::SelectionProjects(bool cost, std::vector<ProjectRecord*>& kept)
{
    DeskEnv& env = GetDeskEnv();
    if (cost) {
        m_costProjects.clear();
        if (env.fileData) env.fileData->GetCostProjects(m_costProjects);
        kept = OfDepartments(m_costProjects, CollectDepts(*m_costTree));
        return true;
    }
    m_otherProjects.clear();
    if (env.fileData) env.fileData->GetNonCostProjects(m_otherProjects);
    HTREEITEM item = m_quantityTree->GetSelectedItem();
    const TavrelQX_Tree::NodeInfo* node = m_quantityTree->GetNode(item);
    if (!node) return false;
    // Types 1 to 3 select by department, 5 and 6 by the proxy ids of the node's unit models.
    // Another type, such as 4, matches neither branch and yields an empty list.
    if (node->nType >= 1 && node->nType <= 3) {
        kept = OfDepartments(m_otherProjects, CollectDepts(*m_quantityTree));
    } else if (node->nType == 5 || node->nType == 6) {
        std::vector<int> proxies;
        if (env.fileData)
            env.fileData->CollectUnitModelIds(m_quantityTree->GetDeptId(item),
                                              std::wcstol(node->strId.c_str(), nullptr, 10), proxies);
        for (ProjectRecord* p : m_otherProjects)
            if (p && std::find(proxies.begin(), proxies.end(), p->ProxyId) != proxies.end()) kept.push_back(p);
    }
    return true;
}

void CProjMngDlg::FillActiveGrid()
{
    const int kind = GetKind();
    if (kind == 0) return;
    const bool cost = kind == 2;
    std::vector<ProjectRecord*> kept;
    const bool known = SelectionProjects(cost, kept);
    // The grids are switched before the check, so the right one is visible even when the selection
    // is unknown and its old rows stay.
    m_costGrid->ShowWindow(cost);
    m_quantityGrid->ShowWindow(!cost);
    if (!known) return;
    CAppCProjGridCtrl& grid = cost ? *m_costGrid : *m_quantityGrid;
    grid.SetProjects(kept);
    grid.Refill();
}

void CProjMngDlg::RefreshProjects(bool cost)
{
    // While the history is showing, only it is reloaded. The message is posted, so this call
    // returns before the list is fetched.
    if (m_historyOpen) {
        m_history.PostMessage(desk::WM_HISTORY_RELOAD);
        return;
    }
    // Refilled by the selection's rule, a project node's too; the grids' visibility stays.
    std::vector<ProjectRecord*> kept;
    if (!SelectionProjects(cost, kept)) return;
    // The flag picks the grid, not the active tab, so the hidden tab's grid can be refreshed too.
    CAppCProjGridCtrl& grid = cost ? *m_costGrid : *m_quantityGrid;
    grid.SetProjects(kept);
    grid.RefillKeepingPlace();
}

void CProjMngDlg::RunHistory()
{
    CAppCProjGridCtrl& grid = ActiveGrid();
    if (!grid.GetCurSel()) {
        desk::LogFunctionUse(L"历史工程", nullptr);
        desk::Warn(L"请先选择一个工程!");
        return;
    }
    ProjectRecord* record = grid.GetCurrentRecord();
    desk::LogFunctionUse(L"历史工程", record);
    if (!record) return;
    // The inputs must be in place before DoModal, because the dialog's OnInitDialog reads them to
    // build its columns and rows.
    m_history.m_cost = GetKind() == 2;
    m_history.m_proxyId = record->ProxyId;
    // The dialog object is reused: without clearing, the last project's nature would remain when
    // there is no data service.
    m_history.m_nature.clear();
    if (IProjFileData* data = GetDeskEnv().fileData) data->GetModelKindName(m_history.m_nature, record->ProxyId);
    m_history.SetLocalStore(m_store);
    // Set for just the time of the modal loop, in which RefreshProjects can still be called and
    // must turn to the history.
    m_historyOpen = true;
    m_history.DoModal();
    m_historyOpen = false;
}

void CProjMngDlg::Dispatch(int id)
{
    // Grid menus and buttons both send function ids. The code decides the action, so ids may
    // change freely within the range; an unknown id or code does nothing.
    const StDeskFunction* f = desk::FindFunction(m_functions, id);
    if (!f) return;
    CAppCProjGridCtrl& grid = ActiveGrid();
    if (f->Code == desk::kCodeOpen) grid.OpenCurrent();
    else if (f->Code == desk::kCodeDelete) grid.DeleteSelected();
    else if (f->Code == desk::kCodeHistory) RunHistory();
    else if (f->Code == desk::kCodeReport) grid.ViewCurrentReport();
    else if (f->Code == desk::kCodeAuthorise) grid.AuthoriseCurrent();
}
