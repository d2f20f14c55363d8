#include "FormBuilder/ComboTree.h"

#include <functional>

#include "FormBuilder/NotifyGrid.h"
#include "uikit/Popup.h"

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

}  // namespace

ComboTreeDropList::ComboTreeDropList(ComboTree& owner)
    : uikit::TreeCtrl(kDropTreeId, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT), m_owner(owner)
{
}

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
        HTREEITEM next = !before ? GetRootItem() : key == uikit::VK_DOWN ? GetNextVisibleItem(before) : GetPrevVisibleItem(before);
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

ComboTree::ComboTree(int id) : uikit::Window(id), m_tree(std::make_unique<ComboTreeDropList>(*this)) {}
ComboTree::~ComboTree() = default;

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
    m_dropRect = DropRect(GetWindowRect(), m_dropWidth, m_dropHeight, uikit::Size{s.width, s.height});
    m_tree->MoveWindow(m_dropRect, false);
    m_tree->ShowWindow(true);
    m_saved = GetCaretPath();
    m_open = true;
    m_tree->SetFocus();
    NotifyParent(CBN_DROPDOWN);
}

void ComboTree::CloseList()
{
    m_open = false;
    m_tree->ShowWindow(false);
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
        for (HTREEITEM c = parent ? m_tree->GetChildItem(parent) : m_tree->GetRootItem(); c && !found; c = m_tree->GetNextSiblingItem(c))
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
        path = path.IsEmpty() ? m_tree->GetItemText(i) : m_tree->GetItemText(i) + CString(m_tree->GetDelimiter(), 1) + path;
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

CInPlaceTree::CInPlaceTree(const CRect& rect, CNotifyGrid* grid, int row, int column, const std::vector<TREE_ITEM*>& nodes,
                           const CString& value)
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
