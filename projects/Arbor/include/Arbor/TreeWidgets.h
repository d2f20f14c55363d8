#pragma once

#include <functional>

#include "Arbor/TreeInterfaces.h"
#include "Reservoir/TreeNodes.h"
#include "uikit/TreeCtrl.h"

// The tree controls every project tree and tree popup is made of.

// A tree whose rows are 4 pixels higher than the control's own.
class KVX_API CItemGapTree : public uikit::TreeCtrl {
public:
    explicit CItemGapTree(int id = 0,
                          unsigned style = uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT);
    using uikit::Window::Create;
    // Makes the tree a child of the parent, placed at the rectangle, and widens its rows.
    bool Create(unsigned style, const uikit::Rect& rect, uikit::Window* parent, int id);
    // Each call adds another 4 pixels (for trees laid out by a dialog, once at its end).
    virtual void ApplyItemGap();
};

// The three-state check of an item: the state-image index 1 unchecked, 2 partly, 3 checked (0: no box).
namespace checktree {
// Sets the state bits under the mask; with an index of 1 or more, gives it to the descendants
// (recursive) and recomputes the ancestors.
KVX_API bool SetCheckState(uikit::TreeCtrl& tree, uikit::HTREEITEM item, unsigned stateBits, unsigned mask,
                           bool recursive);
// A box that is checked becomes unchecked, any other becomes checked; no box: nothing.
KVX_API void Toggle(uikit::TreeCtrl& tree, uikit::HTREEITEM item);
// The label up to its last "(" and the rest from it; no "(": all of it is the head.
KVX_API void SplitLabel(const CString& label, CString& head, CString& tail);
// Paints the label over the item's text rectangle: the head in the item's text colour, the tail from
// the last "(" in grey one pixel after it.
KVX_API void PaintGreyTail(uikit::ItemPainter& painter, const CString& label);
}  // namespace checktree

// What both check trees share: the check boxes, the left click, the space key and the item
// selected again when the focus leaves.
class KVX_API CCheckTree : public CItemGapTree {
public:
    using CItemGapTree::CItemGapTree;
    bool SetCheckState(uikit::HTREEITEM item, unsigned stateBits, unsigned mask, bool recursive)
    {
        return checktree::SetCheckState(*this, item, stateBits, mask, recursive);
    }
    int GetCheckIndex(uikit::HTREEITEM item) const { return GetStateImageIndex(item); }
    void ForgetClickedItem() { m_clicked = nullptr; }

protected:
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnRButtonUp(unsigned, uikit::Point) override {}
    void OnKeyDown(unsigned key) override;
    void OnKillFocus() override;
    // The box was toggled already: the tree's own handling must not toggle it again.
    int OnClickNotify() override { return (m_hitFlags & uikit::TVHT_ONITEMSTATEICON) ? 1 : 0; }
    // After a left click on an item, with its hit flags.
    virtual void AfterLeftClick(uikit::HTREEITEM item, unsigned flags, uikit::Point point)
    {
        (void)item;
        (void)flags;
        (void)point;
    }

    unsigned m_hitFlags = 0;
    uikit::HTREEITEM m_clicked = nullptr;
};

// The three-state check tree of the cost sub-tree popups.
class KVX_API CMutiTreeCtrlBase : public CCheckTree {
public:
    using CCheckTree::CCheckTree;
};

// The check tree of the project trees and condition dialogs: link icons after some labels, two-colour
// labels, a hand over clickable items, its owner told of clicks, and level-wise expanding.
class KVX_API CMutiTreeCtrl : public CCheckTree {
public:
    using CCheckTree::CCheckTree;
    void SetCheckIndex(uikit::HTREEITEM item, int index)
    {
        SetCheckState(item, uikit::IndexToStateImageMask(index), uikit::TVIS_STATEIMAGEMASK, true);
    }

    void SetTreeResponse(ITreeResponse* response) { m_response = response; }
    // 1 cost tree, 2 quantity tree.
    void SetTreeKind(int kind) { m_treeKind = kind; }
    void ExpandOneLevel(bool deeper);
    void ExpandToLevel(uikit::HTREEITEM item, int level, int depth);
    int GetItemDepth(uikit::HTREEITEM item) const;
    int GetMaxVisibleDepth() const;
    void DeleteChildren(uikit::HTREEITEM item);
    // The link flag bit (1 document, 2 cockpit) of the icon under the point, or 0.
    unsigned HitLinkIcon(uikit::Point point) const;
    // The tooltip of a link icon while the pointer is over it (by its bit); none without a source.
    void SetLinkTips(std::function<CString(unsigned bit)> tips) { m_linkTips = std::move(tips); }
    TavrelQX_Tree::BaseNode* GetNode(uikit::HTREEITEM item) const
    {
        return reinterpret_cast<TavrelQX_Tree::BaseNode*>(GetItemData(item));
    }

protected:
    void AfterLeftClick(uikit::HTREEITEM item, unsigned flags, uikit::Point point) override;
    void OnRButtonDown(unsigned flags, uikit::Point point) override;
    void OnMouseMove(unsigned flags, uikit::Point point) override;
    void OnItemPostPaint(uikit::HTREEITEM item, uikit::ItemPainter& painter) override;
    // A resize or scroll moves the items under whatever the owner placed beside them.
    void OnSizeOrScroll() override
    {
        if (m_response) m_response->OnItemResponse(2);
    }

private:
    ITreeResponse* m_response = nullptr;
    int m_treeKind = 0;
    std::function<CString(unsigned bit)> m_linkTips;
};
