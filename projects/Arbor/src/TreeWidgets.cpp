/*
 * Implements the check boxes, mouse and keyboard handling, level-wise expansion and link icons of
 * the tree controls. Check indexes are 1 for unchecked, 2 for mixed and 3 for checked, with 0 for
 * an item without a box; a change spreads down to the descendants and then up through the
 * ancestors. A left click is hit-tested once in CCheckTree, which selects, toggles and runs the
 * default handling before AfterLeftClick lets CMutiTreeCtrl report it to its response object.
 * Painting and hit-testing of the link icons share a layout that starts at the right edge of the
 * text.
 */
#include "Arbor/TreeWidgets.h"

#include <algorithm>

#include "uikit/Bitmaps.h"

using namespace uikit;

CItemGapTree::CItemGapTree(int id, unsigned style) : TreeCtrl(id, style) {}

bool CItemGapTree::Create(unsigned style, const Rect& rect, Window* parent, int id)
{
    ModifyStyle(GetStyle(), style);
    SetDlgCtrlID(id);
    MoveWindow(rect);
    Create(parent);
    ApplyItemGap();
    return true;
}

// Works on the current height, so every call adds another 4: 18 becomes 22, then 26.
void CItemGapTree::ApplyItemGap() { SetItemHeight(GetItemHeight() + 4); }

namespace checktree {

namespace {

void GiveToDescendants(TreeCtrl& tree, HTREEITEM item, int index)
{
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) {
        if (tree.GetStateImageIndex(c) != 0) tree.SetStateImageIndex(c, index);
        GiveToDescendants(tree, c, index);  // an item without a box still passes it on
    }
}

// The item must already carry the index. If all its boxed siblings agree, the parent takes the
// index and is compared with its own siblings in turn. Checking the last of three children when
// the others are at 3 gives the parent 3; unchecking one of them gives 2.
void RecomputeAncestors(TreeCtrl& tree, HTREEITEM item, int index)
{
    for (;;) {
        HTREEITEM parent = tree.GetParentItem(item);
        if (!parent) return;
        auto differs = [&](HTREEITEM s) {
            int i = tree.GetStateImageIndex(s);
            return i != index && i != 0;
        };
        bool differ = false;
        for (HTREEITEM s = tree.GetNextSiblingItem(item); s && !differ; s = tree.GetNextSiblingItem(s))
            differ = differs(s);
        for (HTREEITEM s = tree.GetPrevSiblingItem(item); s && !differ; s = tree.GetPrevSiblingItem(s))
            differ = differs(s);
        // One differing sibling makes every ancestor mixed, so the levels above need no comparison
        // of their own.
        if (differ) {
            for (HTREEITEM a = parent; a; a = tree.GetParentItem(a)) {
                if (tree.GetStateImageIndex(a) != 0) tree.SetStateImageIndex(a, 2);
            }
            return;
        }
        // A parent without a box keeps 0, yet the climb goes on past it with the same index.
        if (tree.GetStateImageIndex(parent) != 0) tree.SetStateImageIndex(parent, index);
        item = parent;
    }
}

}  // namespace

bool SetCheckState(TreeCtrl& tree, HTREEITEM item, unsigned stateBits, unsigned mask, bool recursive)
{
    bool done = tree.SetItemState(item, stateBits, mask);
    int index = static_cast<int>((stateBits & TVIS_STATEIMAGEMASK) >> kStateImageShift);
    // Index 0 means no box, or a call that sets other state bits, and spreads nowhere. Ancestors
    // are recomputed even when the call is not recursive.
    if (index >= 1) {
        if (recursive) GiveToDescendants(tree, item, index);
        RecomputeAncestors(tree, item, index);
    }
    return done;
}

void Toggle(TreeCtrl& tree, HTREEITEM item)
{
    int index = tree.GetStateImageIndex(item);
    if (index == 0) return;
    // A mixed item becomes checked: 1 and 2 go to 3, and only 3 goes back to 1.
    SetCheckState(tree, item, IndexToStateImageMask(index == 3 ? 1 : 3), TVIS_STATEIMAGEMASK, true);
}

