/*
 * Holds what both trees share: the widget, the popups opened from it, and the way between node
 * data and items. Init must come before CreateTree, which puts the widget on a tab; Fill then
 * inserts the nodes through the derived InsertNode and restores saved states. CollectStates is the
 * reverse of that restoring step. Popups refer to items of the widget, so they are dropped before
 * it is.
 */
#include "QXTreeBase.h"

#include <algorithm>
#include <cwchar>

#include "AddinHost/AddinHost.h"
#include "uikit/ListCtrl.h"

using namespace uikit;
using TavrelQX_Tree::NodeInfo;

namespace {

constexpr unsigned kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES;

std::unique_ptr<CMutiTreeCtrl> NewWidget() { return std::make_unique<CMutiTreeCtrl>(1, kTreeStyle); }

}  // namespace

CQXTreeBase::CQXTreeBase() : m_tree(NewWidget()) {}

CQXTreeBase::~CQXTreeBase()
{
    // Popups still open go before the widget their items belong to.
    m_popups.clear();
}

void CQXTreeBase::Init(ITreeResponse* response, INodeState* nodeState, TavrelQX_Tree::IProjTreeData* data,
                       Window* parentWnd)
{
    m_response = response;
    m_nodeState = nodeState;
    m_data = data;
    m_parentWnd = parentWnd;
}

// The new widget has no window and no items until CreateTree and Fill run again.
void CQXTreeBase::DropWidget()
{
    m_popups.clear();
    m_tree = NewWidget();
}

bool CQXTreeBase::CreateTree(TabWindow& tabWnd, ImageList& images, ImageList& stateImages, int kind,
                             const CString& label)
{
    if (!m_tree->Create(kTreeStyle, Rect{}, &tabWnd, 1)) return false;
    m_tree->SetTreeResponse(m_response);
    m_tree->SetTreeKind(kind);
    m_tree->SetImageList(&images, TVSIL_NORMAL);
    m_tree->SetImageList(&stateImages, TVSIL_STATE);
    tabWnd.AddTab(m_tree.get(), label);
    return true;
}

NodeInfo* CQXTreeBase::GetNode(HTREEITEM item) const { return dynamic_cast<NodeInfo*>(m_tree->GetNode(item)); }

void CQXTreeBase::InsertComponent(const TavrelQX_Tree::NodeTree& component, HTREEITEM parent)
{
    auto* node = dynamic_cast<NodeInfo*>(component->GetNode());
    // A component whose node is not a NodeInfo is left out with everything below it.
    if (!node) return;
    HTREEITEM item = InsertNode(node, parent);
    if (item) InsertChildren(component, item);
}

void CQXTreeBase::InsertChildren(const TavrelQX_Tree::NodeTree& component, HTREEITEM parent)
{
    auto children = component->CreateIterator();
    while (children->HasNext()) InsertComponent(children->Next(), parent);
}

void CQXTreeBase::Fill(const TavrelQX_Tree::NodeTree& root, const std::vector<NodeInfo>& saved)
{
    m_saved = saved;
    m_tree->ForgetClickedItem();
    if (root) InsertComponent(root, TVI_ROOT);
    HTREEITEM first = m_tree->GetRootItem();
    Walk(first, [this](HTREEITEM item) {
        const NodeInfo* node = GetNode(item);
        if (!node) return true;
        for (const NodeInfo& s : m_saved) {
            // Id, type and name must all agree, so a renamed node loses its saved state. The first
            // match wins.
            if (s.strId != node->strId || s.nType != node->nType || s.strName != node->strName) continue;
            if (s.bFlag1) m_tree->Expand(item, TVE_EXPAND);
            // Only leaves get their saved check; an item with children is left to follow from
            // them.
            if (!m_tree->ItemHasChildren(item)) m_tree->SetCheckIndex(item, s.nState);
            break;
        }
        return true;
    });
    if (first) {
        m_tree->SelectItem(first);
        // The first root is opened even if it was saved closed. An empty tree has no first item
        // and skips this.
        if (!m_tree->GetItemState(first, TVIS_EXPANDED)) m_tree->Expand(first, TVE_EXPAND);
    }
    m_saved.clear();
}

