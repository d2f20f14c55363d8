/*
 * Walks a check tree depth first, records the items that are checked, mixed, without a box or
 * expanded, and later puts those records back on a refilled tree. Items are matched either by the
 * texts on their path or by their node's key, and the two ways run side by side with separate
 * lists and tree pointers. The functions in treestates create an assist for a single call, bind
 * list and tree with an Init method, then start the recursion at each child of the first root
 * item. Init has to come first, since the walks use the bound pointers without testing them.
 */
#include "TreeStates.h"

#include <string>

using namespace uikit;

namespace {

bool IsExpanded(const TreeCtrl& tree, HTREEITEM item) { return tree.GetItemState(item, TVIS_EXPANDED) != 0; }

// The dimension key of the discipline nodes; empty on the others.
CString DimKeyOf(TavrelQX_Tree::BaseNode* node)
{
    if (auto* az = dynamic_cast<TavrelQX_Tree::AZTreeNode*>(node)) return az->strCode;
    if (auto* gj = dynamic_cast<TavrelQX_Tree::GJTreeNode*>(node)) return gj->strCode;
    if (auto* tj = dynamic_cast<TavrelQX_Tree::TJTreeNode*>(node)) return tj->strCode;
    return CString();
}

// The last argument asks for descendants too, but the restore walks call this on childless items,
// so what counts is that SetCheckState also recomputes the ancestors.
void SetIndexDown(TreeCtrl& tree, HTREEITEM item, int index)
{
    checktree::SetCheckState(tree, item, IndexToStateImageMask(index), TVIS_STATEIMAGEMASK, true);
}

}  // namespace

HTREEITEM CTreeBuildAssist::Find(const std::vector<CString>& path) const
{
    auto it = m_items.find(path);
    return it == m_items.end() ? nullptr : it->second;
}

void CTreeStateGetAssist::InitPath(std::vector<TreePathState>* out, TreeCtrl* tree)
{
    m_pathOut = out;
    m_pathTree = tree;
}

void CTreeStateGetAssist::CollectPath(HTREEITEM item, const std::vector<CString>& parentPath)
{
    std::vector<CString> path = parentPath;
    path.push_back(m_pathTree->GetItemText(item));
    int index = m_pathTree->GetStateImageIndex(item);
    bool expanded = IsExpanded(*m_pathTree, item);
    // A collapsed item with index 1 leaves no record, while the same item expanded is stored with
    // state 1. Its children are visited either way, so a skipped parent does not hide them from
    // the list.
    if (index != 1 || expanded)
        m_pathOut->push_back(TreePathState{path, expanded, index, m_pathTree->GetItemData(item)});
    for (HTREEITEM c = m_pathTree->GetChildItem(item); c; c = m_pathTree->GetNextSiblingItem(c)) CollectPath(c, path);
}

void CTreeStateGetAssist::InitKey(std::vector<TreeKeyState>* out, CMutiTreeCtrl* tree)
{
    m_keyOut = out;
    m_keyTree = tree;
}

void CTreeStateGetAssist::CollectKey(HTREEITEM item)
{
    TavrelQX_Tree::BaseNode* node = m_keyTree->GetNode(item);
    if (!node) return;  // and its subtree
    int index = m_keyTree->GetStateImageIndex(item);
    bool expanded = IsExpanded(*m_keyTree, item);
    if (index != 1 || expanded) {
        TreeKeyState s{node->strKey, expanded, index, {}};
        // These attributes travel with the record only; RestoreKey matches on the key alone.
        s.attributes[L"type"] = CString(std::to_wstring(node->nType));
        s.attributes[L"dimkey"] = DimKeyOf(node);
        m_keyOut->push_back(std::move(s));
    }
    for (HTREEITEM c = m_keyTree->GetChildItem(item); c; c = m_keyTree->GetNextSiblingItem(c)) CollectKey(c);
}

void CTreeRestoreAssist::InitPath(const std::vector<TreePathState>* list, TreeCtrl* tree)
{
    m_pathList = list;
    m_pathTree = tree;
}