// Cuts at the last opening bracket, which stays with the tail: "A (b) (12)" gives "A (b) " and
// "(12)". Without a bracket the tail is empty.
void SplitLabel(const CString& label, CString& head, CString& tail)
{
    size_t cut = label.rfind(L'(');
    head = cut == CString::npos ? label : CString(label.substr(0, cut));
    tail = cut == CString::npos ? CString() : CString(label.substr(cut));
}

void PaintGreyTail(ItemPainter& painter, const CString& label)
{
    CString head, tail;
    SplitLabel(label, head, tail);
    const Rect text = painter.GetTextRect();
    // The label is already on screen at this point, so it is wiped before the two parts are drawn
    // over it.
    painter.FillRect(text, painter.GetBackground());
    painter.DrawText(text, head, painter.GetTextColour(), false);
    Rect rest = text;
    rest.left += painter.GetTextWidth(head) + 1;
    painter.DrawText(rest, tail, Rgb(128, 128, 128), true);
}

}  // namespace checktree

void CCheckTree::OnLButtonDown(unsigned, Point point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    m_hitFlags = flags;
    if (!item) return;  // below the last item: nothing at all
    // TVHT_ONITEM includes the state icon, so a click on the check box selects the item as well as
    // toggling it.
    if (flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON)) {
        m_clicked = item;
        SelectItem(item);
    }
    if (flags & TVHT_ONITEMSTATEICON) checktree::Toggle(*this, item);
    DefaultLButtonDown(point);
    AfterLeftClick(item, flags, point);
}

void CCheckTree::OnKeyDown(unsigned key)
{
    if (key != VK_SPACE) {
        DefaultKeyDown(key);
        return;
    }
    // Space never reaches the default handling, even when nothing is selected.
    if (HTREEITEM caret = GetSelectedItem()) checktree::Toggle(*this, caret);
}

void CCheckTree::OnKillFocus()
{
    // If the selection has moved since the last click, it returns to the clicked item.
    if (m_clicked) SelectItem(m_clicked);
}

void CMutiTreeCtrl::AfterLeftClick(HTREEITEM item, unsigned flags, Point point)
{
    if (!m_response) return;
    // A click on the check box matches none of these branches and is not reported.
    if (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) {
        m_response->OnItemResponse(0);
    } else if (flags & TVHT_ONITEMBUTTON) {
        m_response->OnItemResponse(2);
    } else if (flags & TVHT_ONITEMRIGHT) {
        unsigned bit = HitLinkIcon(point);
        if (bit == TavrelQX_Tree::BaseNode::kFlagHasPlan) m_response->OnDocLinkClick(item);
        else if (bit == TavrelQX_Tree::BaseNode::kFlagHasCockpit) m_response->OnVedivovLinkClick(item);
    }
}

void CMutiTreeCtrl::OnRButtonDown(unsigned, Point point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (item && (flags & TVHT_ONITEMLABEL)) {
        m_clicked = item;
        SelectItem(item);
    }
}

// With the root's children showing the depth is 1: going deeper opens depths 0 and 1, going back
// collapses everything. Only the first root item's subtree is changed.
void CMutiTreeCtrl::ExpandOneLevel(bool deeper)
{
    int depth = GetMaxVisibleDepth();
    HTREEITEM first = GetRootItem();
    ExpandToLevel(first, deeper ? depth + 1 : depth - 1, 0);
    if (first) Select(first, TVGN_FIRSTVISIBLE);
}

// Items under a collapsed parent are set too, so opening that parent later shows its children
// collapsed.
void CMutiTreeCtrl::ExpandToLevel(HTREEITEM item, int level, int depth)
{
    if (!item) return;
    Expand(item, depth < level ? TVE_EXPAND : TVE_COLLAPSE);
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) ExpandToLevel(c, level, depth + 1);
}

