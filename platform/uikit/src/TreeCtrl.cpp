#include "uikit/TreeCtrl.h"

#include <algorithm>
#include <map>
#include <set>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <glib-object.h>

#include "DcPainter.h"
#include "PictureWx.h"
#include "UiState.h"
#include "WindowHooks.h"
#include "uikit/Application.h"
#include "uikit/Dialog.h"

namespace uikit {

struct TreeItem {
    CString text;
    int image = -1;
    int selectedImage = -1;
    unsigned state = 0;
    uintptr_t data = 0;
    TreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children;
    wxTreeItemId peerId;
};

// The platform's sentinel handles for insert positions.
const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));

namespace {

constexpr int kImageWidth = 16;

class ItemRef : public wxTreeItemData {
public:
    explicit ItemRef(TreeItem* item) : item(item) {}
    TreeItem* item;
};

// Leaked on purpose: a tree owned by a static object of another library may go after this file's statics.
std::set<const TreeItem*>& Live()
{
    static auto* live = new std::set<const TreeItem*>();
    return *live;
}

void Forget(TreeItem* item)
{
    for (auto& c : item->children) Forget(c.get());
    Live().erase(item);
}

wxTreeCtrl* Peer(const TreeCtrl& tree) { return static_cast<wxTreeCtrl*>(tree.GetPeer()); }

// The platform tree with a settable row height (the generic control keeps it in a protected member).
class KitTreePeer : public wxTreeCtrl {
public:
    KitTreePeer(TreeCtrl& tree, wxWindow* parent, long style, wxSize size)
        : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, size, style), m_tree(tree)
    {
        // Every item shown counts, not only the last of each level.
        SetQuickBestSize(false);
    }
    int LineHeight() const { return m_lineHeight; }
    void SetLineHeight(int height)
    {
        m_lineHeight = height;
        m_dirty = true;
        Refresh();
    }

protected:
    // The items shown with what the tree's after-paint steps draw beside them (a code, a picture), so a
    // tree laid out by its contents shows its labels whole.
    wxSize DoGetBestSize() const override;

private:
    TreeCtrl& m_tree;
};

// GTK's overlay scroll bars show only while the pointer moves over the tree's edge, so a long name
// looked cut with nothing to scroll by; a tree keeps the design's scroll bars, shown whenever its items
// are wider or taller than the window.
void KeepScrollBarsShown(wxWindow* w)
{
    auto* handle = reinterpret_cast<GObject*>(w->GetHandle());
    if (handle && G_IS_OBJECT(handle) && g_object_class_find_property(G_OBJECT_GET_CLASS(handle), "overlay-scrolling"))
        g_object_set(handle, "overlay-scrolling", FALSE, nullptr);
}

Colour ColourOf(const wxColour& c) { return Rgb(c.Red(), c.Green(), c.Blue()); }

}  // namespace

struct TreePeerAccess {
    static void Insert(TreeCtrl& tree, TreeItem* item)
    {
        wxTreeCtrl* w = Peer(tree);
        if (!w) return;
        TreeItem* parent = item->parent;
        auto& siblings = parent->children;
        size_t pos = 0;
        while (pos < siblings.size() && siblings[pos].get() != item) ++pos;
        if (parent == tree.m_root.get()) {
            if (!w->GetRootItem().IsOk()) w->AddRoot(wxT(""));  // hidden root
            item->peerId = w->InsertItem(w->GetRootItem(), pos, ToWx(item->text), item->image, item->selectedImage,
                                         new ItemRef(item));
        } else {
            if (!parent->peerId.IsOk()) return;
            item->peerId = w->InsertItem(parent->peerId, pos, ToWx(item->text), item->image, item->selectedImage,
                                         new ItemRef(item));
        }
        Show(tree, item);
        for (auto& c : item->children) Insert(tree, c.get());
    }

