/*
 * Builds a tree of components over cloned user nodes. A tree starts at GetITreeRoot and grows
 * through AddChildNode, which wraps a node and passes it to AddChild, where the sibling keys are
 * checked. An iterator walks one level of children, so a full walk asks each component for its
 * own. Sorting is a separate step that the caller asks for after adding.
 */
#include "Utilities/KVXTree.h"

#include <algorithm>
#include <vector>

#include "CommonKit/SortAssist.h"

namespace KVXTree {
namespace {

using ComponentPtr = boost::shared_ptr<ITreeNodeComponent>;

class CTreeNodeIterator : public ITreeNodeIterator {
public:
    explicit CTreeNodeIterator(std::vector<ComponentPtr> children) : m_children(std::move(children)) {}
    bool HasNext() override { return m_pos < m_children.size(); }
    // Call only after HasNext returned true; the index is not checked here.
    ComponentPtr Next() override { return m_children[m_pos++]; }

private:
    std::vector<ComponentPtr> m_children;
    std::size_t m_pos = 0;
};

class CTreeNodeComponent : public ITreeNodeComponent {
public:
    // The tree keeps what Clone returns, not the caller's node; a null node stays null.
    explicit CTreeNodeComponent(const boost::shared_ptr<CKVXTreeBaseNode>& node) : m_node(node ? node->Clone() : node)
    {}

    boost::shared_ptr<CKVXTreeBaseNode> GetNode() override { return m_node; }

    ComponentPtr AddChildNode(boost::shared_ptr<CKVXTreeBaseNode> node) override
    {
        ComponentPtr child(new CTreeNodeComponent(node));
        // AddChild reports no result: a child refused for its key is still returned, but is not in
        // the tree.
        AddChild(child);
        return child;
    }

    void AddChild(ComponentPtr child) override
    {
        if (!child) return;
        auto node = child->GetNode();
        CString key = node ? node->m_strKey : CString();
        if (!key.IsEmpty()) {
            for (const auto& c : m_children) {
                auto other = c->GetNode();
                if (other && other->m_strKey == key) return;
            }
        }
        m_children.push_back(child);
    }

    boost::shared_ptr<ITreeNodeIterator> CreateIterator() override
    {
        // The iterator gets its own copy of the list, so adding or sorting during a walk does not
        // disturb it; the components themselves are shared.
        return boost::shared_ptr<ITreeNodeIterator>(new CTreeNodeIterator(m_children));
    }

    void SortChildren() override
    {
        std::sort(m_children.begin(), m_children.end(), [](const ComponentPtr& a, const ComponentPtr& b) {
            auto na = a->GetNode(), nb = b->GetNode();
            // Names count only when the orders are equal. Children equal in both may end in either
            // order, as std::sort is not stable.
            if (na->m_nOrder != nb->m_nOrder) return na->m_nOrder < nb->m_nOrder;
            return GetSortAssist()->CompareNatural(na->m_strName, nb->m_strName) < 0;
        });
        for (auto& c : m_children) c->SortChildren();
    }

private:
    boost::shared_ptr<CKVXTreeBaseNode> m_node;
    std::vector<ComponentPtr> m_children;
};

}  // namespace
}  // namespace KVXTree

boost::shared_ptr<KVXTree::ITreeNodeComponent> GetITreeRoot(const boost::shared_ptr<KVXTree::CKVXTreeBaseNode>& node)
{
    return boost::shared_ptr<KVXTree::ITreeNodeComponent>(new KVXTree::CTreeNodeComponent(node));
}
