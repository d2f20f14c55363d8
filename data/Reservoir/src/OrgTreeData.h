#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Reservoir/IProjTreeData.h"
#include "Reservoir/ProjectRecords.h"

// The organisation trees: the company, its organisations and the user's departments, below each
// department either its cost projects' structure (cost mode) or its project-structure items and
// unit models (project-structure mode). Nodes are built once and kept; every call wraps them in
// new components.
using NodeList = std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>>;

// The cost projects of a department: its processed "造价工程" versions in the project cache.
std::vector<ProjectRecord*> CostProjectsOf(int nDeptId);

// Node lists that left a cache while a tree handed out may still show them: kept until the trees
// are cleared, so that such a tree never points at freed nodes.
class CRetiredNodes {
public:
    void Retire(NodeList& list);
    void Clear() { m_lists.clear(); }

private:
    std::vector<NodeList> m_lists;
};

// Cost mode: per processed cost project of a department its structure entries (kinds 10, 16, 17,
// 18) with the model types of each model entry (kind 43), built whole whatever the kind limit.
class CZJOrgTreeData {
public:
    void Expand(TavrelQX_Tree::INodeComponent& dept, int nDeptId);
    bool FindModelRef(const CString& strNodeId, ZjModelRefRecord& record) const;
    void Clear();

private:
    // Null when the structure could not be fetched (asked again next time).
    const NodeList* NodesOf(const ProjectRecord& project);
    void AddModelTypes(const TavrelQX_Tree::NodeInfo& entry, NodeList& nodes);

    std::map<int, NodeList> m_nodes;
    std::map<CString, ZjModelRefRecord> m_refs;
};

// Project-structure mode: items below departments and items, unit models below units.
class CSLOrgTreeData {
public:
    explicit CSLOrgTreeData(CRetiredNodes& retired) : m_retired(retired) {}

    // Expands a department or item node (kinds 3, 5, 6, 7) of the department below nLimit; a refresh
    // builds every list on the way anew.
    void Expand(TavrelQX_Tree::INodeComponent& node, int nDeptId, int nLimit, bool bRefresh);
    // The item nodes below a department (kind 3) or item (kinds 5, 6), built on first use.
    const NodeList& ItemNodes(int nKind, int nId, int nDeptId, bool bRefresh);
    bool FindModelRef(int nModelId, UnitModelRefRecord& record) const;
    // Drops the unit project's model nodes from the unit lists.
    void ForgetUnitProject(int nProxyId);
    void Clear();

private:
    // The model nodes of a unit that the project cache knows as unit projects, in model order.
    const NodeList& ModelNodes(const TavrelQX_Tree::NodeInfo& unit, int nDeptId, bool bRefresh);
    NodeList& Slot(int nKind, int nId, bool bRefresh, bool& bBuild);

    CRetiredNodes& m_retired;
    std::map<int, std::map<int, NodeList>> m_children;  // node kind → node id → children
    std::vector<UnitModelRefRecord> m_refs;
};

// The department proxy projects (kind 8 below their items), fetched anew per call.
class CProxyProjTreeData {
public:
    CProxyProjTreeData(CSLOrgTreeData& sl, CRetiredNodes& retired) : m_sl(sl), m_retired(retired) {}
    // False when the fetch failed.
    bool Load(int nDeptId);
    void Expand(TavrelQX_Tree::INodeComponent& node, int nDeptId);

private:
    CSLOrgTreeData& m_sl;
    CRetiredNodes& m_retired;
    std::map<int, NodeList> m_byItem;
    std::map<int, bool> m_loaded;
};

class COrgDeptTreeData {
public:
    COrgDeptTreeData() : m_sl(m_retired), m_proxy(m_sl, m_retired) {}

    TavrelQX_Tree::NodeTree GetOrgTree(int nMode, int nLimit);
    TavrelQX_Tree::NodeTree GetOrgTreeById(int nMode, int nDeptId);
    TavrelQX_Tree::NodeTree GetDeptProxyProjects(int nDeptId);
    bool FindUnitModelRef(int nModelId, UnitModelRefRecord& record) const
    {
        return m_sl.FindModelRef(nModelId, record);
    }
    bool FindZjModelRef(const CString& strNodeId, ZjModelRefRecord& record) const
    {
        return m_zj.FindModelRef(strNodeId, record);
    }
    void ForgetUnitProject(int nProxyId) { m_sl.ForgetUnitProject(nProxyId); }
    void Clear();

private:
    void Expand(TavrelQX_Tree::INodeComponent& node, int nMode, int nLimit);
    // The organisations, then the departments, below an organisation.
    const NodeList& ChildrenOf(int nOrgId);
    // The department's node among the organisations shown so far.
    TavrelQX_Tree::NodeInfo* FindDept(int nDeptId) const;

    CRetiredNodes m_retired;
    CZJOrgTreeData m_zj;
    CSLOrgTreeData m_sl;
    CProxyProjTreeData m_proxy;
    std::unique_ptr<TavrelQX_Tree::NodeInfo> m_company;
    std::map<int, NodeList> m_children;
};