    static void Show(TreeCtrl& tree, TreeItem* item)
    {
        wxTreeCtrl* w = Peer(tree);
        if (!w || !item->peerId.IsOk()) return;
        w->SetItemText(item->peerId, ToWx(item->text));
        w->SetItemImage(item->peerId, item->image);
        w->SetItemImage(item->peerId, item->selectedImage, wxTreeItemIcon_Selected);
        int index = static_cast<int>((item->state & TVIS_STATEIMAGEMASK) >> kStateImageShift);
        if (tree.m_stateImages || (tree.m_style & TVS_CHECKBOXES))
            w->SetItemState(item->peerId, index > 0 ? index : wxTREE_ITEMSTATE_NONE);
        w->SetItemBold(item->peerId, (item->state & TVIS_BOLD) != 0);
    }

    // After the control painted itself: the hook of every item on view, on the same paint.
    static void PostPaint(TreeCtrl& tree, wxDC& dc)
    {
        wxTreeCtrl* w = Peer(tree);
        dc.SetFont(w->GetFont());
        Colour background = ColourOf(w->GetBackgroundColour());
        Colour fore = ColourOf(w->GetForegroundColour());
        wxSize client = w->GetClientSize();
        std::function<void(TreeItem*)> visit = [&](TreeItem* t) {
            for (auto& c : t->children) {
                wxRect r;
                if (c->peerId.IsOk() && w->GetBoundingRect(c->peerId, r, true) && r.GetBottom() >= 0 &&
                    r.y < client.y) {
                    DcPainter painter(dc, Rect{r.x, r.y, r.x + r.width, r.y + r.height}, background, fore);
                    tree.OnItemPostPaint(c.get(), painter);
                }
                if (c->state & TVIS_EXPANDED) visit(c.get());
            }
        };
        visit(tree.m_root.get());
    }

    // How far right the after-paint steps of the items shown draw, in the tree's unscrolled pixels.
    static int PostPaintReach(TreeCtrl& tree)
    {
        wxTreeCtrl* w = Peer(tree);
        wxClientDC dc(w);
        dc.SetFont(w->GetFont());
        const auto measure = [&dc](const CString& text) { return dc.GetTextExtent(ToWx(text)).x; };
        const int scrolled = w->CalcUnscrolledPosition(wxPoint(0, 0)).x;
        int reach = 0;
        std::function<void(TreeItem*)> visit = [&](TreeItem* t) {
            for (auto& c : t->children) {
                wxRect r;
                if (c->peerId.IsOk() && w->GetBoundingRect(c->peerId, r, true)) {
                    RecordingPainter painter(Rect{r.x, r.y, r.x + r.width, r.y + r.height}, 0xFFFFFF, 0, measure);
                    tree.OnItemPostPaint(c.get(), painter);
                    for (const PaintOp& op : painter.GetOps()) {
                        const int right = op.kind == PaintOp::Text ? op.rect.left + measure(op.text) : op.rect.right;
                        reach = std::max(reach, right + scrolled);
                    }
                }
                if (c->state & TVIS_EXPANDED) visit(c.get());
            }
        };
        visit(tree.m_root.get());
        return reach;
    }

    static TreeItem* FromPeer(TreeCtrl& tree, const wxTreeItemId& id)
    {
        wxTreeCtrl* w = Peer(tree);
        if (!w || !id.IsOk()) return nullptr;
        auto* ref = dynamic_cast<ItemRef*>(w->GetItemData(id));
        return ref ? ref->item : nullptr;
    }
};

wxSize KitTreePeer::DoGetBestSize() const
{
    if (ScrolledAtLeast::Now()) return wxSize(ScrolledAtLeast::kWidth, ScrolledAtLeast::kHeight);
    wxSize size = wxTreeCtrl::DoGetBestSize();
    const int reach = TreePeerAccess::PostPaintReach(m_tree);
    // The toolkit's own measure leaves 4 pixels beside the items, so no scroll bar shows at that size.
    if (reach > 0) size.x = std::max(size.x, reach + 4 + GetWindowBorderSize().x);
    // A vertical scroll bar shown takes its width from the items' room.
    size.x += std::max(0, GetSize().x - GetClientSize().x - GetWindowBorderSize().x);
    return size;
}

TreeCtrl::TreeCtrl(int id, unsigned style) : Window(id), m_root(std::make_unique<TreeItem>()), m_style(style) {}

