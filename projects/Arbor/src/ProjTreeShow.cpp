/*
 * Routes what the client asks to the tree on the active tab, or to one fixed tree where the
 * question concerns only that one. Create builds the tab window, loads the pictures, wires and
 * creates both trees and then fills them through LoadTrees. SaveOrgTreeState reads checks,
 * expansions and the active tab back from the widgets, so it has to run while the items still
 * exist. Forget undoes Create; Rebuild and a second Create both pass through it.
 */
#include "ProjTreeShow.h"

#include "CommonKit/EndPoint.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"

using namespace uikit;
using TavrelQX_Tree::NodeInfo;

namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

// The node images in the order of their indexes: 40004 holds two, 40007 fifteen, the rest one each.
constexpr struct {
    // An image's index is the count of images loaded before it: 40004 gives 0 and 1, 40007 gives 2
    // to 16, so 40016 is 17 and 40059 is 22. The quantity tree's ImageOf returns these numbers, so
    // an entry added anywhere but at the end shifts them.
    int bitmap;
    Colour mask;
} kNodeBitmaps[] = {{40004, kWhite}, {40007, kBlack}, {40016, kWhite}, {40019, kWhite},
                    {40017, kWhite}, {40022, kWhite}, {40028, kWhite}, {40059, kBlack}};

}  // namespace

CProjTreeShow& CProjTreeShow::Instance()
{
    // Never destroyed: at the process's end the UI kit's own state may already be gone, and the
    // panel's windows must not be torn down after it.
    static CProjTreeShow* panel = new CProjTreeShow;
    return *panel;
}

CProjTreeShow::CProjTreeShow() : CProjTreeShow(GetProjTreeDataObj(), std::nullopt) {}

// The data may be null, and the panel's own calls on it test for that. Without a given edit right,
// Create uses the tab window's default constructor.
CProjTreeShow::CProjTreeShow(TavrelQX_Tree::IProjTreeData* data, std::optional<bool> canEditStructure)
    : m_data(data), m_canEdit(canEditStructure), m_cost(std::make_shared<CQXZJTree>()),
      m_quantity(std::make_shared<CQXSLTree>())
{
    TKVX_TOOLBOX::InitXmlPath(L"OrgTree.xml", L"OrgTreeTmpl.xml");
}

CProjTreeShow::~CProjTreeShow()
{
    // The tab window takes the widgets' windows along; the widgets then go without a window.
    m_tab.reset();
    m_cost->DropWidget();
    m_quantity->DropWidget();
}

// Made anew for each load or save, so a user set later counts from the next one on.
CTreeStateStore CProjTreeShow::Store() const { return m_stateUser ? CTreeStateStore(m_stateUser) : CTreeStateStore(); }

void CProjTreeShow::Create(Window* parent)
{
    // Tested before Forget, so a null parent leaves an existing panel as it is.
    if (!parent) return;
    // Shown again in another window (a second frame of the same process): the trees start from new
    // widgets, pictures and data, so the roots are not listed twice nor the rows widened again.
    if (m_tab) Forget();
    m_parent = parent;
    m_tab = m_canEdit ? std::make_unique<CTreeTab>(m_data, *m_canEdit) : std::make_unique<CTreeTab>();
    m_tab->uikit::Window::Create(parent);
    m_tab->EnableScrollButtons(false);
    m_tab->SetTabBorderSize(2);
    m_tab->EnableTabSwap(false);
    m_tab->SetOwner(this);

    for (const auto& b : kNodeBitmaps) LoadBitmap(m_images, b.bitmap, b.mask);
    LoadBitmap(m_stateImages, 40070, kWhite);

    // Init comes before Create because CreateTree passes the response object on to the widget. The
    // casts give the list one common element type.
    for (CQXTreeBase* tree : {static_cast<CQXTreeBase*>(m_quantity.get()), static_cast<CQXTreeBase*>(m_cost.get())})
        tree->Init(this, this, m_data, parent);
    // The creation order sets the tab order: quantity is tab 0 and cost tab 1, which
    // GetActiveTreeKind counts on.
    m_quantity->Create(*m_tab, m_images, m_stateImages);
    m_cost->Create(*m_tab, m_images, m_stateImages);
    LoadTrees();
    Resize();
}

