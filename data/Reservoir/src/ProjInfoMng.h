#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Reservoir/ProjectRecords.h"
#include "SvcProject/ProjectRecords.h"
#include "SvcSLCommon/CommonServices.h"

// The processing state of a version the server has processed.
constexpr const wchar_t* kProcessedText = L"处理成功";

// The process-wide cache of the projects the signed-in user may see: every cached version, the
// versions by series, the history of a series, the project-attribute nick names, the projects the
// server is processing and those with a 3-D file record. The cache owns its records; lists handed
// out hold its own pointers, valid until the record leaves the cache (reload, removal, replacement,
// or a refreshed history of the same series).
class CProjInfoMng {
public:
    ~CProjInfoMng() { ClearCache(); }

    // The full reload after sign-in; each failure writes its line to "local.log".
    bool LoadProjects();
    // Pages through every project (pages of kPageSize), caches them and lists their ids ("Revit"
    // versions too, though they are not cached).
    bool FetchAllProjects(std::vector<int>& ids);
    // Empties the project list, the series, the nick names and every history.
    void ClearCache();
    // "Revit" versions are dropped.
    void AddProject(std::unique_ptr<ProjectRecord> record);
    // A version the local store uploaded or changed. 1, 0 for null.
    int UpdateProject(std::unique_ptr<ProjectRecord> record);
    // The cached version of the series with that digest, processed on the server: "处理成功" with the
    // processed flag, and its 3-D file record asked again. 1, 0 when it is not cached.
    int MarkProcessed(int nProxyId, const CString& strMd5);
    // Removes the versions on the server and from the cache, putting back for each series its newest
    // version that was not removed. 1, or 0 after the warning box.
    int RemoveProjects(const std::vector<int>& ids, bool bKeepTrees);

    ProjectRecord* FindById(int nProjId) const;
    ProjectRecord* FindBySerial(int nProxyId) const;
    ProjectRecord* FindProcessedUnitProj(int nProxyId) const;
    // The versions of a series as the server reports them, fetched once unless bRefresh is set.
    bool GetHistory(int nProxyId, std::vector<ProjectRecord*>& out, bool bRefresh);
    // Appends the nick-name list, fetching it the first time after a clear.
    bool GetAttrNickNames(std::vector<AttrNickNameRecord*>& out);
    void GetCostProjects(std::vector<ProjectRecord*>& out) const;
    void GetNonCostProjects(std::vector<ProjectRecord*>& out) const;
    // The processed versions of the department that are not cost projects.
    void GetProcessedProjectsOfDept(int nDeptId, std::vector<ProjectRecord*>& out) const;
    bool IsInOperation(int nProjId) const;
    bool HasSL3DFileRecord(int nProjId) const;
    bool QueryProjStatus(const std::vector<int>& projIds, std::vector<StProjStateInfo>& states);
    bool QuerySLProjAnalysisInfo(const std::vector<int>& unitProjIds, std::vector<StSLProjAnalysisInfo>& infos);
    std::wstring GetDeptNameText(int nDeptId) const;

    static constexpr int kPageSize = 200;

private:
    bool FetchPage(int nPage, int& nPageCount, std::vector<std::unique_ptr<ProjectRecord>>& fetched);
    bool FetchNickNames();
    // The 3-D file records of the versions: all of them anew, or (bAdd) those of these versions added.
    bool Fetch3DRecords(const std::vector<int>& ids, bool bAdd = false);
    bool FetchOperations();
    // Takes the version out of the project list and its series; null when it is not cached.
    std::unique_ptr<ProjectRecord> Drop(int nProjId);

    std::vector<std::unique_ptr<ProjectRecord>> m_projects;
    std::map<int, std::vector<ProjectRecord*>> m_series;
    std::vector<std::unique_ptr<AttrNickNameRecord>> m_nickNames;
    std::map<CString, CString> m_nickNameOfAttr;
    std::map<int, std::vector<std::unique_ptr<ProjectRecord>>> m_history;
    std::vector<int> m_operations;
    std::set<int> m_3dRecords;
};

// The instance of the data-object registry.
CProjInfoMng* GetProjInfoMng();