TreeCtrl::~TreeCtrl() { Forget(m_root.get()); }

bool TreeCtrl::IsValid(HTREEITEM item) const
{
    return item && item != TVI_ROOT && item != TVI_FIRST && item != TVI_LAST && Live().count(item) != 0;
}

HTREEITEM TreeCtrl::InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TreeItem* p = (parent == TVI_ROOT || parent == nullptr) ? m_root.get() : parent;
    if (p != m_root.get() && !IsValid(p)) return nullptr;
    auto item = std::make_unique<TreeItem>();
    item->text = text;
    item->image = image;
    item->selectedImage = selectedImage < 0 ? image : selectedImage;
    item->parent = p;
    // With check boxes every item starts unchecked.
    if (m_style & TVS_CHECKBOXES) item->state = IndexToStateImageMask(1);
    TreeItem* raw = item.get();
    auto& siblings = p->children;
    if (after == TVI_FIRST) {
        siblings.insert(siblings.begin(), std::move(item));
    } else if (after == TVI_LAST || after == nullptr || !IsValid(after) || after->parent != p) {
        siblings.push_back(std::move(item));
    } else {
        auto it = std::find_if(siblings.begin(), siblings.end(), [after](const auto& c) { return c.get() == after; });
        siblings.insert(it + 1, std::move(item));
    }
    Live().insert(raw);
    TreePeerAccess::Insert(*this, raw);
    return raw;
}

bool TreeCtrl::DeleteItem(HTREEITEM item)
{
    if (item == TVI_ROOT) return DeleteAllItems();
    if (!IsValid(item)) return false;
    for (HTREEITEM s = m_selected; s; s = s->parent) {
        if (s == item) {
            m_selected = nullptr;
            break;
        }
    }
    for (HTREEITEM s = m_firstVisible; s; s = s->parent) {
        if (s == item) {
            m_firstVisible = nullptr;
            break;
        }
    }
    if (GetPeer() && item->peerId.IsOk()) Peer(*this)->Delete(item->peerId);
    Forget(item);
    auto& siblings = item->parent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [item](const auto& c) { return c.get() == item; }));
    return true;
}

bool TreeCtrl::DeleteAllItems()
{
    if (GetPeer()) Peer(*this)->DeleteAllItems();
    for (auto& c : m_root->children) Forget(c.get());
    m_root->children.clear();
    m_selected = nullptr;
    m_firstVisible = nullptr;
    return true;
}

int TreeCtrl::GetCount() const
{
    int n = 0;
    std::function<void(const TreeItem*)> count = [&](const TreeItem* t) {
        for (auto& c : t->children) {
            ++n;
            count(c.get());
        }
    };
    count(m_root.get());
    return n;
}

HTREEITEM TreeCtrl::GetRootItem() const { return m_root->children.empty() ? nullptr : m_root->children.front().get(); }

HTREEITEM TreeCtrl::GetChildItem(HTREEITEM item) const
{
    const TreeItem* t = (item == TVI_ROOT || item == nullptr) ? m_root.get() : item;
    if (t != m_root.get() && !IsValid(item)) return nullptr;
    return t->children.empty() ? nullptr : t->children.front().get();
}

HTREEITEM TreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!IsValid(item)) return nullptr;
    auto& s = item->parent->children;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i].get() == item) return s[i + 1].get();
    }
    return nullptr;
}

HTREEITEM TreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    if (!IsValid(item)) return nullptr;
    auto& s = item->parent->children;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i].get() == item) return s[i - 1].get();
    }
    return nullptr;
}

HTREEITEM TreeCtrl::GetParentItem(HTREEITEM item) const
{
    if (!IsValid(item) || item->parent == m_root.get()) return nullptr;
    return item->parent;
}

bool TreeCtrl::ItemHasChildren(HTREEITEM item) const { return IsValid(item) && !item->children.empty(); }

bool TreeCtrl::IsShown(HTREEITEM item) const
{
    for (TreeItem* p = item->parent; p && p != m_root.get(); p = p->parent) {
        if (!(p->state & TVIS_EXPANDED)) return false;
    }
    return true;
}

