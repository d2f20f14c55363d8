#pragma once

#include <memory>
#include <vector>

#include "uikit/ImageList.h"
#include "uikit/ItemPaint.h"
#include "uikit/Window.h"

namespace uikit {

struct TreeItem;
using HTREEITEM = TreeItem*;
// Special positions for InsertItem.
KVX_API extern const HTREEITEM TVI_ROOT;
KVX_API extern const HTREEITEM TVI_FIRST;
KVX_API extern const HTREEITEM TVI_LAST;

constexpr unsigned TVS_HASBUTTONS = 0x0001;
constexpr unsigned TVS_HASLINES = 0x0002;
constexpr unsigned TVS_LINESATROOT = 0x0004;
constexpr unsigned TVS_EDITLABELS = 0x0008;
constexpr unsigned TVS_SHOWSELALWAYS = 0x0020;
constexpr unsigned TVS_CHECKBOXES = 0x0100;

constexpr unsigned TVE_COLLAPSE = 0x1;
constexpr unsigned TVE_EXPAND = 0x2;
constexpr unsigned TVE_TOGGLE = 0x3;

constexpr unsigned TVGN_ROOT = 0x0;
constexpr unsigned TVGN_NEXT = 0x1;
constexpr unsigned TVGN_PREVIOUS = 0x2;
constexpr unsigned TVGN_PARENT = 0x3;
constexpr unsigned TVGN_CHILD = 0x4;
constexpr unsigned TVGN_FIRSTVISIBLE = 0x5;
constexpr unsigned TVGN_NEXTVISIBLE = 0x6;
constexpr unsigned TVGN_PREVIOUSVISIBLE = 0x7;
constexpr unsigned TVGN_DROPHILITE = 0x8;
constexpr unsigned TVGN_CARET = 0x9;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

constexpr unsigned VK_SPACE = 0x20;

// A tree view. Items, texts, images, item data, expansion, selection and the state-image index
// (bits 12-15 of the item state; with TVS_CHECKBOXES 1 unchecked, 2 checked) are plain state.
// Rows are laid out in plain geometry (indent, row height, 16-pixel images, a fixed text metric),
// so hit-tests run without a display; on screen the same rows are drawn by the kit.
//
// Input goes through the virtual handlers (OnLButtonDown, OnKeyDown, ...), whose default
// processing does what the platform's tree does: select, expand on the button, and, for a click on
// the state icon that the click notification (OnClickNotify) did not handle, the check box.
class KVX_API TreeCtrl : public Window {
public:
    explicit TreeCtrl(int id = 0, unsigned style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    ~TreeCtrl() override;

    unsigned GetStyle() const { return m_style; }
    void ModifyStyle(unsigned remove, unsigned add) { m_style = (m_style & ~remove) | add; }

    HTREEITEM InsertItem(const CString& text, int image = -1, int selectedImage = -1, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const CString& text, HTREEITEM parent, HTREEITEM after = TVI_LAST)
    {
        return InsertItem(text, -1, -1, parent, after);
    }
    bool DeleteItem(HTREEITEM item);
    bool DeleteAllItems();
    int GetCount() const;

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    bool ItemHasChildren(HTREEITEM item) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const { return m_selected; }
    HTREEITEM GetNextItem(HTREEITEM item, unsigned code) const;

    CString GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const CString& text);
    uintptr_t GetItemData(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, uintptr_t data);
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    unsigned GetItemState(HTREEITEM item, unsigned mask) const;
    bool SetItemState(HTREEITEM item, unsigned state, unsigned mask);
    // The state-image index (0: no check box).
    int GetStateImageIndex(HTREEITEM item) const
    {
        return static_cast<int>(GetItemState(item, TVIS_STATEIMAGEMASK) >> kStateImageShift);
    }
    bool SetStateImageIndex(HTREEITEM item, int index)
    {
        return SetItemState(item, IndexToStateImageMask(index), TVIS_STATEIMAGEMASK);
    }
    bool GetCheck(HTREEITEM item) const { return GetStateImageIndex(item) == 2; }
    bool SetCheck(HTREEITEM item, bool check = true) { return SetStateImageIndex(item, check ? 2 : 1); }

    bool Expand(HTREEITEM item, unsigned code);
    bool Select(HTREEITEM item, unsigned code);
    bool SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    bool EnsureVisible(HTREEITEM item);

    void SetImageList(ImageList* list, int which);  // not owned
    ImageList* GetImageList(int which) const;
    // The row height (on screen, the control's own until SetItemHeight gives one).
    int GetItemHeight() const;
    int SetItemHeight(int height);  // returns the previous height
    int GetIndent() const { return m_indent; }
    void SetIndent(int indent) { m_indent = indent; }
    void SetClientSize(Size size) { m_client = size; }
    Size GetClientSize() const { return m_client; }
    int GetVisibleCount() const;

