/*
 * Turns a flat list of backslash-separated texts into a tree with check boxes and keeps the
 * checked texts in a set of their own. Filling reads that set to give each leaf its state. A click
 * on a state icon goes the other way: the leaves' states are copied into the set and the parent
 * window is told by a posted message. Leaves hold pointers to the caller's texts as item data, so
 * those texts must outlive the items.
 */
#include "pane/ConditionTrees.h"

#include <map>

#include "pane/PaneParts.h"

namespace Timeline {

using uikit::HTREEITEM;

CTPTreeBase::CTPTreeBase(int id)
    : CMutiTreeCtrl(id, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT |
                            uikit::TVS_SHOWSELALWAYS | uikit::TVS_CHECKBOXES)
{}

void CTPTreeBase::FillTree(const CString& rootText, const std::vector<const CString*>& elements)
{
    m_elements = elements;
    DeleteAllItems();
    if (m_elements.empty()) return;
    PrepareElements();
    HTREEITEM root = InsertItem(rootText, -1, -1, uikit::TVI_ROOT);
    // Maps the path so far to its item, so texts with a common beginning share their levels. For
    // A\B\C the keys are -A, -A-B and -A-B-C, the last one being the leaf's.
    std::map<CString, HTREEITEM> made;
    for (const CString* element : m_elements) {
        CString text = GetElementText(element);
        HTREEITEM parent = root;
        CString key;
        for (int at = text.Find(L'\\'); at >= 0; at = text.Find(L'\\')) {
            const CString part = text.Left(at);
            text = text.Mid(at + 1);
            key += L"-" + part;
            HTREEITEM& level = made[key];
            if (!level) level = InsertItem(part, -1, -1, parent);
            parent = level;
        }
        key += L"-" + text;
        // A path that already has an item adds nothing, so a repeated text keeps the first element
        // as its data.
        if (made.count(key)) continue;
        HTREEITEM leaf = InsertItem(text, -1, -1, parent);
        made[key] = leaf;
        SetItemData(leaf, reinterpret_cast<uintptr_t>(element));
        ApplyLeafState(leaf);
    }
    ExpandAfterFill();
}

void CTPTreeBase::ExpandAfterFill()
{
    if (HTREEITEM root = GetRootItem()) Expand(root, uikit::TVE_EXPAND);
}

void CTPTreeBase::ApplyLeafState(HTREEITEM leaf)
{
    const auto* element = reinterpret_cast<const CString*>(GetItemData(leaf));
    if (!element) return;
    // Check index 3 is checked and 1 unchecked; SyncSubtree reads the same two values back.
    SetCheckIndex(leaf, m_checked.count(*element) ? 3 : 1);
}

void CTPTreeBase::ApplyLeafStates(HTREEITEM item)
{
    for (; item; item = GetNextSiblingItem(item)) {
        if (ItemHasChildren(item)) ApplyLeafStates(GetChildItem(item));
        else ApplyLeafState(item);
    }
}

// Replaces the whole set; texts without a leaf stay in it and take effect at a later fill.
void CTPTreeBase::SetSelection(const std::set<CString>& selection)
{
    m_checked = selection;
    Select(nullptr, uikit::TVGN_CARET);
    ApplyLeafStates(GetRootItem());
}

void CTPTreeBase::SyncSubtree(HTREEITEM item)
{
    if (!ItemHasChildren(item)) {
        const auto* element = reinterpret_cast<const CString*>(GetItemData(item));
        if (!element) return;
        const int state = GetCheckIndex(item);
        if (state == 1) m_checked.erase(*element);
        else if (state == 3) m_checked.insert(*element);
        return;
    }
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) SyncSubtree(child);
}

void CTPTreeBase::OnLButtonDown(unsigned flags, uikit::Point point)
{
    // The base class handles the click first, so that SyncSubtree reads the states the click
    // leaves behind.
    CMutiTreeCtrl::OnLButtonDown(flags, point);
    unsigned hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    if (!item || !(hit & uikit::TVHT_ONITEMSTATEICON)) return;
    SyncSubtree(item);
    if (GetParent()) GetParent()->PostMessage(WM_TP_CONDITIONS_CHANGED);
}

void CCalItemTree::ExpandAfterFill()
{
    HTREEITEM root = GetRootItem();
    if (!root) return;
    Expand(root, uikit::TVE_EXPAND);
    if (m_kind != kInstallDiscipline) return;
    for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child))
        Expand(child, uikit::TVE_EXPAND);
}

}  // namespace Timeline