HTREEITEM TreeCtrl::GetFirstVisibleItem() const
{
    if (IsValid(m_firstVisible) && IsShown(m_firstVisible)) return m_firstVisible;
    return GetRootItem();
}

HTREEITEM TreeCtrl::GetNextVisibleItem(HTREEITEM item) const
{
    if (!IsValid(item)) return nullptr;
    if ((item->state & TVIS_EXPANDED) && !item->children.empty()) return item->children.front().get();
    for (HTREEITEM t = item; t && t != m_root.get(); t = t->parent) {
        if (HTREEITEM next = GetNextSiblingItem(t)) return next;
    }
    return nullptr;
}

HTREEITEM TreeCtrl::GetPrevVisibleItem(HTREEITEM item) const
{
    if (!IsValid(item)) return nullptr;
    HTREEITEM prev = GetPrevSiblingItem(item);
    if (!prev) return GetParentItem(item);
    while ((prev->state & TVIS_EXPANDED) && !prev->children.empty()) prev = prev->children.back().get();
    return prev;
}

HTREEITEM TreeCtrl::GetNextItem(HTREEITEM item, unsigned code) const
{
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE: return GetNextVisibleItem(item);
    case TVGN_PREVIOUSVISIBLE: return GetPrevVisibleItem(item);
    case TVGN_CARET: return m_selected;
    default: return nullptr;
    }
}

CString TreeCtrl::GetItemText(HTREEITEM item) const { return IsValid(item) ? item->text : CString(); }

bool TreeCtrl::SetItemText(HTREEITEM item, const CString& text)
{
    if (!IsValid(item)) return false;
    item->text = text;
    TreePeerAccess::Show(*this, item);
    return true;
}

uintptr_t TreeCtrl::GetItemData(HTREEITEM item) const { return IsValid(item) ? item->data : 0; }

bool TreeCtrl::SetItemData(HTREEITEM item, uintptr_t data)
{
    if (!IsValid(item)) return false;
    item->data = data;
    return true;
}

bool TreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    if (!IsValid(item)) return false;
    image = item->image;
    selectedImage = item->selectedImage;
    return true;
}

bool TreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    if (!IsValid(item)) return false;
    item->image = image;
    item->selectedImage = selectedImage;
    TreePeerAccess::Show(*this, item);
    return true;
}

unsigned TreeCtrl::GetItemState(HTREEITEM item, unsigned mask) const
{
    if (!IsValid(item)) return 0;
    unsigned state = item->state;
    if (item == m_selected) state |= TVIS_SELECTED;
    return state & mask;
}

bool TreeCtrl::SetItemState(HTREEITEM item, unsigned state, unsigned mask)
{
    if (!IsValid(item)) return false;
    if (mask & TVIS_SELECTED) {
        if (state & TVIS_SELECTED) Select(item, TVGN_CARET);
        else if (m_selected == item) m_selected = nullptr;
    }
    if (mask & TVIS_EXPANDED) Expand(item, (state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE);
    unsigned plain = mask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    item->state = (item->state & ~plain) | (state & plain);
    TreePeerAccess::Show(*this, item);
    return true;
}

bool TreeCtrl::Expand(HTREEITEM item, unsigned code)
{
    if (!IsValid(item)) return false;
    bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !(item->state & TVIS_EXPANDED));
    if (expand) item->state |= TVIS_EXPANDED;
    else item->state &= ~TVIS_EXPANDED;
    if (!expand && m_firstVisible && !IsShown(m_firstVisible)) m_firstVisible = nullptr;
    if (GetPeer() && item->peerId.IsOk() && !item->children.empty()) {
        if (expand) Peer(*this)->Expand(item->peerId);
        else Peer(*this)->Collapse(item->peerId);
    }
    OnItemExpanded(item);
    return true;
}