int CMutiTreeCtrl::GetItemDepth(HTREEITEM item) const
{
    HTREEITEM parent = GetParentItem(item);
    if (!parent) return 0;
    // Counted up to the first root item; below another root item the count runs out of parents,
    // one level more.
    HTREEITEM first = GetRootItem();
    int depth = 1;
    for (HTREEITEM p = parent; p && p != first; p = GetParentItem(p)) ++depth;
    return depth;
}

int CMutiTreeCtrl::GetMaxVisibleDepth() const
{
    HTREEITEM first = GetRootItem();
    if (!first || !GetChildItem(first)) return 0;
    int deepest = 0;
    for (HTREEITEM t = GetFirstVisibleItem(); t; t = GetNextVisibleItem(t))
        deepest = std::max(deepest, GetItemDepth(t));
    return deepest;
}

// Asks for the first child anew each time, as a deleted item cannot lead to its sibling.
void CMutiTreeCtrl::DeleteChildren(HTREEITEM item)
{
    while (HTREEITEM c = GetChildItem(item)) DeleteItem(c);
}

unsigned CMutiTreeCtrl::HitLinkIcon(Point point) const
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    TavrelQX_Tree::BaseNode* node = item ? GetNode(item) : nullptr;
    if (flags != TVHT_ONITEMRIGHT || !node) return 0;
    unsigned icons[2];
    int count = 0;
    // Present icons are packed to the left, so a lone cockpit icon takes slot 0.
    for (unsigned bit : {TavrelQX_Tree::BaseNode::kFlagHasPlan, TavrelQX_Tree::BaseNode::kFlagHasCockpit}) {
        if (node->nFlags & bit) icons[count++] = bit;
    }
    Rect text;
    if (!GetItemRect(item, text, true)) return 0;
    // With the text ending at 100, x = 105 falls in slot 0 and x = 120 in slot 1.
    int index = (point.x - text.right) / 16;  // toward zero
    return index >= 0 && index < count ? icons[index] : 0;
}

void CMutiTreeCtrl::OnMouseMove(unsigned, Point point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    m_hitFlags = flags;
    if (item && (flags & TVHT_ONITEMLABEL)) {
        TavrelQX_Tree::BaseNode* node = GetNode(item);
        if (!node) return;
        int type = node->nType;
        if (type == 4 || type == 8 || type == 9 || (type == 43 && node->strName != L"其他") ||
            (type == 3 && m_treeKind == 1))
            SetCursor(Cursor::Hand);
        return;
    }
    if (const unsigned bit = HitLinkIcon(point)) {
        SetCursor(Cursor::Hand);
        // The tip callback is optional; without it only the cursor changes.
        if (m_linkTips) SetToolTipText(m_linkTips(bit));
    }
}

void CMutiTreeCtrl::OnItemPostPaint(HTREEITEM item, ItemPainter& painter)
{
    TavrelQX_Tree::BaseNode* node = GetNode(item);
    if (!node) return;
    Rect text = painter.GetTextRect();
    bool highlighted = GetItemState(item, TVIS_SELECTED | TVIS_DROPHILITED) != 0;
    // Highlighted items keep the label as already drawn.
    if ((node->nType == 5 || node->nType == 6) && !highlighted) checktree::PaintGreyTail(painter, GetItemText(item));
    // A text rectangle at the very top left is not an item of the list yet: no icons on it.
    if (text.top == 0 && text.right < 50) return;
    // Loaded once, at the first item that gets this far, and shared by all trees of this class.
    static const Picture doc = LoadBitmapPicture(9030, 0xFFFFFF);
    static const Picture wheel = LoadBitmapPicture(9031, 0xFFFFFF);
    int right = text.right;
    if (node->nFlags & TavrelQX_Tree::BaseNode::kFlagHasPlan) {
        painter.DrawPicture(doc, Point{right, text.top + 4});
        // HitLinkIcon expects the plan icon first and slots of 16, so order and width here must
        // agree with it.
        right += doc.width;
    }
    if (node->nFlags & TavrelQX_Tree::BaseNode::kFlagHasCockpit) painter.DrawPicture(wheel, Point{right, text.top + 4});
}
