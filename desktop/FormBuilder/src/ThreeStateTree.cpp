#include "FormBuilder/ThreeStateTree.h"

#include <algorithm>

#include "FormBuilder/Wrappers.h"
#include "uikit/Bitmaps.h"

using uikit::HTREEITEM;

namespace {

std::vector<CString> Split(const CString& text, wchar_t separator)
{
    std::vector<CString> pieces;
    if (text.IsEmpty()) return pieces;
    int start = 0;
    for (;;) {
        int at = text.Find(separator, start);
        if (at < 0) {
            if (start < text.GetLength()) pieces.push_back(text.Mid(start));
            break;
        }
        pieces.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
    return pieces;
}

CString Join(const std::vector<CString>& pieces, const wchar_t* separator)
{
    CString out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += separator;
        out += pieces[i];
    }
    return out;
}

}  // namespace

CThreeStateTree::CThreeStateTree(int id) : uikit::TreeCtrl(id) {}
CThreeStateTree::~CThreeStateTree() = default;

int CThreeStateTree::SetItemState(HTREEITEM item, unsigned state, unsigned mask, int propagate)
{
    int result = uikit::TreeCtrl::SetItemState(item, state, mask) ? 1 : 0;
    const int index = static_cast<int>((state & uikit::TVIS_STATEIMAGEMASK) >> uikit::kStateImageShift);
    if (state > 0xFFF && index >= 1 && propagate) {
        TravelChild(item, index);
        TravelSiblingAndParent(item, index);
    }
    return result;
}

void CThreeStateTree::TravelChild(HTREEITEM item, int index)
{
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) {
        if (GetCheckIndex(c) >= 1) SetIndex(c, index);
        TravelChild(c, index);
    }
}

void CThreeStateTree::TravelSiblingAndParent(HTREEITEM item, int index)
{
    HTREEITEM current = item;
    while (HTREEITEM parent = GetParentItem(current)) {
        auto differs = [&](HTREEITEM s) {
            int i = GetCheckIndex(s);
            return i != index && i != 0;
        };
        bool other = false;
        for (HTREEITEM s = GetNextSiblingItem(current); s && !other; s = GetNextSiblingItem(s)) other = differs(s);
        for (HTREEITEM s = GetPrevSiblingItem(current); s && !other; s = GetPrevSiblingItem(s)) other = differs(s);
        if (other) {
            for (HTREEITEM a = parent; a; a = GetParentItem(a))
                if (GetCheckIndex(a) >= 1) SetIndex(a, 2);
            return;
        }
        if (GetCheckIndex(parent) >= 1) SetIndex(parent, index);
        current = parent;
    }
}

void CThreeStateTree::SetCheckStatue(HTREEITEM item, int mode)
{
    if (!item) return;
    int index = mode == 0 ? 1 : mode == 1 ? 3 : 2;
    SetItemState(item, uikit::IndexToStateImageMask(index), uikit::TVIS_STATEIMAGEMASK, 1);
}

void CThreeStateTree::SelectAllNode()
{
    HTREEITEM root = GetRootItem();
    if (root && GetCheckIndex(root) != 3) SetCheckStatue(root, 1);
}

void CThreeStateTree::UnSelectAllNode()
{
    HTREEITEM root = GetRootItem();
    if (root && GetCheckIndex(root) != 1) SetCheckStatue(root, 0);
}

CString CThreeStateTree::GetNodePathInfo(HTREEITEM item)
{
    std::vector<CString> texts;
    for (HTREEITEM i = item; i; i = GetParentItem(i)) {
        CString t = GetItemText(i);
        if (t.IsEmpty()) return CString();
        texts.insert(texts.begin(), t);
    }
    return Join(texts, CString(kPathMark, 1).c_str());
}

CString CThreeStateTree::GetItemPath(HTREEITEM item)
{
    if (!item) return CString();
    HTREEITEM first = GetRootItem();
    if (item == first) return L"\\" + GetItemText(item);
    CString path;
    for (HTREEITEM i = item; i && i != first; i = GetParentItem(i))
        path = CString::Formatted(L"\\%s%s", GetItemText(i), path);
    return path;
}

HTREEITEM CThreeStateTree::FindItem(const CString& text, HTREEITEM start)
{
    if (!start) start = GetRootItem();
    if (!start) return nullptr;
    for (HTREEITEM c = GetChildItem(start); c; c = GetNextSiblingItem(c)) {
        if (GetItemText(c) == text) return c;
        if (HTREEITEM below = FindItem(text, c)) return below;
    }
    return nullptr;
}

