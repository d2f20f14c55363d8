#pragma once

#include <boost/shared_ptr.hpp>

#include "os/CString.h"
#include "os/Export.h"

// A generic tree of components: each wraps a user's node, keeps its children in order, refuses a
// second child with the same key, and sorts its subtree by order number, then by name.
namespace KVXTree {

class KVX_API CKVXTreeBaseNode {
public:
    virtual boost::shared_ptr<CKVXTreeBaseNode> Clone() = 0;
    virtual ~CKVXTreeBaseNode() = default;

    CString m_strName;  // sort name
    CString m_strKey;   // unique among siblings (empty: no check)
    int m_nReserved = 0;
    int m_nOrder = 0;  // primary sort key, smaller first
};

class ITreeNodeIterator;

class KVX_API ITreeNodeComponent {
public:
    virtual ~ITreeNodeComponent() = default;
    virtual boost::shared_ptr<CKVXTreeBaseNode> GetNode() = 0;
    virtual boost::shared_ptr<ITreeNodeComponent> AddChildNode(boost::shared_ptr<CKVXTreeBaseNode> node) = 0;
    virtual void AddChild(boost::shared_ptr<ITreeNodeComponent> child) = 0;
    virtual boost::shared_ptr<ITreeNodeIterator> CreateIterator() = 0;
    virtual void SortChildren() = 0;
};

class KVX_API ITreeNodeIterator {
public:
    virtual ~ITreeNodeIterator() = default;
    virtual bool HasNext() = 0;
    virtual boost::shared_ptr<ITreeNodeComponent> Next() = 0;
};

}  // namespace KVXTree

// The first component of a tree, over a clone of `node`.
KVX_API boost::shared_ptr<KVXTree::ITreeNodeComponent> GetITreeRoot(
    const boost::shared_ptr<KVXTree::CKVXTreeBaseNode>& node);