// The whole path is compared, so equal texts under different parents stay apart. Siblings with the
// same text share one path and both get the first record.
const TreePathState* CTreeRestoreAssist::FindPath(const std::vector<CString>& path) const
{
    for (const auto& s : *m_pathList) {
        if (s.path == path) return &s;
    }
    return nullptr;
}

void CTreeRestoreAssist::RestorePath(HTREEITEM item, const std::vector<CString>& parentPath)
{
    std::vector<CString> path = parentPath;
    path.push_back(m_pathTree->GetItemText(item));
    const TreePathState* s = FindPath(path);
    if (!s) return;  // the item and its subtree stay as they are
    if (s->expanded) m_pathTree->Expand(item, TVE_EXPAND);
    // A stored index for an inner item is not applied. With one leaf restored to 3 beside a
    // sibling at 1, the parent becomes 2 through the recomputation.
    if (!m_pathTree->ItemHasChildren(item)) SetIndexDown(*m_pathTree, item, s->state);
    m_pathTree->SetItemData(item, s->itemData);
    for (HTREEITEM c = m_pathTree->GetChildItem(item); c; c = m_pathTree->GetNextSiblingItem(c)) RestorePath(c, path);
}

void CTreeRestoreAssist::InitKey(const std::vector<TreeKeyState>* list, CMutiTreeCtrl* tree)
{
    m_keyList = list;
    m_keyTree = tree;
}

const TreeKeyState* CTreeRestoreAssist::FindKey(const CString& key) const
{
    for (const auto& s : *m_keyList) {
        if (s.key == key) return &s;
    }
    return nullptr;
}

void CTreeRestoreAssist::RestoreKey(HTREEITEM item)
{
    TavrelQX_Tree::BaseNode* node = m_keyTree->GetNode(item);
    const TreeKeyState* s = node ? FindKey(node->strKey) : nullptr;
    // An item without a node or without a record ends the walk here, leaving its whole subtree as
    // filled.
    if (!s) return;
    if (s->expanded) m_keyTree->Expand(item, TVE_EXPAND);
    if (!m_keyTree->ItemHasChildren(item)) SetIndexDown(*m_keyTree, item, s->state);
    for (HTREEITEM c = m_keyTree->GetChildItem(item); c; c = m_keyTree->GetNextSiblingItem(c)) RestoreKey(c);
}

namespace treestates {

namespace {

// Each child of the first root item; the root item itself is never recorded nor restored.
template <typename Fn>
void ForEachTopChild(TreeCtrl& tree, Fn fn)
{
    HTREEITEM root = tree.GetRootItem();
    for (HTREEITEM c = root ? tree.GetChildItem(root) : nullptr; c; c = tree.GetNextSiblingItem(c)) fn(c);
}

}  // namespace

// Records are appended, so whatever the caller already has in the list stays in front of them.
void CollectPathStates(std::vector<TreePathState>& out, TreeCtrl& tree)
{
    CTreeStateGetAssist assist;
    assist.InitPath(&out, &tree);
    ForEachTopChild(tree, [&](HTREEITEM c) { assist.CollectPath(c, {}); });
}

void RestorePathStates(const std::vector<TreePathState>& list, TreeCtrl& tree)
{
    CTreeRestoreAssist assist;
    assist.InitPath(&list, &tree);
    ForEachTopChild(tree, [&](HTREEITEM c) { assist.RestorePath(c, {}); });
}

void CollectKeyStates(std::vector<TreeKeyState>& out, CMutiTreeCtrl& tree)
{
    CTreeStateGetAssist assist;
    assist.InitKey(&out, &tree);
    ForEachTopChild(tree, [&](HTREEITEM c) { assist.CollectKey(c); });
}

void RestoreKeyStates(const std::vector<TreeKeyState>& list, CMutiTreeCtrl& tree)
{
    CTreeRestoreAssist assist;
    assist.InitKey(&list, &tree);
    ForEachTopChild(tree, [&](HTREEITEM c) { assist.RestoreKey(c); });
}

}  // namespace treestates