void CProjTreeShow::LoadTrees()
{
    std::vector<NodeInfo> cost, quantity;
    int tab = 0;
    Store().LoadOrgTree(cost, quantity, tab);
    // Set before the data is tested, so the saved tab comes back even when there is nothing to
    // fill.
    if (m_tab) m_tab->SetActiveTab(tab);
    if (!m_data) return;
    m_cost->Fill(m_data->GetOrgTree(1, 9), cost);
    m_quantity->Fill(m_data->GetOrgTree(2, 8), quantity);
}

void CProjTreeShow::SaveOrgTreeState()
{
    std::vector<NodeInfo> cost, quantity;
    m_cost->CollectStates(cost);
    m_quantity->CollectStates(quantity);
    const int tab = m_tab ? m_tab->GetActiveTab() : 0;
    if (!Store().SaveOrgTree(cost, quantity, tab))
        uikit::MessageBox(L"组织树节点保存失败", L"提示", MB_OK | MB_ICONWARNING);
}

// Unlike Rebuild this keeps the tab window and the widgets. The states are saved first because
// they are read from the items, and the items go before ClearTrees because they hold plain
// pointers to the loaded nodes.
int CProjTreeShow::RefreshAll()
{
    SaveOrgTreeState();
    m_cost->DeleteAllItems();
    m_quantity->DeleteAllItems();
    if (m_data) m_data->ClearTrees();
    LoadTrees();
    return 1;
}

// Does not call SaveOrgTreeState, so the trees come back with the states last stored.
void CProjTreeShow::Rebuild()
{
    m_cost->Reset();
    m_quantity->Reset();
    Forget();
    Create(m_parent);
}

void CProjTreeShow::Forget()
{
    m_tab.reset();
    m_cost->DropWidget();
    m_quantity->DropWidget();
    // Emptied so that the next Create loads its pictures from index 0 again instead of adding to
    // the old ones.
    m_images.Clear();
    m_stateImages.Clear();
    if (m_data) m_data->ClearTrees();
}

// Returns 1 once the tab window is laid out, and 0 without a tab window, a parent or room. Only
// the parent's size counts: a parent at 200,100 to 500,700 gives 0,0 to 300,600.
int CProjTreeShow::Resize()
{
    if (!m_tab || !m_parent) return 0;
    const Rect parent = m_parent->GetWindowRect();
    // A host not laid out yet has no size: the tab window stays hidden until a resize gives it room
    // (the toolkit's tab control cannot be drawn in a pixel).
    if (parent.Width() <= 0 || parent.Height() <= 0) {
        m_tab->ShowWindow(false);
        return 0;
    }
    m_tab->MoveWindow(Rect{0, 0, parent.Width(), parent.Height()});
    if (!m_tab->IsWindowVisible()) m_tab->ShowWindow(true);
    m_tab->RecalcLayout();
    return 1;
}

// Without a tab window the quantity tree answers.
CQXTreeBase& CProjTreeShow::ActiveTree()
{
    if (IsCostTabActive()) return *m_cost;
    return *m_quantity;
}

bool CProjTreeShow::IsCostTabActive() { return m_tab && m_tab->IsCostTabActive(); }

void CProjTreeShow::GetCheckedProjects(std::vector<int>& ids) { ActiveTree().GetCheckedProjects(ids); }

bool CProjTreeShow::GetAllProjects(std::vector<int>& ids) { return ActiveTree().GetAllProjects(ids); }

void CProjTreeShow::RemoveModels(const std::vector<StRemoveModel>& models)
{
    if (models.empty()) return;
    // The first entry decides for the whole batch, so a caller must not mix cost models with
    // others.
    if (models.front().kindText == L"造价工程") m_cost->RemoveModels(models);
    else m_quantity->RemoveModels(models);
}