HTREEITEM CThreeStateTree::FindItemByData(uintptr_t data) { return FindItemByData(data, GetRootItem()); }

HTREEITEM CThreeStateTree::FindItemByData(uintptr_t data, HTREEITEM start)
{
    if (!data || !start) return nullptr;
    for (HTREEITEM c = GetChildItem(start); c; c = GetNextSiblingItem(c)) {
        if (GetItemData(c) == data) return c;
        if (HTREEITEM below = FindItemByData(data, c)) return below;
    }
    return nullptr;
}

HTREEITEM CThreeStateTree::FindItemByText(const CString& nodePath)
{
    std::vector<CString> parts = Split(nodePath, kPathMark);
    if (parts.empty()) return nullptr;
    HTREEITEM current = GetRootItem();
    if (parts.size() == 1) return current && GetItemText(current) == parts[0] ? current : nullptr;
    for (size_t i = 1; i < parts.size() && current; ++i) {
        HTREEITEM match = nullptr;
        for (HTREEITEM c = GetChildItem(current); c && !match; c = GetNextSiblingItem(c))
            if (GetItemText(c) == parts[i]) match = c;
        current = match;
    }
    return current;
}

void CThreeStateTree::SetCheckByItemData(const std::vector<uintptr_t>& data, bool check)
{
    std::vector<uintptr_t> sorted(data);
    std::sort(sorted.begin(), sorted.end());
    std::vector<HTREEITEM> order;
    std::vector<HTREEITEM> stack;
    if (HTREEITEM root = GetRootItem()) stack.push_back(root);
    while (!stack.empty()) {
        HTREEITEM i = stack.back();
        stack.pop_back();
        order.push_back(i);
        std::vector<HTREEITEM> kids;
        for (HTREEITEM c = GetChildItem(i); c; c = GetNextSiblingItem(c)) kids.push_back(c);
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    for (HTREEITEM i : order)
        if (std::binary_search(sorted.begin(), sorted.end(), GetItemData(i))) SetCheckStatue(i, check ? 1 : 0);
}

void CThreeStateTree::SummaryBelow(HTREEITEM item, int wanted, std::vector<CString>& entries)
{
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) {
        int index = GetCheckIndex(c);
        if (index == 2) {
            SummaryBelow(c, wanted, entries);
        } else if (index == wanted) {
            CString path = GetNodePathInfo(c);
            if (!path.IsEmpty()) entries.push_back(path);
        }
    }
}

void CThreeStateTree::Summary(int wanted, std::vector<CString>& entries)
{
    HTREEITEM root = GetRootItem();
    if (!root) return;
    int index = GetCheckIndex(root);
    if (index == wanted) {
        CString path = GetNodePathInfo(root);
        if (!path.IsEmpty()) entries.push_back(path);
    } else if (index == 2) {
        SummaryBelow(root, wanted, entries);
    }
}

bool CThreeStateTree::GetSelectInfo(CString& summary)
{
    summary.Empty();
    if (!GetRootItem()) return false;
    std::vector<CString> entries;
    Summary(3, entries);
    summary = Join(entries, L";");
    return true;
}

bool CThreeStateTree::GetUnSelectInfo(CString& summary)
{
    summary.Empty();
    if (!GetRootItem()) return false;
    std::vector<CString> entries;
    Summary(1, entries);
    summary = Join(entries, L";");
    return true;
}

namespace {

void LastTexts(const CString& summary, std::vector<CString>& texts)
{
    texts.clear();
    for (const CString& piece : Split(summary, L';')) {
        int mark = piece.ReverseFind(CThreeStateTree::kPathMark);
        texts.push_back(mark < 0 ? piece : piece.Mid(mark + 1));
    }
}

}  // namespace

bool CThreeStateTree::GetSelectInfo(std::vector<CString>& texts)
{
    CString summary;
    GetSelectInfo(summary);
    LastTexts(summary, texts);
    return true;
}

bool CThreeStateTree::GetUnSelectInfo(std::vector<CString>& texts)
{
    CString summary;
    GetUnSelectInfo(summary);
    LastTexts(summary, texts);
    return true;
}

void CThreeStateTree::Leaves(HTREEITEM item, bool checked, std::vector<HTREEITEM>& out)
{
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) {
        if (ItemHasChildren(c)) {
            Leaves(c, checked, out);
            continue;
        }
        int index = GetCheckIndex(c);
        if ((index == 3 && checked) || (index == 1 && !checked)) out.push_back(c);
    }
}