bool TreeCtrl::Select(HTREEITEM item, unsigned code)
{
    if (item && !IsValid(item)) return false;
    if (code == TVGN_FIRSTVISIBLE) {
        if (!item) return false;
        EnsureVisible(item);
        m_firstVisible = item;
        if (GetPeer() && item->peerId.IsOk()) Peer(*this)->ScrollTo(item->peerId);
        return true;
    }
    if (code == TVGN_CARET) {
        bool changed = m_selected != item;
        m_selected = item;
        if (GetPeer()) {
            if (item && item->peerId.IsOk()) Peer(*this)->SelectItem(item->peerId);
            else Peer(*this)->UnselectAll();
        }
        if (changed) OnSelChanged();
        return true;
    }
    return false;
}

bool TreeCtrl::EnsureVisible(HTREEITEM item)
{
    if (!IsValid(item)) return false;
    for (TreeItem* p = item->parent; p && p != m_root.get(); p = p->parent) {
        if (!(p->state & TVIS_EXPANDED)) Expand(p, TVE_EXPAND);
    }
    return true;
}

void TreeCtrl::SetImageList(ImageList* list, int which)
{
    if (which == TVSIL_STATE) m_stateImages = list;
    else m_normalImages = list;
    if (GetPeer()) SyncPeer();
}

ImageList* TreeCtrl::GetImageList(int which) const { return which == TVSIL_STATE ? m_stateImages : m_normalImages; }

int TreeCtrl::GetItemHeight() const
{
    if (GetPeer() && !m_itemHeightSet) return static_cast<KitTreePeer*>(GetPeer())->LineHeight();
    return m_itemHeight;
}

int TreeCtrl::SetItemHeight(int height)
{
    int previous = GetItemHeight();
    if (height > 0) {
        m_itemHeight = height;
        m_itemHeightSet = true;
        if (GetPeer()) static_cast<KitTreePeer*>(GetPeer())->SetLineHeight(height);
    }
    return previous;
}

void TreeCtrl::MouseMove(Point point)
{
    m_cursor = Cursor::Arrow;
    m_toolTipSet = false;
    OnMouseMove(0, point);
    if (!m_toolTipSet) SetToolTipText(CString());
}

void TreeCtrl::SetToolTipText(const CString& text)
{
    m_toolTipSet = true;
    if (text == m_toolTip) return;
    m_toolTip = text;
    if (!GetPeer()) return;
    if (text.IsEmpty()) GetPeer()->UnsetToolTip();
    else GetPeer()->SetToolTip(ToWx(text));
}