void CProjTreeShow::GetCheckedAreaNodes(std::vector<StAreaNode>& nodes) { m_quantity->GetCheckedAreaNodes(nodes); }

int CProjTreeShow::GetActiveTreeKind()
{
    const int active = m_tab ? m_tab->GetActiveTab() : -1;
    // Tab 0 gives 2 and tab 1 gives 1, the numbers LoadTrees uses to fetch each tree. No tab
    // window gives -1 and so 0.
    return active == 0 ? 2 : active == 1 ? 1 : 0;
}

void CProjTreeShow::GetCheckedAreaItems(std::vector<StAreaItem>& items) { m_quantity->GetCheckedAreaItems(items); }

void CProjTreeShow::GetCheckedCostNodes(std::vector<StCostNode>& nodes) { m_cost->GetCheckedCostNodes(nodes); }

namespace {

// What the filters read of the two trees.
class TreesSelection : public ISelectionSource {
public:
    // Holds references only, so it must not outlive the call it is built for.
    TreesSelection(CQXZJTree& cost, CQXSLTree& quantity) : m_cost(cost), m_quantity(quantity) {}
    void GetCheckedCostModels(std::vector<ZJUnitProjSel>& list) override { m_cost.GetCheckedCostModels(list); }
    void GetModelIdsByKind(const CString& kindText, std::vector<int>& full, std::vector<int>& partial) override
    {
        m_quantity.GetModelIdsByKind(kindText, full, partial);
    }

private:
    CQXZJTree& m_cost;
    CQXSLTree& m_quantity;
};

}  // namespace

void CProjTreeShow::GetSelectedItems(std::vector<StDimFilter>& filters)
{
    TreesSelection source(*m_cost, *m_quantity);
    // Filter 1 applies when there is no data. The store is passed as a function, so one is made
    // only when the filters ask for it.
    selectionfilters::GetSelectedItems(m_data ? m_data->GetTreeFilter() : 1, source, filters,
                                       [this] { return Store(); });
}

void CProjTreeShow::GetSelectedAreas(std::vector<StDimFilter>& filters)
{
    TreesSelection source(*m_cost, *m_quantity);
    selectionfilters::GetSelectedAreas(m_data ? m_data->GetTreeFilter() : 1, source, filters,
                                       [this] { return Store(); });
}

void CProjTreeShow::OnItemResponse(int code) { ActiveTree().OnItemResponse(code); }

void CProjTreeShow::OnDocLinkClick(HTREEITEM item)
{
    // Ignored on the cost tab, because the item handle then belongs to the other widget.
    if (!IsCostTabActive()) m_quantity->RunPlanCommand(item);
}

void CProjTreeShow::OnVedivovLinkClick(HTREEITEM item)
{
    if (!IsCostTabActive()) m_quantity->RunVedivovCommand(item);
}

int CProjTreeShow::ApplyCheckState(HTREEITEM item, int state) { return ActiveTree().SetItemCheckState(item, state); }

void CProjTreeShow::ReleasePopup(int popupId)
{
    // Popup ids come from one counter for all popups, so at most one tree holds this id and both
    // can be asked.
    m_cost->ReleasePopup(popupId);
    m_quantity->ReleasePopup(popupId);
}

void CProjTreeShow::ExpandOneLevel(bool deeper)
{
    // The data's tree mode chooses the tree here, not the active tab; without data it is the
    // quantity tree.
    const bool cost = m_data && m_data->GetTreeMode() != 0;
    if (cost) m_cost->ExpandOneLevel(deeper);
    else m_quantity->ExpandOneLevel(deeper);
}

void CProjTreeShow::GetCheckedProjectItems(std::vector<StProjItem>& out) { ActiveTree().GetCheckedProjectItems(out); }

void CProjTreeShow::ReloadProject(const StProjItem& project) { m_quantity->ReloadProject(project); }
