#pragma once

#include <memory>
#include <vector>

#include "FormBuilder/Contracts.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/TreeCtrl.h"
#include "uikit/WindowInput.h"

namespace GUI {

using AutoUI::CRect;

struct TREE_ITEM;
class CNotifyGrid;

constexpr unsigned WM_COMMAND = 0x0111;
// The combo-box notifications a combo tree sends its parent.
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_SELENDOK = 9;
constexpr int CBN_SELENDCANCEL = 10;

class ComboTree;
class ComboTreeDropHost;

// While the list is open: the anchor's parent's closing messages (clicks, moves, menu and other
// controls' commands) end it, as a lost focus does (CBN_KILLFOCUS, then the revert).
class KVX_API ComboTreeHook : public uikit::WindowHook {
public:
    explicit ComboTreeHook(ComboTree& owner) : m_owner(owner) {}
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    static bool IsClosingMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, int anchorId);

private:
    ComboTree& m_owner;
};

// The drop-down tree of a combo tree.
class KVX_API ComboTreeDropList : public uikit::TreeCtrl {
public:
    explicit ComboTreeDropList(ComboTree& owner);
    wchar_t GetDelimiter() const { return m_delimiter; }
    void DoubleClick(uikit::Point point);

protected:
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnKeyDown(unsigned key) override;

private:
    ComboTree& m_owner;
    wchar_t m_delimiter = L'/';
};

// A drop-down whose list is a tree; items are addressed by paths of texts joined by "/". It reports
// to its parent with WM_COMMAND (its id, a CBN_ code).
class KVX_API ComboTree : public uikit::Window {
public:
    explicit ComboTree(int id = 0);
    ~ComboTree() override;

    ComboTreeDropList& GetTree() { return *m_tree; }
    void SetDropSize(int width, int height)
    {
        m_dropWidth = width;
        m_dropHeight = height;
    }
    bool IsOpen() const { return m_open; }
    const CString& GetSavedText() const { return m_saved; }
    // Where the list opens: below the anchor, above it at the screen's bottom, right-aligned with it
    // at the screen's right edge.
    static CRect DropRect(const CRect& anchorOnScreen, int width, int height, uikit::Size screen);
    const CRect& GetDropRect() const { return m_dropRect; }

    void OpenList();
    void CloseList();
    void CommitSelection();
    void RevertSelection();
    virtual intptr_t NotifyParent(int code);

    uikit::HTREEITEM FindByPath(const CString& path) const;
    uikit::HTREEITEM AddPath(const CString& path);
    CString GetCaretPath() const;
    uikit::HTREEITEM SelectByPath(const CString& path);
    // A key as the anchor's message pre-translation sees it (system: the Alt-key message); true when
    // the key was handled here.
    bool PreTranslateKey(unsigned vk, bool system = false, bool shift = false);
    // The focus left the anchor.
    void KillFocus();
    // The anchor's rectangle on the screen (its parent's place plus its own while it has no window).
    CRect GetAnchorOnScreen() const;
    // The pop-up the list is shown in while the anchor is on screen (null before the first opening).
    uikit::Window* GetDropHost() const;

protected:
    CString m_saved;

private:
    CString PathOf(uikit::HTREEITEM item) const;
    void ShowDropHost(bool show);
    std::unique_ptr<ComboTreeDropList> m_tree;
    std::unique_ptr<ComboTreeDropHost> m_host;
    ComboTreeHook m_parentHook{*this};
    std::unique_ptr<uikit::WindowHook> m_treeInput;
    int m_dropWidth = 200;
    int m_dropHeight = 200;
    bool m_open = false;
    CRect m_dropRect{};
};

// The combo-tree cell's in-place editor: filled from the cell's nodes, the chosen node written back.
class KVX_API CInPlaceTree : public ComboTree {
public:
    CInPlaceTree(const CRect& rect, CNotifyGrid* grid, int row, int column, const std::vector<TREE_ITEM*>& nodes,
                 const CString& value);
    // Before every opening: the tree filled again around the cell's value.
    void Refill(const std::vector<TREE_ITEM*>& nodes, const CString& value);
    intptr_t NotifyParent(int code) override;
    bool IsEnding() const { return m_ending; }

private:
    void Fill(const std::vector<TREE_ITEM*>& nodes, const CString& value);
    CNotifyGrid* m_grid;
    int m_row;
    int m_column;
    CString m_selectedPath;
    bool m_ending = false;
};

}  // namespace GUI
