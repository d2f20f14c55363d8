#pragma once

#include <memory>
#include <vector>

#include "Reservoir/TreeNodes.h"
#include "SvcZJ/ZJServices.h"
#include "os/CString.h"
#include "os/Export.h"

struct ProjectRecord;

// Every tree the client shows, each a composite of node components whose nodes the data layer keeps
// until ClearTrees. An empty pointer means no tree.
namespace TavrelQX_Tree {

using NodeTree = std::shared_ptr<INodeComponent>;

class KVX_API IProjTreeData {
public:
    virtual ~IProjTreeData() = default;
    // The organisation tree below the company: mode 1 with the cost projects below the departments,
    // mode 2 with the project-structure items and unit models; a nonzero limit stops the expansion
    // at nodes of that kind or above. Any other mode gives no tree.
    virtual NodeTree GetOrgTree(int nMode, int nLimit) = 0;
    // Mode 2: the department's node with its items fetched again; no tree for another mode, a
    // department the organisation tree has not shown, or a failed fetch.
    virtual NodeTree GetOrgTreeById(int nMode, int nDeptId) = 0;
    // A structure tree of a unit project: kinds 3, 4 civil works, 5 to 8 installation, 9, 10 rebar.
    virtual NodeTree GetStructTree(int nKind, int nProxyId) = 0;
    // Forgets every cached tree; the organisation data and the items stay loaded.
    virtual void ClearTrees() = 0;
    // The analysis kind the analysis-object selection stored (ILensData::SetTreeFilter).
    virtual int GetTreeFilter() = 0;
    // The model trees of a cost unit project, fetched once per key; false when the fetch failed.
    virtual bool GetUnitProjModelTreeGJ(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list) = 0;
    virtual bool GetUnitProjModelTreeTJ(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list) = 0;
    virtual bool GetUnitProjModelTreeAZFloor(const CString& strUnitProjKey, std::vector<CString>& list) = 0;
    virtual bool GetUnitProjModelTreeAZProf(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list) = 0;
    virtual bool GetUnitProjModelTreeAZSys(const CString& strUnitProjKey, std::vector<ModelSysItem>& list) = 0;
    // One stored value (the project tree's active tab); nothing else reads it.
    virtual int GetTreeMode() = 0;
    virtual void SetTreeMode(int nMode) = 0;
    // The project cache's processed cost projects ("造价工程", "处理成功") of the department, in cache
    // order; the records stay the cache's.
    virtual void GetUnitProjsByOrg(int nDeptId, std::vector<ProjectRecord*>& list) = 0;
    // The department's node with the items that have proxy projects and those projects as leaves.
    virtual NodeTree GetDeptProxyProjects(int nDeptId) = 0;
};

}  // namespace TavrelQX_Tree

KVX_API TavrelQX_Tree::IProjTreeData* GetProjTreeDataObj();
