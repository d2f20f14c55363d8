#pragma once

#include <cstdint>
#include <vector>

#include "FormBuilder/Contracts.h"
#include "FormBuilder/Widget.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/ImageList.h"
#include "uikit/TreeCtrl.h"

// A tree whose items are unchecked (1), partial (2) or checked (3) in the state-image index (0: no
// box); a change spreads down to every boxed descendant and up through the ancestors.
class KVX_API CThreeStateTree : public uikit::TreeCtrl {
public:
    using HTREEITEM = uikit::HTREEITEM;
    static constexpr wchar_t kPathMark = L'▲';
    // The state pictures: 14-pixel boxes, none, unchecked, partial and checked.
    static constexpr int kStateBitmap = 40009;

    explicit CThreeStateTree(int id = 0);
    ~CThreeStateTree() override;

    virtual int SetItemState(HTREEITEM item, unsigned state, unsigned mask, int propagate);
    virtual void SelectAllNode();
    virtual void UnSelectAllNode();
    // Node path ("a▲b▲c") from the first top-level item.
    virtual HTREEITEM FindItemByText(const CString& nodePath);
    virtual HTREEITEM FindItemByData(uintptr_t data);
    virtual HTREEITEM FindItemByData(uintptr_t data, HTREEITEM start);
    virtual void SetCheckByItemData(const std::vector<uintptr_t>& data, bool check);
    virtual HTREEITEM FindItem(const CString& text, HTREEITEM start);
    virtual bool GetUnSelectInfo(std::vector<CString>& texts);
    virtual bool GetUnSelectInfo(CString& summary);
    virtual bool GetSelectInfo(std::vector<CString>& texts);
    virtual bool GetSelectInfo(CString& summary);
    virtual void GetSelectLeaf(std::vector<CString>& leaves, bool fullPath);
    virtual void GetAllSelectLeaf(std::vector<HTREEITEM>& items);
    virtual void GetAllSelectLeaf(std::vector<CString>& paths);
    virtual void SetUnSelectInfo(const CString& summary);
    virtual void GetUnSelectLeaf(std::vector<CString>& leaves);
    virtual void GetLeaf(bool checked, std::vector<HTREEITEM>& items);
    virtual void SetSelectInfo(const CString& summary);
    virtual void SetSelectItem(const std::vector<CString>& texts, bool check);
    virtual void SetSelectItemByPath(const std::vector<CString>& itemPaths, bool check);
    virtual void SetCheckStatue(HTREEITEM item, int mode);
    virtual void DeleteUnNeedShowItem(HTREEITEM item);
    virtual void DeleteUnNeedShowItem(const std::vector<CString>& texts);
    virtual void SetThreeStateIcon();
    // Also opens or closes the descendants that have children.
    virtual void ExpandItem(HTREEITEM item, bool expand);
    virtual void ExpandItemOnlyRootExpand();
    virtual void ExpandAllItem();
    // "\T1\T2": the levels below the first top-level item.
    virtual CString GetItemPath(HTREEITEM item);
    virtual HTREEITEM GetCurHitItem(uikit::Point point);
    virtual void GetLeafData(bool checked, std::vector<uintptr_t>& data);
    virtual void ExpandByLevel(bool more);
    virtual bool NeedAction(HTREEITEM, bool) { return true; }

    void GetLeaf(HTREEITEM item, bool checked, std::vector<HTREEITEM>& items);
    static void GetUnSelectItem(const std::vector<CString>& all, const std::vector<CString>& selected,
                                std::vector<CString>& out);
    int GetCheckIndex(HTREEITEM item) const { return GetStateImageIndex(item); }
    unsigned GetHitFlags() const { return m_hitFlags; }

protected:
    CString GetNodePathInfo(HTREEITEM item);
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnKeyDown(unsigned key) override;
    int OnClickNotify() override;

private:
    void TravelChild(HTREEITEM item, int index);
    void TravelSiblingAndParent(HTREEITEM item, int index);
    void Summary(int wanted, std::vector<CString>& entries);
    void SummaryBelow(HTREEITEM item, int wanted, std::vector<CString>& entries);
    void Leaves(HTREEITEM item, bool checked, std::vector<HTREEITEM>& out);
    void SetIndex(HTREEITEM item, int index)
    {
        uikit::TreeCtrl::SetItemState(item, uikit::IndexToStateImageMask(index), uikit::TVIS_STATEIMAGEMASK);
    }
    int GetItemLevel(HTREEITEM item);
    int GetTreeMaxExpandLevel();
    void SetTreeLevel(HTREEITEM item, int target, int depth);

    unsigned m_hitFlags = 0;
    uikit::ImageList m_stateImages;
};

namespace GUI {

// The three-state tree as a layout control: selection and check changes reach the listener.
class KVX_API CNotifyThreeStateTree : public CThreeStateTree, public CNotifyWidget, public AutoUI::IControlBase_imp {
public:
    CNotifyThreeStateTree();
    bool DoCreateControl(const CString& caption, unsigned long style, const AutoUI::CRect& rect, AutoUI::CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const AutoUI::CRect& rect) override;
    HTREEITEM GetCurHitItem() const { return m_lastHit; }
    virtual void OnSelCheckChange(unsigned flags, uikit::Point point);
    unsigned long GetStyle() const { return m_style; }

protected:
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnSelChanged() override;

private:
    HTREEITEM m_lastHit = nullptr;
    unsigned long m_style = 0;
};

}  // namespace GUI
