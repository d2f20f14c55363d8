#pragma once

#include <functional>
#include <vector>

#include "uikit/ImageList.h"
#include "uikit/Window.h"

namespace uikit {

constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr unsigned LVIS_SELECTED = 0x2;
constexpr unsigned LVNI_SELECTED = 0x2;
constexpr unsigned LVS_EX_GRIDLINES = 0x1;
constexpr unsigned LVS_EX_SUBITEMIMAGES = 0x2;
constexpr unsigned LVS_EX_FULLROWSELECT = 0x20;

// A report-style list: columns, rows of texts, item data, selection and check boxes, all plain.
// On screen each column is as wide as its heading and its widest text, the width code gave a floor,
// and the last column reaches the list's right edge; a column whose divider the user dragged keeps the
// user's width. GetColumnWidth gives the width code gave.
class KVX_API ListCtrl : public Window {
public:
    explicit ListCtrl(int id = 0, bool checkBoxes = false);

    int InsertColumn(int index, const CString& heading, int format = LVCFMT_LEFT, int width = 80);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CString GetColumnText(int column) const;
    int GetColumnWidth(int column) const;

    int InsertItem(int index, const CString& text, int image = -1);
    bool SetItemText(int row, int column, const CString& text);
    CString GetItemText(int row, int column) const;
    bool DeleteItem(int row);
    bool DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    bool SetItemData(int row, uintptr_t data);
    uintptr_t GetItemData(int row) const;
    bool SetItemState(int row, unsigned state, unsigned mask);
    unsigned GetItemState(int row, unsigned mask) const;
    int GetNextItem(int start, unsigned flags) const;  // LVNI_SELECTED: next selected row after start
    int GetSelectionMark() const { return m_mark; }
    bool GetCheck(int row) const;
    bool SetCheck(int row, bool check = true);
    void SetImageList(ImageList* list) { m_images = list; }
    // LVS_EX_* flags; on screen the grid lines show (rows are always selected whole).
    void SetExtendedStyle(unsigned style);
    unsigned GetExtendedStyle() const { return m_exStyle; }
    // What a click on a row does: selects only that row and notifies the parent chain.
    void ClickRow(int row);
    // The indexes of the selected rows, ascending, appended to the list.
    void GetSelectedIndexes(std::vector<int>& indexes) const;
    // What a mouse move over a row does while buttons are held (keys: kDragLeftButton, with
    // kDragControl or not): the row joins the selection; true then (the move gets no other handling).
    // Other keys, or no row (-1), change nothing and give false. On screen the pointer's moves come here.
    static constexpr unsigned kDragLeftButton = 0x0001;  // MK_LBUTTON
    static constexpr unsigned kDragControl = 0x0008;     // MK_CONTROL
    bool DragOverRow(int row, unsigned keys);

    // Row colours (the design's custom draw at an item's pre-paint stage): the rule gives a row's
    // text and background, selected or not. Without a rule rows keep the theme's (CLR_DEFAULT). On
    // screen unselected rows show the rule's colours, the selected rows the toolkit's highlight.
    struct ItemColours {
        Colour text = CLR_DEFAULT;
        Colour background = CLR_DEFAULT;
    };
    using ItemColourRule = std::function<ItemColours(int row, bool selected)>;
    void SetItemColourRule(ItemColourRule rule);
    // The colours the row is drawn in now.
    ItemColours GetItemColours(int row) const;

    // Label editing of a row's first column (the design's EditLabel, LVN_BEGINLABELEDIT and
    // LVN_ENDLABELEDIT), as the tree's: SetEditText is the user's typing, Enter (KeyDown or
    // EndEditLabelNow) ends the edit and Escape cancels it; the row takes the text only when
    // OnEndLabelEdit answers true for an edit that was not cancelled.
    bool EditLabel(int row);
    int GetEditingItem() const { return m_editing; }
    CString GetEditText() const { return m_editText; }
    void SetEditText(const CString& text) { m_editText = text; }
    void EndEditLabelNow(bool cancel);
    // Enter and Escape while a label is edited; nothing otherwise.
    void KeyDown(unsigned key);

protected:
    virtual void OnBeginLabelEdit(int row) { (void)row; }
    // The mouse over the rows on screen: a left double click (NM_DBLCLK), a right click (NM_RCLICK;
    // true keeps the toolkit's own handling of it, such as its context menu, from running) and a right
    // double click (NM_RDBLCLK), each with the row under the pointer (-1 when none). The second press
    // of a double click is that double click alone, not one more click.
    virtual void OnDoubleClick(int row) { (void)row; }
    virtual bool OnRightClick(int row)
    {
        (void)row;
        return false;
    }
    virtual void OnRightDoubleClick(int row) { (void)row; }
    virtual bool OnEndLabelEdit(int row, const CString& text, bool cancelled)
    {
        (void)row;
        (void)text;
        (void)cancelled;
        return false;
    }
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    struct Column {
        CString heading;
        int format;
        int width;
        int userWidth = 0;  // on screen: the width the user dragged the column to (0: none)
    };
    void FitColumnsOnScreen();
    struct Row {
        std::vector<CString> texts;
        uintptr_t data = 0;
        int image = -1;
        bool selected = false;
        bool checked = false;
    };
    bool Valid(int row) const { return row >= 0 && row < GetItemCount(); }
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    int m_mark = -1;
    bool m_checkBoxes;
    unsigned m_exStyle = 0;
    ImageList* m_images = nullptr;
    ItemColourRule m_colourRule;
    int m_editing = -1;
    CString m_editText;
    bool m_rightDoublePressed = false;
    int m_contentWidth = 0;  // on screen: the columns fitted to their texts, before the last one's fill
};

// A row of tabs over pages; the active page shows. Changing the active tab calls the handler.
// Other children (tool buttons) lie over the tab strip where AdjustTabs puts them.
class KVX_API TabWindow : public Window {
public:
    explicit TabWindow(int id = 0);
    // The page becomes a child; returns the tab's index. A detachable page floats in a frame of its
    // own when its tab is double-clicked, and docks again when that frame closes.
    int AddTab(Window* page, const CString& label, int image = -1, bool detachable = false);
    int GetTabsNum() const { return static_cast<int>(m_tabs.size()); }
    int GetActiveTab() const { return m_active; }
    // What clicking the tab does; false for a tab not in the strip (hidden or floating).
    virtual bool SetActiveTab(int index);
    CString GetTabLabel(int index) const;
    Window* GetTabWnd(int index) const;
    void SetImageList(ImageList* list) { m_images = list; }
    void SetActiveTabChangedHandler(std::function<void(int index)> handler) { m_onChange = std::move(handler); }

