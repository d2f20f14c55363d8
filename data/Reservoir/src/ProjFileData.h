/*
 * Declares two stateless classes over the shared project cache, one mainly for reading project
 * data and one for passing on local changes. Record pointers handed out belong to the cache and
 * must not be deleted by the caller.
 */
#pragma once

#include "Reservoir/ILocalStoreData.h"
#include "Reservoir/IProjFileData.h"

// No state: forwards to the project cache, the organisation data, the project-structure items or one
// service.
class CProjFileData : public IProjFileData {
public:
    bool GetCostProjects(std::vector<ProjectRecord*>& projects) override;
    bool GetNonCostProjects(std::vector<ProjectRecord*>& projects) override;
    void GetModelKindName(CString& strName, int nProxyId) override;
    bool GetHistoryProject(int nProxyId, std::vector<ProjectRecord*>& projects, uint8_t bRefresh) override;
    void GetDeptNameText(std::wstring& strName, int nDeptId) override;
    bool IsInOperation(int nProjId) override;
    void CollectUnitModelIds(int nDeptId, int nItemId, std::vector<int>& proxyIds) override;
    bool GetExtractStatus(const std::vector<ExtractStatusItem>& request,
                          std::vector<ExtractStatusItem>& answer) override;
};

// Each call can change the project cache; 1 means done, and 0 means refused or not found.
class CLocalStoreData : public TavrelKVX_DATA::ILocalStoreData {
public:
    int RemoveLocalProjects(const std::vector<int>& projIds, bool bKeepTrees) override;
    int UpdateProject(ProjectRecord* pRecord) override;
    int VersionProcessed(int nProxyId, const CString& strMd5) override;
};
