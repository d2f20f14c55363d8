#include "RangePopups.h"

#include <functional>

#include "uikit/Bitmaps.h"

using namespace uikit;

namespace IntakeModule {

namespace {

// Popups are made on the UI thread only.
int g_lastPopupKey = 0;

// Buttons, lines, lines at root, check boxes, selection always shown, no tooltips.
constexpr unsigned kRangeTreeStyle = 0x1A7;
// The template's spacing: the trees 7 units in from the edges and 4 apart, each label 1 unit over its tree.
constexpr int kRangeEdge = DialogUnitsToPixels(7, 0).cx - Dialog::kLineEdge;
constexpr int kRangeTreeGap = DialogUnitsToPixels(4, 0).cx;
constexpr int kRangeUnderLabel = DialogUnitsToPixels(0, 1).cy;

void InsertNodes(TreeCtrl& tree, TavrelQX_Tree::INodeComponent& component, HTREEITEM parent)
{
    TavrelQX_Tree::BaseNode* node = component.GetNode();
    if (!node) return;
    HTREEITEM item = tree.InsertItem(node->strName, parent, TVI_LAST);
    tree.SetItemData(item, reinterpret_cast<uintptr_t>(node));
    tree.SetStateImageIndex(item, 1);
    auto children = component.CreateIterator();
    while (children && children->HasNext())
        if (auto child = children->Next()) InsertNodes(tree, *child, item);
}

// Every item below the root, depth first, with its path below the root.
void WalkBelowRoot(const TreeCtrl& tree, const std::function<void(HTREEITEM, const std::vector<CString>&)>& visit)
{
    std::vector<CString> path;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM parent) {
        for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
            path.push_back(tree.GetItemText(item));
            visit(item, path);
            walk(item);
            path.pop_back();
        }
    };
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) walk(root);
}

}  // namespace

int NextPopupKey() { return ++g_lastPopupKey; }

CString NodeKey(const TavrelQX_Tree::BaseNode* node)
{
    if (auto* tj = dynamic_cast<const TavrelQX_Tree::TJTreeNode*>(node)) return tj->strCode;
    if (auto* gj = dynamic_cast<const TavrelQX_Tree::GJTreeNode*>(node)) return gj->strCode;
    if (auto* az = dynamic_cast<const TavrelQX_Tree::AZTreeNode*>(node)) return az->strCode;
    return CString();
}

NodeStateList GatherStates(const TreeCtrl& tree)
{
    NodeStateList states;
    WalkBelowRoot(tree, [&](HTREEITEM item, const std::vector<CString>& path) {
        const int check = tree.GetStateImageIndex(item);
        const bool expanded = tree.GetItemState(item, TVIS_EXPANDED) != 0;
        if (check <= 1 && !expanded) return;
        NodeStateRecord record;
        record.path = path;
        record.expanded = expanded;
        record.checkState = check;
        record.key = NodeKey(reinterpret_cast<const TavrelQX_Tree::BaseNode*>(tree.GetItemData(item)));
        states.push_back(std::move(record));
    });
    return states;
}

void RestoreStates(CMutiTreeCtrl& tree, const NodeStateList& states)
{
    if (states.empty()) return;
    WalkBelowRoot(tree, [&](HTREEITEM item, const std::vector<CString>& path) {
        for (const NodeStateRecord& record : states) {
            if (record.path != path) continue;
            if (record.expanded) tree.Expand(item, TVE_EXPAND);
            // The item alone; its ancestors follow its state.
            if (record.checkState >= 1)
                tree.SetCheckState(item, IndexToStateImageMask(record.checkState), TVIS_STATEIMAGEMASK, false);
            break;
        }
    });
}

CRangePopup::CRangePopup(int templateId, Discipline discipline)
    : Popup(templateId), m_cache(CCondtionFactory::Instance().GetCache(discipline)), m_discipline(discipline),
      m_key(NextPopupKey())
{}

CRangePopup::~CRangePopup() = default;

void CRangePopup::AddTree(int id, const CString& label, const Rect& du, NodeStateList CCondtionBase::*list)
{
    Tree tree;
    tree.label = std::make_unique<StaticText>(0, label);
    tree.label->Create(this);
    tree.control = std::make_unique<CMutiTreeCtrl>(id);
    tree.control->ModifyStyle(tree.control->GetStyle(), kRangeTreeStyle);
    tree.control->SetDlgCtrlID(id);
    tree.control->Create(this);
    tree.least = DialogUnitsToPixels(du.Width(), du.Height());
    tree.list = list;
    m_trees.push_back(std::move(tree));
    LayOut();
}

// The trees side by side, each under its label, laid out from their contents: the template's sizes are
// floors, so a long floor or system name widens its tree and the popup instead of running past its edge.
void CRangePopup::LayOut()
{
    Line trees = Line::Across(kRangeTreeGap);
    for (Tree& tree : m_trees)
        trees.Add(Line::Down(kRangeUnderLabel).Add(*tree.label).Add(*tree.control, {1, true, tree.least}), {0, true});
    SetLayout(trees.Margin(kRangeEdge));
}

