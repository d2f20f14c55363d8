#include "DeptTree.h"

#include "DeskEnv.h"

using namespace uikit;

CDeptTree::CDeptTree(int id) : CItemGapTree(id, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS) {}

void CDeptTree::AddNodes(const std::shared_ptr<TavrelQX_Tree::INodeComponent>& component, HTREEITEM parent)
{
    if (!component) return;
    auto* node = dynamic_cast<TavrelQX_Tree::NodeInfo*>(component->GetNode());
    if (!node) return;
    HTREEITEM item = InsertItem(node->strName, parent ? parent : TVI_ROOT, TVI_LAST);
    if (!item) return;
    SetItemData(item, reinterpret_cast<uintptr_t>(node));
    for (auto it = component->CreateIterator(); it && it->HasNext();) AddNodes(it->Next(), item);
    if (ItemHasChildren(item)) Expand(item, TVE_EXPAND);
}

int CDeptTree::GetDeptId(HTREEITEM item) const
{
    for (; item; item = GetParentItem(item)) {
        const TavrelQX_Tree::NodeInfo* node = GetNode(item);
        if (node && node->nType == 3) return std::wcstol(node->strId.c_str(), nullptr, 10);
    }
    return -1;
}

void CDeptTree::CollectDeptIds(std::vector<int>& ids, HTREEITEM item) const
{
    if (!item) return;
    const TavrelQX_Tree::NodeInfo* node = GetNode(item);
    if (node && node->nType == 3) {
        ids.push_back(std::wcstol(node->strId.c_str(), nullptr, 10));
        return;
    }
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) CollectDeptIds(ids, child);
}

void CDeptTree::OnSelChanged()
{
    if (auto* tab = dynamic_cast<CDeptTreeTab*>(GetParent())) tab->OnTreeSelChanged();
}

void CDeptTree::OnKillFocus()
{
    if (HTREEITEM selected = GetSelectedItem()) SelectItem(selected);
}

int CDeptTreeTab::GetProjKind() const
{
    switch (GetActiveTab()) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
    }
}

void CDeptTreeTab::SelectTab(int index)
{
    if (TavrelQX_Tree::IProjTreeData* data = GetDeskEnv().treeData) data->SetTreeMode(index);
    SetActiveTab(index);
}

bool CDeptTreeTab::SetActiveTab(int index)
{
    TabWindow::SetActiveTab(index);
    m_source = 0;
    Notify();
    return true;
}

void CDeptTreeTab::OnTreeSelChanged()
{
    m_source = 1;
    Notify();
}
