#include "FormBuilder/ComboTree.h"

#include <functional>

#include "FormBuilder/NotifyGrid.h"
#include "uikit/Popup.h"
#include "uikit/WindowInput.h"

namespace GUI {

using uikit::HTREEITEM;

namespace {

constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_F4 = 0x73;
constexpr int kDropTreeId = 4319;
constexpr int kRowHeight = 21;

// The head of a path up to the first delimiter, and the rest.
std::pair<CString, CString> SplitHead(const CString& path, wchar_t delimiter)
{
    int at = path.Find(delimiter);
    if (at < 0) return {path, CString()};
    return {path.Left(at), path.Mid(at + 1)};
}

constexpr unsigned kWmWindowPosChanging = 0x0046;
constexpr unsigned kWmWindowPosChanged = 0x0047;
constexpr unsigned kWmNcLButtonDown = 0x00A1;
constexpr unsigned kWmNcRButtonDown = 0x00A4;
constexpr unsigned kWmNcMButtonDown = 0x00A7;
constexpr unsigned kWmSysKeyDown = 0x0104;
constexpr unsigned kWmSysCommand = 0x0112;

// The drop list's own input on screen: the keys the anchor's pre-translation takes (Enter, Escape,
// F4, Tab and the arrows) and a double click, which picks the item.
class DropListInputHook : public uikit::WindowHook {
public:
    explicit DropListInputHook(ComboTree& owner) : m_owner(owner) {}
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (message == uikit::WM_KEYDOWN) {
            const unsigned vk = static_cast<unsigned>(wParam);
            if (vk == uikit::VK_RETURN || vk == uikit::VK_ESCAPE || vk == VK_F4 || vk == VK_TAB || vk == uikit::VK_UP ||
                vk == uikit::VK_DOWN) {
                m_owner.PreTranslateKey(vk);
                return 0;
            }
        }
        const std::intptr_t result = uikit::WindowHook::HandleMessage(message, wParam, lParam);
        if (message == uikit::WM_LBUTTONDBLCLK && m_owner.IsOpen()) {
            m_owner.NotifyParent(CBN_DBLCLK);
            m_owner.CommitSelection();
        }
        return result;
    }

private:
    ComboTree& m_owner;
};

}  // namespace

// The borderless pop-up that shows the drop list on screen; losing the activation ends the list
// as a lost focus does, Enter and Escape reach the anchor's keys.
class ComboTreeDropHost : public uikit::Popup {
public:
    explicit ComboTreeDropHost(ComboTree& owner) : m_owner(owner) {}

protected:
    void OnOK() override { m_owner.PreTranslateKey(uikit::VK_RETURN); }
    void OnCancel() override { m_owner.PreTranslateKey(uikit::VK_ESCAPE); }
    void OnClose() override
    {
        if (!m_owner.IsOpen()) return;
        m_owner.NotifyParent(CBN_KILLFOCUS);
        m_owner.RevertSelection();
    }

private:
    ComboTree& m_owner;
};

bool ComboTreeHook::IsClosingMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, int anchorId)
{
    switch (message) {
    case WM_COMMAND: return lParam == 0 || static_cast<int>(wParam & 0xFFFF) != (anchorId & 0xFFFF);
    case kWmWindowPosChanging:
    case kWmWindowPosChanged:
    case kWmNcLButtonDown:
    case kWmNcRButtonDown:
    case kWmNcMButtonDown:
    case kWmSysKeyDown:
    case kWmSysCommand:
    case uikit::WM_LBUTTONDOWN:
    case uikit::WM_RBUTTONDOWN:
    case uikit::WM_MBUTTONDOWN: return true;
    default: return false;
    }
}

std::intptr_t ComboTreeHook::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    const std::intptr_t result = uikit::WindowHook::HandleMessage(message, wParam, lParam);
    if (m_owner.IsOpen() && IsClosingMessage(message, wParam, lParam, m_owner.GetDlgCtrlID())) {
        m_owner.NotifyParent(CBN_KILLFOCUS);
        m_owner.RevertSelection();
    }
    return result;
}

ComboTreeDropList::ComboTreeDropList(ComboTree& owner)
    : uikit::TreeCtrl(kDropTreeId, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT), m_owner(owner)
{}

void ComboTreeDropList::OnLButtonDown(unsigned flags, uikit::Point point)
{
    unsigned hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    if (item && (hit & (uikit::TVHT_ONITEMICON | uikit::TVHT_ONITEMLABEL)) && item != GetSelectedItem())
        m_owner.NotifyParent(CBN_SELCHANGE);
    uikit::TreeCtrl::OnLButtonDown(flags, point);
}

void ComboTreeDropList::OnKeyDown(unsigned key)
{
    if (key == uikit::VK_SPACE) return;
    HTREEITEM before = GetSelectedItem();
    // The platform tree's arrows: the caret to the next or previous item on view.
    if (key == uikit::VK_DOWN || key == uikit::VK_UP) {
        HTREEITEM next = !before                 ? GetRootItem()
                         : key == uikit::VK_DOWN ? GetNextVisibleItem(before)
                                                 : GetPrevVisibleItem(before);
        if (next) SelectItem(next);
    } else {
        uikit::TreeCtrl::OnKeyDown(key);
    }
    if (GetSelectedItem() != before) m_owner.NotifyParent(CBN_SELCHANGE);
}

