/*
 * Builds a check tree of the model's floors, component types and components, and turns its checks
 * into segment visibility in the scene. CreateTree must come before Initial, which refills the
 * control from the view's model and ties each item to a node held in m_nodes. A check changed by
 * mouse or key goes from the control to OnCheck, which copies it to the items below and then calls
 * HideNode to carry it into the scene through the view's kit.
 */
#include "QVIMViewer/ShowTree.h"

#include "QVIMViewer/GraphicView.h"
#include "os/TextCodec.h"

namespace QVIMViewer {
namespace Operation {

namespace {

// Edges and markers are off here too, so showing a component again does not bring them up.
constexpr const char* kShown = "faces = on, lines = on, edges = off, text = on, markers = off";
constexpr const char* kHidden = "faces = off, lines = off, edges = off, text = off, markers = off";
constexpr int kTreeId = 0x7d20;

}  // namespace

// Holds its children as plain pointers; m_nodes owns the nodes of every level, so these stay valid
// until the next fill clears that list.
class CUIShowTree::Node : public Model::IHoopsModelTree {
public:
    Node(long key, std::wstring name) : m_key(key), m_name(std::move(name)) {}
    std::vector<IHoopsModelTree*> GetChildren() const override { return m_children; }
    long GetSegmentKey() const override { return m_key; }
    std::wstring GetName() const override { return m_name; }
    std::vector<IHoopsModelTree*> m_children;

private:
    long m_key;
    std::wstring m_name;
};

// The tree control: reports a check the user changed (state icon click, space key).
class CUIShowTree::Tree : public uikit::TreeCtrl {
public:
    explicit Tree(CUIShowTree* owner)
        : uikit::TreeCtrl(kTreeId,
                          uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT | uikit::TVS_CHECKBOXES),
          m_owner(owner)
    {}

protected:
    void OnLButtonDown(unsigned, uikit::Point point) override
    {
        const uikit::HTREEITEM item = HitTest(point);
        // The check is compared before and after the default handling, so a click that only
        // selects or expands an item reports nothing.
        const bool before = item && GetCheck(item);
        DefaultLButtonDown(point);
        if (item && GetCheck(item) != before) m_owner->OnCheck(item);
    }
    void OnKeyDown(unsigned key) override
    {
        const uikit::HTREEITEM item = GetSelectedItem();
        const bool before = item && GetCheck(item);
        DefaultKeyDown(key);
        if (item && GetCheck(item) != before) m_owner->OnCheck(item);
    }

private:
    CUIShowTree* m_owner;
};

CUIShowTree::CUIShowTree(View::HBaseView* view) : m_view(view) {}

CUIShowTree::~CUIShowTree() = default;

bool CUIShowTree::CreateTree(uikit::Window* parent)
{
    if (!parent) return false;
    if (!m_tree) m_tree = std::make_unique<Tree>(this);
    m_tree->Create(parent);
    return true;
}

uikit::TreeCtrl* CUIShowTree::GetTreeCtrl() const { return m_tree.get(); }

Model::IHoopsModelTree* CUIShowTree::GetNode(uikit::HTREEITEM item) const
{
    return m_tree && item ? reinterpret_cast<Model::IHoopsModelTree*>(m_tree->GetItemData(item)) : nullptr;
}

bool CUIShowTree::Initial()
{
    if (!m_tree || !m_view) return false;
    // Items go before nodes, since their data points at the nodes. A missing model root after this
    // leaves the tree empty.
    m_tree->DeleteAllItems();
    m_nodes.clear();
    const scene::Scene& model = m_view->GetModel();
    const scene::Key root = model.Find("/include library/model");
    if (!root) return false;
    // floors, then component types, then components
    auto add = [this, &model](scene::Key key, Node* parentNode, uikit::HTREEITEM parentItem, auto& self,
                              int level) -> void {
        const scene::Segment& seg = *model.Get(key);
        auto node = std::make_unique<Node>(key, os::text::FromUtf8(seg.name));
        const uikit::HTREEITEM item = m_tree->InsertItem(node->GetName(), parentItem ? parentItem : uikit::TVI_ROOT);
        // Cast to the interface first, because GetNode turns the number back into exactly that
        // pointer type.
        m_tree->SetItemData(item, reinterpret_cast<uintptr_t>(static_cast<Model::IHoopsModelTree*>(node.get())));
        m_tree->SetCheck(item, true);
        if (parentNode) parentNode->m_children.push_back(node.get());
        Node* raw = node.get();
        m_nodes.push_back(std::move(node));
        // Levels 0, 1 and 2 are floor, type and component; segments below a component get no item.
        if (level < 2)
            for (scene::Key c : seg.children) self(c, raw, item, self, level + 1);
    };
    for (scene::Key floor : model.Get(root)->children) add(floor, nullptr, nullptr, add, 0);
    return true;
}

uikit::HTREEITEM CUIShowTree::FindItem(const std::wstring& path) const
{
    if (!m_tree) return nullptr;
    // For 0/墙 the top items are searched for 0, pos becomes 2, and that item's children are
    // searched for 墙. A part that is not found gives null.
    uikit::HTREEITEM item = m_tree->GetRootItem();
    size_t pos = 0;
    while (item) {
        const size_t end = path.find(L'/', pos);
        const std::wstring part = path.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
        while (item && m_tree->GetItemText(item) != part) item = m_tree->GetNextSiblingItem(item);
        if (!item || end == std::wstring::npos) return item;
        item = m_tree->GetChildItem(item);
        pos = end + 1;
    }
    return nullptr;
}

void CUIShowTree::OnCheck(uikit::HTREEITEM item)
{
    const bool checked = m_tree->GetCheck(item);
    // The node's items below follow its check, as the node's segments follow its visibility.
    std::vector<uikit::HTREEITEM> todo{m_tree->GetChildItem(item)};
    // Each entry is the first item of a sibling run; the null from an item without children ends
    // the inner loop at once.
    while (!todo.empty()) {
        uikit::HTREEITEM i = todo.back();
        todo.pop_back();
        for (; i; i = m_tree->GetNextSiblingItem(i)) {
            m_tree->SetCheck(i, checked);
            todo.push_back(m_tree->GetChildItem(i));
        }
    }
    HideNode(GetNode(item), !checked);
}

void CUIShowTree::HideNode(Model::IHoopsModelTree* node, bool hide)
{
    if (!node || !m_view) return;
    const std::vector<Model::IHoopsModelTree*> children = node->GetChildren();
    // Visibility is set on leaves only: a node with children passes the call on through the
    // virtual method and leaves its own segment alone.
    if (!children.empty()) {
        for (Model::IHoopsModelTree* c : children) HideNode(c, hide);
        return;
    }
    const long key = node->GetSegmentKey();
    if (!key) return;
    scene::Kit& kit = m_view->GetKit();
    if (!kit.OpenSegmentByKey(scene::Key(key))) return;
    kit.SetVisibility(hide ? kHidden : kShown);
    kit.CloseSegment();
}

}  // namespace Operation
}  // namespace QVIMViewer