void TreeCtrl::SetCursor(Cursor cursor)
{
    m_cursor = cursor;
    if (GetPeer()) GetPeer()->SetCursor(cursor == Cursor::Hand ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

std::vector<PaintOp> TreeCtrl::PaintItem(HTREEITEM item)
{
    Rect text;
    if (!GetItemRect(item, text, true)) return {};
    RecordingPainter painter(text, 0xFFFFFF, 0x000000, [this](const CString& t) { return TextWidth(t); });
    OnItemPostPaint(item, painter);
    return painter.GetOps();
}

int TreeCtrl::GetVisibleCount() const { return m_itemHeight > 0 ? m_client.cy / m_itemHeight : 0; }

int TreeCtrl::Depth(HTREEITEM item) const
{
    int d = 0;
    for (TreeItem* p = item->parent; p && p != m_root.get(); p = p->parent) ++d;
    return d;
}

int TreeCtrl::TextWidth(const CString& text) const { return PlainTextWidth(text); }

bool TreeCtrl::GetItemRect(HTREEITEM item, Rect& rect, bool textOnly) const
{
    if (!IsValid(item) || !IsShown(item)) return false;
    if (GetPeer() && item->peerId.IsOk()) {
        wxRect r;
        if (!Peer(*this)->GetBoundingRect(item->peerId, r, textOnly)) return false;
        rect = Rect{r.x, r.y, r.x + r.width, r.y + r.height};
        return true;
    }
    int row = 0;
    HTREEITEM t = GetFirstVisibleItem();
    while (t && t != item) {
        t = GetNextVisibleItem(t);
        ++row;
    }
    if (!t) return false;
    int level = Depth(item) + ((m_style & TVS_LINESATROOT) ? 1 : 0);
    int x = level * m_indent;
    if (GetStateImageIndex(item) > 0) x += m_stateImages ? m_stateImages->GetImageSize().cx : kImageWidth;
    if (m_normalImages) x += m_normalImages->GetImageSize().cx;
    int top = row * m_itemHeight;
    if (textOnly) rect = Rect{x, top, x + TextWidth(item->text), top + m_itemHeight};
    else rect = Rect{0, top, m_client.cx, top + m_itemHeight};
    return true;
}

HTREEITEM TreeCtrl::HitTest(Point point, unsigned* flags) const
{
    unsigned f = TVHT_NOWHERE;
    HTREEITEM hit = nullptr;
    if (GetPeer()) {
        int wxFlags = 0;
        wxTreeItemId id = Peer(*this)->HitTest(wxPoint(point.x, point.y), wxFlags);
        hit = TreePeerAccess::FromPeer(const_cast<TreeCtrl&>(*this), id);
        f = 0;
        if (wxFlags & wxTREE_HITTEST_ONITEMSTATEICON) f |= TVHT_ONITEMSTATEICON;
        else if (wxFlags & wxTREE_HITTEST_ONITEMICON) f |= TVHT_ONITEMICON;
        else if (wxFlags & wxTREE_HITTEST_ONITEMLABEL) f |= TVHT_ONITEMLABEL;
        else if (wxFlags & wxTREE_HITTEST_ONITEMBUTTON) f |= TVHT_ONITEMBUTTON;
        else if (wxFlags & wxTREE_HITTEST_ONITEMINDENT) f |= TVHT_ONITEMINDENT;
        else if (wxFlags & wxTREE_HITTEST_ONITEMRIGHT) f |= TVHT_ONITEMRIGHT;
        if (!hit || f == 0) f = TVHT_NOWHERE;
        if (f == TVHT_NOWHERE) hit = nullptr;
        if (flags) *flags = f;
        return hit;
    }
    if (point.y >= 0 && point.x >= 0) {
        int row = point.y / m_itemHeight;
        HTREEITEM t = GetFirstVisibleItem();
        for (int i = 0; t && i < row; ++i) t = GetNextVisibleItem(t);
        if (t) {
            hit = t;
            int level = Depth(t) + ((m_style & TVS_LINESATROOT) ? 1 : 0);
            int x = level * m_indent;
            if (point.x < x) {
                bool onButton =
                    point.x >= x - m_indent && (m_style & TVS_HASBUTTONS) && !t->children.empty() && level > 0;
                f = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
            } else {
                int stateW =
                    GetStateImageIndex(t) > 0 ? (m_stateImages ? m_stateImages->GetImageSize().cx : kImageWidth) : 0;
                int iconW = m_normalImages ? m_normalImages->GetImageSize().cx : 0;
                int labelW = TextWidth(t->text);
                if (point.x < x + stateW) f = TVHT_ONITEMSTATEICON;
                else if (point.x < x + stateW + iconW) f = TVHT_ONITEMICON;
                else if (point.x < x + stateW + iconW + labelW) f = TVHT_ONITEMLABEL;
                else f = TVHT_ONITEMRIGHT;
            }
        }
    }
    if (flags) *flags = f;
    return hit;
}

void TreeCtrl::ClickStateIcon(HTREEITEM item)
{
    Rect text;
    if (!GetItemRect(item, text, true)) return;
    int stateW = m_stateImages ? m_stateImages->GetImageSize().cx : kImageWidth;
    int iconW = m_normalImages ? m_normalImages->GetImageSize().cx : 0;
    LButtonDown(Point{text.left - iconW - stateW + stateW / 2, (text.top + text.bottom) / 2});
}

void TreeCtrl::ClickLabel(HTREEITEM item)
{
    Rect text;
    if (!GetItemRect(item, text, true)) return;
    LButtonDown(Point{(text.left + text.right) / 2, (text.top + text.bottom) / 2});
}

void TreeCtrl::ToggleCheckBox(HTREEITEM item)
{
    // The platform's own check box: unchecked and checked alternate.
    int index = GetStateImageIndex(item);
    if (index == 0) return;
    SetStateImageIndex(item, index == 1 ? 2 : 1);
}

void TreeCtrl::DefaultLButtonDown(Point point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (!item) return;
    if (flags & TVHT_ONITEMBUTTON) {
        Expand(item, TVE_TOGGLE);
        return;
    }
    if (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT)) Select(item, TVGN_CARET);
    if (!OnClickNotify() && (m_style & TVS_CHECKBOXES) && (flags & TVHT_ONITEMSTATEICON)) ToggleCheckBox(item);
}

void TreeCtrl::DefaultKeyDown(unsigned key)
{
    if (key == VK_SPACE && (m_style & TVS_CHECKBOXES) && m_selected) ToggleCheckBox(m_selected);
}

void TreeCtrl::OnLButtonDown(unsigned, Point point) { DefaultLButtonDown(point); }

void TreeCtrl::OnRButtonDown(unsigned, Point point)
{
    unsigned flags = 0;
    if (HTREEITEM item = HitTest(point, &flags)) Select(item, TVGN_CARET);
}

void TreeCtrl::OnRButtonUp(unsigned, Point) {}

void TreeCtrl::OnMouseMove(unsigned, Point) {}

void TreeCtrl::OnKeyDown(unsigned key) { DefaultKeyDown(key); }

wxWindow* TreeCtrl::BuildPeer(wxWindow* parentPeer)
{
    long style = wxTR_HIDE_ROOT | wxTR_SINGLE;
    if (m_style & TVS_HASBUTTONS) style |= wxTR_HAS_BUTTONS;
    if (!(m_style & TVS_HASLINES)) style |= wxTR_NO_LINES;
    if (m_style & TVS_LINESATROOT) style |= wxTR_LINES_AT_ROOT;
    if (m_style & TVS_EDITLABELS) style |= wxTR_EDIT_LABELS;
    auto* w = new KitTreePeer(*this, parentPeer, style, wxSize(m_client.cx, m_client.cy));
    w->SetMinSize(wxDefaultSize);  // made at its size, laid out by a line from its contents
    KeepScrollBarsShown(w);
    w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent& e) {
        w->OnPaint(e);
        wxPaintDC dc(w);
        TreePeerAccess::PostPaint(*this, dc);
        // Items that came or opened after the tree's dialog was fitted: the dialog grows to them.
        if (dynamic_cast<Dialog*>(Window::FromPeer(wxGetTopLevelParent(w)))) {
            w->InvalidateBestSize();
            if (w->GetBestSize().x > w->GetSize().x + 1) ContentsGrewPast(w);
        }
    });
    w->SetFont(KitFont());
    w->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        if (GetPeer()) GetPeer()->SetFocus();
        OnLButtonDown(0, Point{e.GetX(), e.GetY()});
    });
    w->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDown(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnRButtonDown(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { OnRButtonUp(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        e.Skip();
        MouseMove(Point{e.GetX(), e.GetY()});
        if (m_cursor == Cursor::Arrow && GetPeer()) GetPeer()->SetCursor(wxNullCursor);
    });
    w->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_SPACE) OnKeyDown(VK_SPACE);
        else e.Skip();
    });
    // A tree going away can lose the focus while its window comes off its parent (a tab page removed):
    // by then its own parts are gone, so the loss is the toolkit's alone.
    w->Bind(wxEVT_KILL_FOCUS, [this, alive = hooks::AliveToken(*this)](wxFocusEvent& e) {
        const auto self = alive.lock();
        if (!self || !*self) {
            e.Skip();
            return;
        }
        e.Skip(!m_keepsFocusedLook);
        OnKillFocus();
    });
    w->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
        TreeItem* item = TreePeerAccess::FromPeer(*this, e.GetItem());
        if (!item) {
            e.Veto();
            return;
        }
        m_editing = item;
        m_editText = GetItemText(item);
    });
    w->Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& e) {
        TreeItem* item = TreePeerAccess::FromPeer(*this, e.GetItem());
        if (!item || item != m_editing) return;
        if (!e.IsEditCancelled()) m_editText = FromWx(e.GetLabel());
        // The peer keeps its label unless the answer takes the text (SetItemText shows it).
        e.Veto();
        const bool take = OnEndLabelEdit(item, m_editText, e.IsEditCancelled());
        m_editing = nullptr;
        if (take && !e.IsEditCancelled() && IsValid(item)) SetItemText(item, m_editText);
    });
    w->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
        TreeItem* item = TreePeerAccess::FromPeer(*this, e.GetItem());
        if (item && item != m_selected) {
            m_selected = item;
            OnSelChanged();
        }
    });
    // Queued, so the hook sees the new size or scroll position; the queue goes with the peer.
    const auto sizedOrScrolled = [this, w](wxEvent& e) {
        e.Skip();
        w->CallAfter([this] { OnSizeOrScroll(); });
    };
    w->Bind(wxEVT_SIZE, sizedOrScrolled);
    for (const auto& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        w->Bind(type, sizedOrScrolled);
    w->Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& e) {
        if (TreeItem* item = TreePeerAccess::FromPeer(*this, e.GetItem())) item->state |= TVIS_EXPANDED;
    });
    w->Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& e) {
        if (TreeItem* item = TreePeerAccess::FromPeer(*this, e.GetItem())) item->state &= ~TVIS_EXPANDED;
    });
    return w;
}