    // Shows or hides a page's tab. Hiding the active tab makes the next tab in the strip active (the
    // one before when none follows; -1 when the strip is empty); showing one makes it active when
    // none was.
    void ShowTab(int index, bool show = true);
    bool IsTabVisible(int index) const;
    void SetTabDetachable(int index, bool detachable);
    bool IsTabDetachable(int index) const;
    // A detachable page floating in its own frame leaves the strip (the active tab moves as when
    // hidden); docking puts it back at its place and makes it active. False when nothing changes.
    bool DetachTab(int index);
    bool DockTab(int index);
    bool IsTabDetached(int index) const;
    // What a double-click on the tab does: floats a detachable page.
    void DoubleClickTab(int index);
    // What the user's closing of a floating page's frame does: the page docks again.
    void CloseFloatingFrame(int index);
    // The tab's index from its place in the strip on screen (-1 when no page shows there).
    int TabFromStripIndex(int stripIndex) const;
    // The strip's font is the window's font (Window::SetFont).

    // The strip's look, as plain state: the design's style number, the border width, whether the
    // strip scrolls with buttons (off: every tab shows) and whether tabs can be dragged to swap.
    void SetTabStyle(int style) { m_tabStyle = style; }
    int GetTabStyle() const { return m_tabStyle; }
    void SetTabBorderSize(int size) { m_borderSize = size; }
    int GetTabBorderSize() const { return m_borderSize; }
    void EnableScrollButtons(bool enable) { m_scrollButtons = enable; }
    bool HasScrollButtons() const { return m_scrollButtons; }
    void EnableTabSwap(bool enable) { m_tabSwap = enable; }
    bool IsTabSwapEnabled() const { return m_tabSwap; }
    // The client rectangle in the window's own pixels (the tab strip along its top).
    Rect GetClientRect() const;
    // What the strip and the control's edges take from each side of the client rectangle around a
    // page, as the toolkit lays its pages out (left, strip and top edge, right, bottom); false
    // before a page has been laid out on screen.
    bool GetPageMargins(Rect& margins) const;
    // The tab row's height in pixels, from the control's top edge to the pages' top (0: the
    // toolkit's own, from the font). On screen the tabs' padding is fitted to it once the pages
    // are laid out; a height below what the font needs leaves the tabs at no padding.
    void SetTabRowHeight(int height);
    int GetTabRowHeight() const { return m_rowHeight; }
    // Lays the tabs out again, as a size change does on screen, and calls AdjustTabs.
    void RecalcLayout();

protected:
    // After every layout of the tabs.
    virtual void AdjustTabs() {}
    // A page that goes loses its tab (the tab control must not keep a page that is gone).
    void OnChildDestroyed(Window* child) override;

    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    struct Tab {
        Window* page;
        CString label;
        int image;
        bool detachable = false;
        bool visible = true;
        bool detached = false;
        wxWindow* floatFrame = nullptr;  // on screen while detached
    };
    bool InStrip(int index) const;
    void MoveActiveOffStrip(int index);
    void FloatPeer(int index);
    void DockPeer(int index);
    void FitTabRow();
    void ApplyTabPadding(int padding);
    std::vector<Tab> m_tabs;
    int m_active = -1;
    ImageList* m_images = nullptr;
    std::function<void(int)> m_onChange;
    int m_tabStyle = 0;
    int m_borderSize = 0;
    bool m_scrollButtons = true;
    bool m_tabSwap = true;
    wxWindow* m_book = nullptr;   // on screen: the tab control inside the peer
    bool m_removingPage = false;  // the tab control's own selection change while a page goes is no click
    int m_rowHeight = 0;
    int m_rowPadding = -1;       // on screen: the tabs' vertical padding now in force (-1: the toolkit's)
    int m_rowFits = 0;           // fitting steps left (each is one measure and one change)
    bool m_rowPending = false;   // a padding was set and the toolkit has not laid the tabs out again
    int m_rowTopBefore = 0;      // the pages' top before that change
    void* m_rowStyle = nullptr;  // on screen: the tab control's own style sheet
};

}  // namespace uikit
