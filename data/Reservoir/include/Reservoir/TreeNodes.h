#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The nodes of every tree the data layer builds (organisation, structure and model trees) and the
// composite that holds them. Modules read the nodes by layout and find their type by a dynamic
// cast, so field order and widths are fixed. A component never owns its node: nodes live in the
// builders' caches until the tree data is cleared.
namespace TavrelQX_Tree {

class KVX_API BaseNode {
public:
    virtual ~BaseNode() = default;

    int32_t nState = 1;    // set at construction; not used by the data layer
    uint8_t bFlag1 = 0;    // not used by the data layer
    uint8_t bFlag2 = 0;    // not used by the data layer
    int32_t nType = 0;     // the node kind
    CString strName;       // text shown
    CString strKey;        // unique within one tree; children point to it
    CString strParentKey;  // the parent's key (the root's own key on structure-tree roots)
    uint32_t nFlags = 0;   // per kind; on departments and unit models kFlagHasPlan, on models kFlagHasCockpit

    static constexpr uint32_t kFlagHasPlan = 1;
    static constexpr uint32_t kFlagHasCockpit = 2;
};

// Structure-tree nodes of the installation, rebar and civil-works models: the selection code is the
// proxy project id, "&" and the record's code; empty on nodes that only group others.
class KVX_API AZTreeNode : public BaseNode {
public:
    CString strCode;
};
class KVX_API GJTreeNode : public BaseNode {
public:
    CString strCode;
};
class KVX_API TJTreeNode : public BaseNode {
public:
    CString strCode;
};

// An organisation-tree node: the record's id, a second identifier and a text carried down the tree,
// each per kind.
class KVX_API NodeInfo : public BaseNode {
public:
    CString strId;
    CString strOwner;
    CString strExtra;
};

class INodeIterator;

class KVX_API INodeComponent {
public:
    virtual ~INodeComponent() = default;
    virtual BaseNode* GetNode() = 0;
    virtual void AddChild(const std::shared_ptr<INodeComponent>& child) = 0;
    // Over a snapshot of the children as they are now.
    virtual std::shared_ptr<INodeIterator> CreateIterator() = 0;
};

class KVX_API INodeIterator {
public:
    virtual ~INodeIterator() = default;
    virtual bool HasNext() = 0;
    // Only while HasNext is true.
    virtual std::shared_ptr<INodeComponent> Next() = 0;
};

class KVX_API CNodeComponent : public INodeComponent {
public:
    explicit CNodeComponent(BaseNode* pNode) : m_pNode(pNode) {}
    BaseNode* GetNode() override { return m_pNode; }
    void AddChild(const std::shared_ptr<INodeComponent>& child) override;
    std::shared_ptr<INodeIterator> CreateIterator() override;

private:
    BaseNode* m_pNode;
    std::vector<std::shared_ptr<INodeComponent>> m_children;
};

class KVX_API CNodeIterator : public INodeIterator {
public:
    explicit CNodeIterator(std::vector<std::shared_ptr<INodeComponent>> children) : m_children(std::move(children)) {}
    bool HasNext() override { return m_nPos < m_children.size(); }
    std::shared_ptr<INodeComponent> Next() override { return m_children[m_nPos++]; }

private:
    std::vector<std::shared_ptr<INodeComponent>> m_children;
    size_t m_nPos = 0;
};

}  // namespace TavrelQX_Tree
