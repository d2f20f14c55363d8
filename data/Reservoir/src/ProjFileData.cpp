/*
 * Gives other modules access to project data without keeping any: most calls pass straight to the
 * project cache or to the project-structure items. Two do work of their own: CollectUnitModelIds
 * walks the item tree of a department, and GetExtractStatus asks a service and converts the
 * answer. CLocalStoreData passes changes of the local store on to the same project cache, so both
 * classes see the same records.
 */
#include "ProjFileData.h"

#include <memory>
#include <set>

#include "ProjInfoMng.h"
#include "ProjNeighbours.h"
#include "Reservoir/ServCall.h"
#include "SvcProject/ProjectServices.h"

namespace ns = NORQ_WSNS;

// Filtering the cache cannot fail, so the result is true even for an empty list. The records stay
// owned by the cache.
bool CProjFileData::GetCostProjects(std::vector<ProjectRecord*>& projects)
{
    GetProjInfoMng()->GetCostProjects(projects);
    return true;
}

bool CProjFileData::GetNonCostProjects(std::vector<ProjectRecord*>& projects)
{
    GetProjInfoMng()->GetNonCostProjects(projects);
    return true;
}

void CProjFileData::GetModelKindName(CString& strName, int nProxyId)
{
    strName = ProjNeighbours::ModelKindName(nProxyId);
}

bool CProjFileData::GetHistoryProject(int nProxyId, std::vector<ProjectRecord*>& projects, uint8_t bRefresh)
{
    return GetProjInfoMng()->GetHistory(nProxyId, projects, bRefresh != 0);
}

void CProjFileData::GetDeptNameText(std::wstring& strName, int nDeptId)
{
    strName = GetProjInfoMng()->GetDeptNameText(nDeptId);
}

bool CProjFileData::IsInOperation(int nProjId) { return GetProjInfoMng()->IsInOperation(nProjId); }

// Ids are appended in walking order and repeats are not removed. If item 10 holds 11 (type 1) and
// 12 (type 3), and 11 holds 13 (type 3), the series of 13 come before those of 12.
void CProjFileData::CollectUnitModelIds(int nDeptId, int nItemId, std::vector<int>& proxyIds)
{
    // Depth first in item order, on a stack of its own rather than the call stack. The items walked
    // are kept: the server's data may hold an item that names itself or an item above it as its
    // parent, and such an item met again is not walked again, which ends the walk.
    struct Level {
        std::vector<ProjNeighbours::ChildItem> items;
        size_t next = 0;
    };
    // The start item counts as walked from the beginning, so a descendant that leads back to it
    // does not open it again.
    std::set<int> walked{nItemId};
    std::vector<Level> levels;
    levels.push_back({ProjNeighbours::ChildItems(nDeptId, nItemId)});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.items.size()) {
            levels.pop_back();
            continue;
        }
        // The item is copied and the position advanced before anything is pushed: push_back may
        // move the levels in memory, after which the reference "level" must not be used.
        const ProjNeighbours::ChildItem item = level.items[level.next++];
        if (item.nType == 1 || item.nType == 2) {
            if (walked.insert(item.nId).second) levels.push_back({ProjNeighbours::ChildItems(nDeptId, item.nId)});
        } else if (item.nType == 3) {
            for (int nProxyId : ProjNeighbours::UnitModelSeriesOf(nDeptId, item.nId)) proxyIds.push_back(nProxyId);
        }
    }
}

// States are appended to the answer. An answer without any states still gives true, so the caller
// has to check whether its project is listed.
bool CProjFileData::GetExtractStatus(const std::vector<ExtractStatusItem>& request,
                                     std::vector<ExtractStatusItem>& answer)
{
    std::vector<StProjExtractKey> keys;
    for (const ExtractStatusItem& item : request) keys.push_back({item.ProxyProjId, item.ProjMd5});
    return CallServ<ns::IWSInGetExtractStatus, ns::IWSOutGetExtractStatus>(
        ns::kServGetExtractStatus, [&](auto* in) { in->SetProjList(keys); },
        [&](auto* out) {
            std::vector<StProjStateInfo> states;
            out->GetResult(states);
            for (const StProjStateInfo& state : states)
                answer.push_back({state.projId, state.firstText, state.secondText});
            return true;
        });
}

int CLocalStoreData::RemoveLocalProjects(const std::vector<int>& projIds, bool bKeepTrees)
{
    return GetProjInfoMng()->RemoveProjects(projIds, bKeepTrees);
}

// Takes ownership of the record: the caller must neither free nor use it afterwards, since the
// cache may free it at once. Null gives 0.
int CLocalStoreData::UpdateProject(ProjectRecord* pRecord)
{
    return GetProjInfoMng()->UpdateProject(std::unique_ptr<ProjectRecord>(pRecord));
}

int CLocalStoreData::VersionProcessed(int nProxyId, const CString& strMd5)
{
    return GetProjInfoMng()->MarkProcessed(nProxyId, strMd5);
}
