#pragma once

#include <memory>

#include "AZStructTreeData.h"
#include "GJStructTreeData.h"
#include "OrgTreeData.h"
#include "Reservoir/IProjTreeData.h"
#include "TJStructTreeData.h"
#include "ZJStructTreeData.h"

// The process-wide source of every tree: the organisation trees of this object and the structure
// and model trees of the discipline builders.
class CProjTreeInfoMng : public TavrelQX_Tree::IProjTreeData {
public:
    CProjTreeInfoMng();
    ~CProjTreeInfoMng() override;

    TavrelQX_Tree::NodeTree GetOrgTree(int nMode, int nLimit) override { return m_org->GetOrgTree(nMode, nLimit); }
    TavrelQX_Tree::NodeTree GetOrgTreeById(int nMode, int nDeptId) override
    {
        return m_org->GetOrgTreeById(nMode, nDeptId);
    }
    TavrelQX_Tree::NodeTree GetStructTree(int nKind, int nProxyId) override;
    void ClearTrees() override;
    int GetTreeFilter() override;
    bool GetUnitProjModelTreeGJ(const CString& strKey, std::vector<ModelLevelItem>& list) override
    {
        return m_zj->GetUnitProjModelTreeGJ(strKey, list);
    }
    bool GetUnitProjModelTreeTJ(const CString& strKey, std::vector<ModelLevelItem>& list) override
    {
        return m_zj->GetUnitProjModelTreeTJ(strKey, list);
    }
    bool GetUnitProjModelTreeAZFloor(const CString& strKey, std::vector<CString>& list) override
    {
        return m_zj->GetUnitProjModelTreeAZFloor(strKey, list);
    }
    bool GetUnitProjModelTreeAZProf(const CString& strKey, std::vector<ModelLevelItem>& list) override
    {
        return m_zj->GetUnitProjModelTreeAZProf(strKey, list);
    }
    bool GetUnitProjModelTreeAZSys(const CString& strKey, std::vector<ModelSysItem>& list) override
    {
        return m_zj->GetUnitProjModelTreeAZSys(strKey, list);
    }
    int GetTreeMode() override { return m_nTreeMode; }
    void SetTreeMode(int nMode) override { m_nTreeMode = nMode; }
    void GetUnitProjsByOrg(int nDeptId, std::vector<ProjectRecord*>& list) override;
    TavrelQX_Tree::NodeTree GetDeptProxyProjects(int nDeptId) override { return m_org->GetDeptProxyProjects(nDeptId); }

    // For the project manager: copies of the model reference records the organisation trees keep.
    bool FindUnitModelRef(int nModelId, UnitModelRefRecord& record) const
    {
        return m_org->FindUnitModelRef(nModelId, record);
    }
    bool FindZjModelRef(const CString& strNodeId, ZjModelRefRecord& record) const
    {
        return m_org->FindZjModelRef(strNodeId, record);
    }
    // Drops the unit project's model nodes and every structure tree kept for it.
    void ForgetUnitProject(int nProxyId);

private:
    std::shared_ptr<COrgDeptTreeData> m_org;
    std::shared_ptr<CTJStructTreeData> m_tj;
    std::shared_ptr<CAZStructTreeData> m_az;
    std::shared_ptr<CGJStructTreeData> m_gj;
    std::shared_ptr<CZJStructTreeData> m_zj;
    int m_nTreeMode = 0;
};

// The instance of the data-object registry.
CProjTreeInfoMng* GetProjTreeInfoMng();