void CRangePopup::Create(Window* parent)
{
    OpenAt(parent, m_place);
    // Placed at the size it opened with; its trees' items may need more once they are drawn.
    FitToContents();
    PlaceAt(m_place);
}

bool CRangePopup::OnInitDialog()
{
    Popup::OnInitDialog();
    m_stateImages.SetImageSize(Size{14, 16});
    LoadBitmap(m_stateImages, 40009, 0xFFFFFF);
    // The rebar popup takes the kept states back only for a partial range (the one the dialog sets).
    const bool restore = m_cache && (m_discipline != kRebar || m_mode == kPartRange);
    for (Tree& tree : m_trees) {
        tree.control->SetImageList(&m_stateImages, TVSIL_STATE);
        if (tree.nodes) InsertNodes(*tree.control, *tree.nodes, TVI_ROOT);
        if (HTREEITEM root = tree.control->GetRootItem()) tree.control->Expand(root, TVE_EXPAND);
        if (restore) RestoreStates(*tree.control, (*m_cache).*(tree.list));
        tree.control->ApplyItemGap();
    }
    return true;
}

bool CRangePopup::HasRoot(int index) const
{
    return m_trees[static_cast<size_t>(index)].control->GetRootItem() != nullptr;
}

bool CRangePopup::RootChecked(int index) const
{
    const CMutiTreeCtrl& tree = *m_trees[static_cast<size_t>(index)].control;
    HTREEITEM root = tree.GetRootItem();
    return root && tree.GetStateImageIndex(root) == 3;
}

int CRangePopup::ClosingMode() const
{
    for (int i = 0; i < TreeCount(); ++i)
        if (!RootChecked(i)) return kPartRange;
    return kWholeModel;
}

void CRangePopup::OnCancel()
{
    // A close queued before the window went (a second Esc, a late deactivation) finds nothing to do.
    if (m_closed) return;
    m_closed = true;
    bool store = m_cache != nullptr;
    if (!StoresWithAnEmptyTree())
        for (int i = 0; i < TreeCount(); ++i) store = store && HasRoot(i);
    if (store) {
        for (Tree& tree : m_trees) (*m_cache).*(tree.list) = GatherStates(*tree.control);
        m_cache->mode = ClosingMode();
    }
    DestroyWindow();  // the owner may have released this popup by now
}

void CRangePopup::PostNcDestroy()
{
    INodeState* owner = m_owner;
    const int key = m_key;
    if (owner) owner->OnPopupClosed(key);
}

CZoneFloorPopup::CZoneFloorPopup(int templateId, Discipline discipline, int partitionsId, int floorsId)
    : CRangePopup(templateId, discipline)
{
    SetInitialSize(DialogUnitsToPixels(243, 174));
    AddTree(partitionsId, L"分区选择：", Rect{7, 17, 107, 168}, &CCondtionBase::list2);
    AddTree(floorsId, L"楼层构件：", Rect{112, 17, 236, 168}, &CCondtionBase::list1);
}

void CZoneFloorPopup::SetTrees(TavrelQX_Tree::NodeTree floors, TavrelQX_Tree::NodeTree partitions)
{
    SetNodes(0, std::move(partitions));
    SetNodes(1, std::move(floors));
}

CAZTreeDlg::CAZTreeDlg() : CRangePopup(IDD, kInstall)
{
    SetInitialSize(DialogUnitsToPixels(420, 174));
    AddTree(IDC_PARTITIONS, L"分区选择", Rect{7, 17, 107, 168}, &CCondtionBase::list2);
    AddTree(IDC_FLOORS, L"楼层选择：", Rect{111, 17, 211, 168}, &CCondtionBase::list3);
    AddTree(IDC_PROFESSIONS, L"专业选择：", Rect{215, 17, 315, 168}, &CCondtionBase::list1);
    AddTree(IDC_SYSTEMS, L"系统选择：", Rect{319, 17, 413, 168}, &CCondtionBase::list4);
}

void CAZTreeDlg::SetTrees(TavrelQX_Tree::NodeTree partitions, TavrelQX_Tree::NodeTree floors,
                          TavrelQX_Tree::NodeTree professions, TavrelQX_Tree::NodeTree systems)
{
    SetNodes(0, std::move(partitions));
    SetNodes(1, std::move(floors));
    SetNodes(2, std::move(professions));
    SetNodes(3, std::move(systems));
}

int CAZTreeDlg::ClosingMode() const
{
    // A tree without a root item counts as whole.
    for (int i = 0; i < TreeCount(); ++i)
        if (HasRoot(i) && !RootChecked(i)) return kPartRange;
    return kWholeModel;
}

}  // namespace IntakeModule