void CThreeStateTree::GetSelectLeaf(std::vector<CString>& leaves, bool fullPath)
{
    std::vector<HTREEITEM> items;
    if (HTREEITEM root = GetRootItem()) Leaves(root, true, items);
    for (HTREEITEM i : items) leaves.push_back(fullPath ? GetItemPath(i) : GetItemText(i));
}

void CThreeStateTree::GetUnSelectLeaf(std::vector<CString>& leaves)
{
    std::vector<HTREEITEM> items;
    if (HTREEITEM root = GetRootItem()) Leaves(root, false, items);
    for (HTREEITEM i : items) leaves.push_back(GetItemText(i));
}

void CThreeStateTree::GetAllSelectLeaf(std::vector<HTREEITEM>& items)
{
    for (HTREEITEM top = GetRootItem(); top; top = GetNextSiblingItem(top)) Leaves(top, true, items);
}

void CThreeStateTree::GetAllSelectLeaf(std::vector<CString>& paths)
{
    std::vector<HTREEITEM> items;
    GetAllSelectLeaf(items);
    for (HTREEITEM i : items) paths.push_back(GetItemPath(i));
}

void CThreeStateTree::GetLeaf(bool checked, std::vector<HTREEITEM>& items)
{
    items.clear();
    if (HTREEITEM root = GetRootItem()) Leaves(root, checked, items);
}

void CThreeStateTree::GetLeaf(HTREEITEM item, bool checked, std::vector<HTREEITEM>& items)
{
    if (item) Leaves(item, checked, items);
}

void CThreeStateTree::GetLeafData(bool checked, std::vector<uintptr_t>& data)
{
    std::vector<HTREEITEM> items;
    GetLeaf(checked, items);
    for (HTREEITEM i : items) data.push_back(GetItemData(i));
}

void CThreeStateTree::GetUnSelectItem(const std::vector<CString>& all, const std::vector<CString>& selected,
                                      std::vector<CString>& out)
{
    std::vector<CString> a(all), s(selected);
    std::sort(a.begin(), a.end());
    std::sort(s.begin(), s.end());
    out.clear();
    std::set_difference(a.begin(), a.end(), s.begin(), s.end(), std::back_inserter(out));
    while (!out.empty() && out.back().IsEmpty()) out.pop_back();
}

void CThreeStateTree::SetSelectInfo(const CString& summary)
{
    UnSelectAllNode();
    for (const CString& path : Split(summary, L';'))
        if (HTREEITEM i = FindItemByText(path)) SetCheckStatue(i, 1);
}

void CThreeStateTree::SetUnSelectInfo(const CString& summary)
{
    SelectAllNode();
    for (const CString& path : Split(summary, L';'))
        if (HTREEITEM i = FindItemByText(path)) SetCheckStatue(i, 0);
}

void CThreeStateTree::SetSelectItem(const std::vector<CString>& texts, bool check)
{
    for (const CString& t : texts)
        if (HTREEITEM i = FindItem(t, nullptr)) SetCheckStatue(i, check ? 1 : 0);
}

void CThreeStateTree::SetSelectItemByPath(const std::vector<CString>& itemPaths, bool check)
{
    for (CString path : itemPaths) {
        path.Replace(L'\\', kPathMark);
        if (HTREEITEM i = FindItemByText(path.Mid(1))) SetCheckStatue(i, check ? 1 : 0);
    }
}

void CThreeStateTree::DeleteUnNeedShowItem(HTREEITEM item)
{
    while (item) {
        HTREEITEM parent = GetParentItem(item);
        DeleteItem(item);
        if (!parent || GetChildItem(parent)) return;
        item = parent;
    }
}

void CThreeStateTree::DeleteUnNeedShowItem(const std::vector<CString>& texts)
{
    for (const CString& t : texts)
        if (HTREEITEM i = FindItem(t, nullptr)) DeleteUnNeedShowItem(i);
}

void CThreeStateTree::SetThreeStateIcon()
{
    // The kit's four boxes (none, unchecked, partial, checked) on a white mask.
    m_stateImages = uikit::ImageList(uikit::Size{14, 16});
    if (uikit::LoadBitmap(m_stateImages, kStateBitmap, uikit::Rgb(255, 255, 255)))
        SetImageList(&m_stateImages, uikit::TVSIL_STATE);
    else SetImageList(nullptr, uikit::TVSIL_STATE);
}

void CThreeStateTree::ExpandItem(HTREEITEM item, bool expand)
{
    for (HTREEITEM c = item ? GetChildItem(item) : nullptr; c; c = GetNextSiblingItem(c)) {
        if (ItemHasChildren(c)) {
            Expand(c, expand ? uikit::TVE_EXPAND : uikit::TVE_COLLAPSE);
            ExpandItem(c, expand);
        }
    }
}