void CQXTreeBase::DeleteAllItems() { m_tree->DeleteAllItems(); }

void CQXTreeBase::Reset()
{
    m_tree->DeleteAllItems();
    m_saved.clear();
}

void CQXTreeBase::CollectStates(std::vector<NodeInfo>& out)
{
    Walk(m_tree->GetRootItem(), [&](HTREEITEM item) {
        const NodeInfo* node = GetNode(item);
        if (!node) return true;
        const int state = m_tree->GetCheckIndex(item);
        const bool expanded = m_tree->GetItemState(item, TVIS_EXPANDED) != 0;
        // An unchecked, closed item leaves no record, and Fill then leaves it as inserted. An
        // unchecked but open one is kept for its expansion.
        if (state > 1 || expanded) {
            NodeInfo record;
            record.strId = node->strId;
            record.strName = node->strName;
            record.nState = state;
            record.bFlag1 = expanded ? 1 : 0;
            record.nType = node->nType;
            out.push_back(record);
        }
        return true;
    });
}

void CQXTreeBase::GetCheckedProjectItems(std::vector<StProjItem>& out)
{
    Walk(m_tree->GetRootItem(), [&](HTREEITEM item) {
        const NodeInfo* node = GetNode(item);
        if (!node || node->nType != 3) return true;
        // Partly checked projects count too. The list is added to, not cleared, and the walk does
        // not go below a project.
        if (m_tree->GetCheckIndex(item) >= 2) out.push_back(StProjItem{item, ToId(node->strId), node->strName});
        return false;
    });
}

void CQXTreeBase::GetCheckedProjects(std::vector<int>& ids)
{
    ids.clear();
    std::vector<StProjItem> items;
    GetCheckedProjectItems(items);
    for (const StProjItem& p : items) ids.push_back(p.id);
}

// Lists projects whatever their checks, and answers true even when there are none.
bool CQXTreeBase::GetAllProjects(std::vector<int>& ids)
{
    ids.clear();
    Walk(m_tree->GetRootItem(), [&](HTREEITEM item) {
        const NodeInfo* node = GetNode(item);
        if (!node || node->nType != 3) return true;
        ids.push_back(ToId(node->strId));
        return false;
    });
    return true;
}

int CQXTreeBase::SetItemCheckState(HTREEITEM item, int state)
{
    return m_tree->SetCheckState(item, IndexToStateImageMask(state), TVIS_STATEIMAGEMASK, true) ? 1 : 0;
}

Point CQXTreeBase::PopupPosition(HTREEITEM item) const
{
    Rect text;
    m_tree->GetItemRect(item, text, true);
    const Rect tree = m_tree->GetWindowRect();
    // Five pixels right of the text, in screen coordinates: a tree at 100,50 with text ending at
    // 180 and starting 40 down gives 285,90. A parent whose right edge is 260 pulls x back to 260.
    Point point{tree.left + text.right + 5, tree.top + text.top};
    if (m_parentWnd) point.x = std::min(point.x, m_parentWnd->GetWindowRect().right);
    return point;
}

void CQXTreeBase::OpenPopup(const PopupPtr& popup, HTREEITEM item, Point position)
{
    // The map keeps the popup alive until its id is released. Position, item and owner are set
    // before Create, which opens the window at that position.
    m_popups[popup->GetPopupId()] = popup;
    popup->SetPosition(position.x, position.y);
    popup->SetItem(item);
    popup->SetOwner(m_nodeState);
    popup->Create(m_parentWnd);
}

void CQXTreeBase::RunCommand(const CString& commandName, void* context)
{
    KVX_AUTHMNG::IUIAddinMng* host = GetUIAddinMng();
    KVX_AUTHMNG::IKVXModule* module = host->FindModuleByCommand(commandName);
    KVX_AUTHMNG::ICmdAssist* assist = host->FindCmdAssist(commandName);
    // Runs nothing unless both the module and its assist are found. The void pointer hides the
    // context's type, so each caller must pass the struct its command expects.
    if (module && assist) assist->Execute(module, context);
}