    // Geometry of a shown item (false when the item is not shown).
    bool GetItemRect(HTREEITEM item, Rect& rect, bool textOnly) const;
    HTREEITEM HitTest(Point point, unsigned* flags = nullptr) const;

    // Input, as the user gives it.
    void LButtonDown(Point point) { OnLButtonDown(0, point); }
    void RButtonDown(Point point) { OnRButtonDown(0, point); }
    // Each move starts from the arrow cursor; the handler may set another one.
    void MouseMove(Point point);
    // While a label is edited Enter ends the edit and Escape cancels it; other keys go to OnKeyDown.
    void KeyDown(unsigned key);
    // Clicks the item's state icon (the check box).
    void ClickStateIcon(HTREEITEM item);
    // Clicks the item's label.
    void ClickLabel(HTREEITEM item);

    // Set by the kit when the focus leaves the control.
    void KillFocus() { OnKillFocus(); }
    // The focus loss handled by OnKillFocus alone, not by the control's own handling too (the design's
    // handler that does not pass the message on): the selection keeps its focused look on screen.
    void SetKeepsFocusedLook(bool keeps) { m_keepsFocusedLook = keeps; }

    // Label editing (the design's EditLabel and TVN_ENDLABELEDIT): an editor over the item's label
    // holds its text; SetEditText is the user's typing. The end of an edit (Enter, EndEditLabelNow,
    // on screen also the editor losing the focus) asks OnEndLabelEdit, during which GetEditingItem
    // and GetEditText still answer; the item takes the text only when it answers true. With TVS_EDITLABELS a click
    // on the selected item's label starts an edit on screen.
    bool EditLabel(HTREEITEM item);
    HTREEITEM GetEditingItem() const { return m_editing; }
    CString GetEditText() const { return m_editText; }
    void SetEditText(const CString& text) { m_editText = text; }
    void EndEditLabelNow(bool cancel);

    // The cursor over the control, as the last mouse move left it.
    enum class Cursor { Arrow, Hand };
    Cursor GetCursor() const { return m_cursor; }
    // The tooltip the last mouse move left (each move starts without one; the handler may set it).
    void SetToolTipText(const CString& text);
    CString GetToolTipText() const { return m_toolTip; }

    // Headless drawing of one item: runs the after-paint hook with a recording painter (the window
    // colours, white and black, and the plain text metric); nothing when the item is not shown.
    std::vector<PaintOp> PaintItem(HTREEITEM item);

protected:
    virtual void OnLButtonDown(unsigned flags, Point point);
    virtual void OnRButtonDown(unsigned flags, Point point);
    virtual void OnRButtonUp(unsigned flags, Point point);
    virtual void OnMouseMove(unsigned flags, Point point);
    virtual void OnKeyDown(unsigned key);
    virtual void OnKillFocus() {}
    // The click notification: nonzero means handled, and the tree's own check-box handling does
    // not run.
    virtual int OnClickNotify() { return 0; }
    // Called after the selection changed and after an item was expanded or collapsed.
    virtual void OnSelChanged() {}
    virtual void OnItemExpanded(HTREEITEM) {}
    // On screen, after the control changed size or scrolled, once the control's own handling is done.
    virtual void OnSizeOrScroll() {}
    // Runs after the control painted a shown item, to draw over it.
    virtual void OnItemPostPaint(HTREEITEM item, ItemPainter& painter)
    {
        (void)item;
        (void)painter;
    }
    // An edit of the item's label ended (cancelled: Escape); true gives the item the text unless the
    // edit was cancelled. By
    // default the item keeps its label (the platform's answer 0).
    virtual bool OnEndLabelEdit(HTREEITEM item, const CString& text, bool cancelled)
    {
        (void)item;
        (void)text;
        (void)cancelled;
        return false;
    }
    // From a mouse-move handler: the cursor until the next move.
    void SetCursor(Cursor cursor);

    // The platform tree's own handling of the messages.
    void DefaultLButtonDown(Point point);
    void DefaultKeyDown(unsigned key);

    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    friend struct TreePeerAccess;
    bool IsValid(HTREEITEM item) const;
    int Depth(HTREEITEM item) const;
    bool IsShown(HTREEITEM item) const;
    int TextWidth(const CString& text) const;
    void ToggleCheckBox(HTREEITEM item);
    std::unique_ptr<TreeItem> m_root;  // invisible root; its children are the root items
    HTREEITEM m_selected = nullptr;
    HTREEITEM m_firstVisible = nullptr;
    unsigned m_style;
    int m_itemHeight = 18;
    bool m_itemHeightSet = false;  // on screen the control's own height stands until set
    Cursor m_cursor = Cursor::Arrow;
    CString m_toolTip;
    bool m_toolTipSet = false;
    HTREEITEM m_editing = nullptr;
    CString m_editText;
    int m_indent = 19;
    bool m_keepsFocusedLook = false;
    Size m_client{300, 400};
    ImageList* m_normalImages = nullptr;
    ImageList* m_stateImages = nullptr;
};

}  // namespace uikit