void CThreeStateTree::ExpandAllItem()
{
    HTREEITEM root = GetRootItem();
    if (!root) return;
    Expand(root, uikit::TVE_EXPAND);
    for (HTREEITEM c = GetChildItem(root); c; c = GetNextSiblingItem(c)) {
        Expand(c, uikit::TVE_EXPAND);
        ExpandItem(c, true);
    }
}

void CThreeStateTree::ExpandItemOnlyRootExpand()
{
    HTREEITEM root = GetRootItem();
    if (!root) return;
    Expand(root, uikit::TVE_EXPAND);
    for (HTREEITEM c = GetChildItem(root); c; c = GetNextSiblingItem(c)) {
        Expand(c, uikit::TVE_COLLAPSE);
        ExpandItem(c, false);
    }
}

int CThreeStateTree::GetItemLevel(HTREEITEM item)
{
    int level = 0;
    for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p)) ++level;
    return level;
}

int CThreeStateTree::GetTreeMaxExpandLevel()
{
    HTREEITEM root = GetRootItem();
    if (!root || !GetChildItem(root)) return 0;
    int level = 0;
    for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i)) level = std::max(level, GetItemLevel(i));
    return level;
}

void CThreeStateTree::SetTreeLevel(HTREEITEM item, int target, int depth)
{
    Expand(item, depth < target ? uikit::TVE_EXPAND : uikit::TVE_COLLAPSE);
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) SetTreeLevel(c, target, depth + 1);
}

void CThreeStateTree::ExpandByLevel(bool more)
{
    HTREEITEM root = GetRootItem();
    if (!root) return;
    int level = GetTreeMaxExpandLevel();
    SetTreeLevel(root, more ? level + 1 : level - 1, 0);
    EnsureVisible(root);
}

HTREEITEM CThreeStateTree::GetCurHitItem(uikit::Point point)
{
    m_hitFlags = 0;
    return HitTest(point, &m_hitFlags);
}

void CThreeStateTree::OnLButtonDown(unsigned, uikit::Point point)
{
    HTREEITEM item = GetCurHitItem(point);
    if (item && (m_hitFlags & uikit::TVHT_ONITEMSTATEICON) && NeedAction(item, true)) {
        int next = GetCheckIndex(item) == 3 ? 1 : 3;
        SetItemState(item, uikit::IndexToStateImageMask(next), uikit::TVIS_STATEIMAGEMASK, 1);
        Select(item, uikit::TVGN_CARET);
    }
    DefaultLButtonDown(point);
}

int CThreeStateTree::OnClickNotify() { return (m_hitFlags & uikit::TVHT_ONITEMSTATEICON) ? 1 : 0; }

void CThreeStateTree::OnKeyDown(unsigned key)
{
    if (key != uikit::VK_SPACE) {
        DefaultKeyDown(key);
        return;
    }
    HTREEITEM caret = GetSelectedItem();
    if (caret && GetCheckIndex(caret) >= 1)
        SetItemState(caret, uikit::IndexToStateImageMask(GetCheckIndex(caret) == 3 ? 1 : 3), uikit::TVIS_STATEIMAGEMASK,
                     1);
}

namespace GUI {

CNotifyThreeStateTree::CNotifyThreeStateTree() : CThreeStateTree(0) {}

bool CNotifyThreeStateTree::DoCreateControl(const CString&, unsigned long style, const AutoUI::CRect& rect,
                                            AutoUI::CWnd* parent, unsigned id)
{
    m_style = style;
    // The tree's own boxes answer the three states; the platform's two-state boxes stay off.
    ModifyStyle(~0u, style & 0xFFFF & ~uikit::TVS_CHECKBOXES);
    SetThreeStateIcon();
    return CreateChildWindow(*this, nullptr, style, rect, parent, id);
}

void CNotifyThreeStateTree::DoMove_Window(const AutoUI::CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

void CNotifyThreeStateTree::OnLButtonDown(unsigned flags, uikit::Point point)
{
    m_lastHit = CThreeStateTree::GetCurHitItem(point);
    // A click beside every item is swallowed.
    if (!m_lastHit) return;
    int before = GetCheckIndex(m_lastHit);
    CThreeStateTree::OnLButtonDown(flags, point);
    if (GetCheckIndex(m_lastHit) != before) OnSelCheckChange(flags, point);
}

void CNotifyThreeStateTree::OnSelCheckChange(unsigned, uikit::Point) { NotifyTreeSelCheckChange(this); }

void CNotifyThreeStateTree::OnSelChanged() { NotifyTreeSelChanged(this); }

}  // namespace GUI
