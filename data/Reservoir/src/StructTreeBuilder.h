#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "Reservoir/TreeNodes.h"

// What the civil-works, installation and rebar structure-tree builders share. Per tree kind each
// keeps, by proxy project id, the root node and the sorted node list of that unit project, and
// assembles the composite from them. The nodes belong to the builder until they are cleared.
//
// A tree kind the builder does not know gives no tree; so does a unit project whose records could
// not be fetched, and nothing is kept for it, so the next call asks again. Records that were
// fetched but hold nothing give the root alone.
class KVX_API CStructTreeBuilder {
public:
    virtual ~CStructTreeBuilder() = default;
    CStructTreeBuilder() = default;
    CStructTreeBuilder(const CStructTreeBuilder&) = delete;
    CStructTreeBuilder& operator=(const CStructTreeBuilder&) = delete;

    std::shared_ptr<TavrelQX_Tree::INodeComponent> GetStructTree(int nKind, int nProxyId);
    // Every tree, list and record of every unit project.
    virtual void Clear();
    // The trees, lists and records of one unit project.
    virtual void Forget(int nProxyId);

protected:
    using NodePtr = std::unique_ptr<TavrelQX_Tree::BaseNode>;
    using NodeList = std::vector<NodePtr>;

    // The root and the levels of one tree kind. `chain` lists the node kinds level by level below
    // the root; an empty chain lets every node take the list nodes that name it as their parent.
    struct TreeShape {
        int nRootKind;
        const wchar_t* szRootName;
        std::vector<int> chain;
    };

    // Collects a tree's nodes. Keys are the root's key, then each level text after "$"; a node
    // whose kind and key are already in the list is not added again.
    class CNodeCollector {
    public:
        CNodeCollector(int nProxyId, const CStructTreeBuilder& builder, NodeList& list)
            : m_nProxyId(nProxyId), m_builder(builder), m_list(list)
        {}
        // The root's key: the proxy project id in decimal.
        CString RootKey() const;
        // The selection code: the proxy project id, then each part after "&".
        CString Code(std::initializer_list<CString> parts) const;
        // Adds the node below parentKey with key parentKey "$" level and returns that key.
        CString Add(int nKind, const CString& parentKey, const CString& level, const CString& name,
                    const CString& code = CString());
        // The same with a key of its own making.
        CString AddWithKey(int nKind, const CString& parentKey, const CString& key, const CString& name,
                           const CString& code = CString());

    private:
        int m_nProxyId;
        const CStructTreeBuilder& m_builder;
        NodeList& m_list;
    };

    // The shape of a tree kind; null for a kind this builder does not build.
    virtual const TreeShape* Shape(int nKind) const = 0;
    // A new, empty node of this builder's node type.
    virtual NodePtr NewNode() const = 0;
    // Fills the node list of a tree kind from the unit project's records; false when the records
    // could not be fetched.
    virtual bool Collect(int nKind, int nProxyId, CNodeCollector& nodes) = 0;
    // Puts a freshly built list in the tree kind's order.
    virtual void Sort(int nKind, NodeList& list) = 0;
    // The records this builder keeps per unit project.
    virtual void ForgetRecords(int nProxyId) = 0;
    virtual void ClearRecords() = 0;

    static void SetCode(TavrelQX_Tree::BaseNode& node, const CString& code);

    // The orders the trees share. Each is a stable sort of the whole list.
    // By name, ordinal, with "未分区" after every other name.
    static void SortByNameUnzonedLast(NodeList& list);
    // By name, ordinal.
    static void SortByName(NodeList& list);
    // By kind, then within a kind by the key that keyOf gives (smaller first), then, where
    // tieByName(kind) holds, by name.
    template <class KeyOf, class TieByName>
    static void SortByKindAndKey(NodeList& list, KeyOf keyOf, TieByName tieByName)
    {
        std::stable_sort(list.begin(), list.end(), [&](const NodePtr& a, const NodePtr& b) {
            if (a->nType != b->nType) return a->nType < b->nType;
            const int ka = keyOf(*a), kb = keyOf(*b);
            if (ka != kb) return ka < kb;
            return tieByName(a->nType) && os::text::CompareUtf16(a->strName, b->strName) < 0;
        });
    }
    // The floor order key of a floor node's name: the name without its trailing "层".
    static int FloorKey(const CString& name);

private:
    struct KindCache {
        std::map<int, NodePtr> roots;
        std::map<int, NodeList> lists;
    };

    TavrelQX_Tree::BaseNode* Root(int nKind, int nProxyId, const TreeShape& shape);
    static std::shared_ptr<TavrelQX_Tree::INodeComponent> Assemble(TavrelQX_Tree::BaseNode* root, const NodeList& list,
                                                                   const TreeShape& shape);

    std::map<int, KindCache> m_kinds;
};