void ComboTreeDropList::DoubleClick(uikit::Point point)
{
    uikit::TreeCtrl::OnLButtonDown(0, point);
    m_owner.NotifyParent(CBN_DBLCLK);
    m_owner.CommitSelection();
}

ComboTree::ComboTree(int id)
    : uikit::Window(id), m_tree(std::make_unique<ComboTreeDropList>(*this)),
      m_treeInput(std::make_unique<DropListInputHook>(*this))
{
    m_treeInput->Hook(m_tree.get());
}

ComboTree::~ComboTree()
{
    m_parentHook.Unhook();
    m_treeInput.reset();
    m_tree.reset();  // before its pop-up host
    m_host.reset();
}

uikit::Window* ComboTree::GetDropHost() const { return m_host.get(); }

CRect ComboTree::GetAnchorOnScreen() const
{
    if (GetPeer() || !GetParent() || !GetParent()->GetPeer()) return GetWindowRect();
    const uikit::Rect parent = GetParent()->GetWindowRect();
    const uikit::Rect own = GetWindowRect();
    return CRect{parent.left + own.left, parent.top + own.top, parent.left + own.right, parent.top + own.bottom};
}

void ComboTree::ShowDropHost(bool show)
{
    uikit::Window* parent = GetParent();
    const bool onScreen = GetPeer() || (parent && parent->GetPeer());
    if (!show) {
        if (m_host) m_host->ShowWindow(false);
        return;
    }
    if (!onScreen) return;
    if (!m_host) {
        m_host = std::make_unique<ComboTreeDropHost>(*this);
        m_host->SetAutoClose(true);
        m_host->SetInitialSize(uikit::Size{m_dropRect.Width(), m_dropRect.Height()});
        m_host->CreateModeless(parent);
        m_tree->Create(m_host.get());
    }
    const int border = m_host->GetBorderWidth();
    m_host->MoveWindow(m_dropRect, false);
    m_tree->MoveWindow(CRect{border, border, m_dropRect.Width() - border, m_dropRect.Height() - border}, false);
    m_tree->ShowWindow(true);
    m_host->ShowWindow(true);
}

CRect ComboTree::DropRect(const CRect& a, int width, int height, uikit::Size screen)
{
    int top = a.bottom;
    if (screen.cy < a.bottom + height) top = a.top - height;
    int left = a.left;
    if (screen.cx < a.left + width) left = a.right - width;
    return CRect{left, top, left + width, top + height};
}

void ComboTree::OpenList()
{
    const uikit::ScreenMetrics s = uikit::GetScreenMetrics();
    m_dropRect = DropRect(GetAnchorOnScreen(), m_dropWidth, m_dropHeight, uikit::Size{s.width, s.height});
    m_tree->MoveWindow(m_dropRect, false);
    m_tree->ShowWindow(true);
    ShowDropHost(true);
    m_saved = GetCaretPath();
    m_open = true;
    m_tree->SetFocus();
    NotifyParent(CBN_DROPDOWN);
    if (GetParent()) m_parentHook.Hook(GetParent());
}

void ComboTree::CloseList()
{
    m_open = false;
    m_tree->ShowWindow(false);
    ShowDropHost(false);
    m_parentHook.Unhook();
}

void ComboTree::CommitSelection()
{
    CloseList();
    if (HTREEITEM caret = m_tree->GetSelectedItem()) {
        SetWindowText(m_tree->GetItemText(caret));
        NotifyParent(CBN_SELENDOK);
    }
}

void ComboTree::RevertSelection()
{
    if (HTREEITEM item = FindByPath(m_saved)) m_tree->SelectItem(item);
    CloseList();
    NotifyParent(CBN_SELENDCANCEL);
}

intptr_t ComboTree::NotifyParent(int code)
{
    uikit::Window* parent = GetParent();
    if (!parent) return 0;
    const uintptr_t wParam = static_cast<uintptr_t>((GetDlgCtrlID() & 0xFFFF) | (code << 16));
    return parent->SendMessage(WM_COMMAND, wParam, reinterpret_cast<intptr_t>(this));
}

HTREEITEM ComboTree::FindByPath(const CString& path) const
{
    const wchar_t d = m_tree->GetDelimiter();
    auto [head, tail] = SplitHead(path, d);
    if (head.IsEmpty()) return nullptr;
    HTREEITEM match = nullptr;
    for (HTREEITEM i = m_tree->GetRootItem(); i && !match; i = m_tree->GetNextSiblingItem(i))
        if (m_tree->GetItemText(i) == head) match = i;
    while (match && !tail.IsEmpty()) {
        std::tie(head, tail) = SplitHead(tail, d);
        HTREEITEM next = nullptr;
        for (HTREEITEM c = m_tree->GetChildItem(match); c && !next; c = m_tree->GetNextSiblingItem(c))
            if (m_tree->GetItemText(c) == head) next = c;
        match = next;
    }
    return match;
}