void TreeCtrl::SyncPeer()
{
    wxTreeCtrl* w = Peer(*this);
    if (m_normalImages) w->AssignImageList(ToWxImageList(*m_normalImages));
    if (m_stateImages) {
        w->AssignStateImageList(ToWxImageList(*m_stateImages));
    } else if (m_style & TVS_CHECKBOXES) {
        // The kit's own boxes: none, unchecked, checked.
        static ImageList boxes = [] {
            ImageList list(Size{16, 16});
            list.Load(ResourceDir() + L"tree-checkboxes.png");
            return list;
        }();
        if (!w->GetStateImageList()) w->AssignStateImageList(ToWxImageList(boxes));
    }
    // The image lists set the control's row height anew; a height given to the tree stands.
    if (m_itemHeightSet) static_cast<KitTreePeer*>(w)->SetLineHeight(m_itemHeight);
    if (!w->GetRootItem().IsOk()) {
        for (auto& c : m_root->children) TreePeerAccess::Insert(*this, c.get());
        std::function<void(TreeItem*)> expand = [&](TreeItem* t) {
            for (auto& c : t->children) {
                if ((c->state & TVIS_EXPANDED) && c->peerId.IsOk() && !c->children.empty()) w->Expand(c->peerId);
                expand(c.get());
            }
        };
        expand(m_root.get());
        if (m_selected && m_selected->peerId.IsOk()) w->SelectItem(m_selected->peerId);
    }
}