HTREEITEM ComboTree::AddPath(const CString& path)
{
    if (path.IsEmpty() || FindByPath(path)) return nullptr;
    const wchar_t d = m_tree->GetDelimiter();
    HTREEITEM parent = nullptr;
    CString rest = path;
    HTREEITEM made = nullptr;
    while (!rest.IsEmpty()) {
        auto [head, tail] = SplitHead(rest, d);
        HTREEITEM found = nullptr;
        for (HTREEITEM c = parent ? m_tree->GetChildItem(parent) : m_tree->GetRootItem(); c && !found;
             c = m_tree->GetNextSiblingItem(c))
            if (m_tree->GetItemText(c) == head) found = c;
        if (!found) found = made = m_tree->InsertItem(head, parent ? parent : uikit::TVI_ROOT, uikit::TVI_LAST);
        parent = found;
        rest = tail;
    }
    return made;
}

CString ComboTree::PathOf(HTREEITEM item) const
{
    CString path;
    for (HTREEITEM i = item; i; i = m_tree->GetParentItem(i))
        path = path.IsEmpty() ? m_tree->GetItemText(i)
                              : m_tree->GetItemText(i) + CString(m_tree->GetDelimiter(), 1) + path;
    return path;
}

CString ComboTree::GetCaretPath() const
{
    HTREEITEM caret = m_tree->GetSelectedItem();
    return caret ? PathOf(caret) : CString();
}

HTREEITEM ComboTree::SelectByPath(const CString& path)
{
    HTREEITEM item = FindByPath(path);
    if (item) m_tree->SelectItem(item);
    SetWindowText(item ? m_tree->GetItemText(item) : CString());
    NotifyParent(CBN_SELCHANGE);
    return item;
}

bool ComboTree::PreTranslateKey(unsigned vk, bool system, bool)
{
    if (!m_open) {
        if ((system && vk == uikit::VK_DOWN) || (!system && vk == VK_F4)) {
            OpenList();
            return true;
        }
        return false;
    }
    if ((system && vk == uikit::VK_UP) || (!system && vk == VK_F4) || vk == uikit::VK_RETURN) {
        CommitSelection();
        return true;
    }
    if (vk == uikit::VK_ESCAPE) {
        RevertSelection();
        return true;
    }
    if (!system && vk == VK_TAB) {
        CommitSelection();
        return true;
    }
    m_tree->KeyDown(vk);
    return true;
}

void ComboTree::KillFocus()
{
    if (m_open) CloseList();
}

// ---- in-place tree ----

CInPlaceTree::CInPlaceTree(const CRect& rect, CNotifyGrid* grid, int row, int column,
                           const std::vector<TREE_ITEM*>& nodes, const CString& value)
    : ComboTree(3), m_grid(grid), m_row(row), m_column(column)
{
    MoveWindow(rect, false);
    int tops = static_cast<int>(nodes.size());
    SetDropSize(rect.Width(), kRowHeight * std::max(1, tops));
    SetWindowText(value);
    Fill(nodes, value);
}

void CInPlaceTree::Fill(const std::vector<TREE_ITEM*>& nodes, const CString& value)
{
    m_selectedPath.Empty();
    const CString delimiter(GetTree().GetDelimiter(), 1);
    std::function<void(TREE_ITEM*, const CString&)> add = [&](TREE_ITEM* node, const CString& parentPath) {
        CString path = parentPath.IsEmpty() ? node->text : parentPath + delimiter + node->text;
        if (!path.IsEmpty())
            if (HTREEITEM item = AddPath(path)) GetTree().SetItemData(item, reinterpret_cast<uintptr_t>(node));
        if (node->children.empty() && node->text == value) m_selectedPath = path;
        for (TREE_ITEM* c : node->children) add(c, path);
    };
    for (TREE_ITEM* n : nodes) add(n, CString());
    if (!m_selectedPath.IsEmpty() && FindByPath(m_selectedPath)) SelectByPath(m_selectedPath);
    else SetWindowText(m_saved);
}

void CInPlaceTree::Refill(const std::vector<TREE_ITEM*>& nodes, const CString& value)
{
    m_saved = value;
    GetTree().DeleteAllItems();
    Fill(nodes, value);
    SetDropSize(GetWindowRect().Width(), kRowHeight * std::max(1, static_cast<int>(nodes.size())));
}

intptr_t CInPlaceTree::NotifyParent(int code)
{
    if (m_ending) return 0;
    intptr_t result = ComboTree::NotifyParent(code);
    if (code == CBN_KILLFOCUS || code == CBN_SELENDOK || code == CBN_SELENDCANCEL) m_ending = true;
    if (code == CBN_SELENDOK && m_grid) {
        HTREEITEM caret = GetTree().GetSelectedItem();
        auto* node = caret ? reinterpret_cast<TREE_ITEM*>(GetTree().GetItemData(caret)) : nullptr;
        if (auto* cell = dynamic_cast<CNotifyGridComboTreeItem*>(m_grid->GetCell(m_row, m_column)); node && cell)
            cell->ChooseNode(*node);
    }
    return result;
}

}  // namespace GUI