void TreeCtrl::KeyDown(unsigned key)
{
    if (m_editing && (key == VK_RETURN || key == VK_ESCAPE)) {
        EndEditLabelNow(key == VK_ESCAPE);
        return;
    }
    OnKeyDown(key);
}

bool TreeCtrl::EditLabel(HTREEITEM item)
{
    if (!IsValid(item)) return false;
    if (m_editing) EndEditLabelNow(false);
    m_editing = item;
    m_editText = GetItemText(item);
    if (auto* w = dynamic_cast<wxTreeCtrl*>(GetPeer()); w && item->peerId.IsOk()) {
        w->EnsureVisible(item->peerId);
        w->EditLabel(item->peerId);
    }
    return true;
}

void TreeCtrl::EndEditLabelNow(bool cancel)
{
    HTREEITEM item = m_editing;
    if (!item) return;
    if (auto* w = dynamic_cast<wxTreeCtrl*>(GetPeer()); w && w->GetEditControl()) {
        // The peer's end-of-edit event does the rest.
        w->EndEditLabel(item->peerId, cancel);
        if (!m_editing) return;
    }
    const bool take = OnEndLabelEdit(item, m_editText, cancel);
    m_editing = nullptr;
    if (take && !cancel && IsValid(item)) SetItemText(item, m_editText);
}

}  // namespace uikit
