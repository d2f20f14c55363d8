#include "SLBDDXMng.h"

#include <algorithm>

#include "CompanyOrgData.h"
#include "DataObjectRegistry.h"
#include "LoginData.h"
#include "Reservoir/ServCall.h"

namespace ns = NORQ_WSNS;

namespace {

int ProjTypeRank(const CString& strType)
{
    if (strType == L"土建预算") return 1;
    if (strType == L"钢筋预算") return 2;
    if (strType == L"安装预算") return 3;
    return 0;
}

int ModelRank(const CString& strCode)
{
    if (strCode == L"SLYS") return 1;
    if (strCode == L"SLSG") return 2;
    return 0;
}

void SortItems(std::vector<ns::SLBDDXNode>& items)
{
    std::stable_sort(items.begin(), items.end(), TavrelQX_RESERVOIR::SLItemBefore);
}

}  // namespace

bool TavrelQX_RESERVOIR::SLItemBefore(const ns::SLBDDXNode& a, const ns::SLBDDXNode& b)
{
    if (a.nParID != b.nParID) return a.nParID < b.nParID;
    const bool aUnit = a.nNodeType == 3, bUnit = b.nNodeType == 3;
    if (aUnit != bUnit) return bUnit;
    if (!aUnit) return a.nNodeSort < b.nNodeSort;
    const int aRank = ProjTypeRank(a.strProjType), bRank = ProjTypeRank(b.strProjType);
    if (aRank != bRank) return aRank < bRank;
    return a.nNodeID < b.nNodeID;
}

bool TavrelQX_RESERVOIR::SLModelBefore(const CString& strCodeA, const CString& strCodeB)
{
    return ModelRank(strCodeA) < ModelRank(strCodeB);
}

CString CSLBDDXMng::GetItemName(int nDeptId) { return GetCompanyOrgData()->DeptName(nDeptId); }

bool CSLBDDXMng::FetchItems(const std::vector<int>& depts, std::vector<ns::SLBDDXNode>& items)
{
    return CallServ<ns::IWSInGetSLBDDX, ns::IWSOutGetSLBDDX>(
        ns::kServGetSLBDDX, [&](auto* in) { in->SetDeptIdList(depts); },
        [&](auto* out) {
            out->GetResult(items);
            return true;
        });
}

bool CSLBDDXMng::GetSLBDDX(int nDeptId, std::vector<ns::SLBDDXNode>& items)
{
    if (!FetchItems({nDeptId}, items)) return false;
    SortItems(items);
    return true;
}

bool CSLBDDXMng::IsSLItemLock(int nDeptId, bool& bLocked, CString& strHolder)
{
    return CallServ<ns::IWSInIsSLItemLock, ns::IWSOutIsSLItemLock>(
        ns::kServIsSLItemLock, [&](auto* in) { in->SetDeptId(nDeptId); },
        [&](auto* out) {
            out->GetResult(&bLocked, &strHolder);
            // One's own lock does not keep one out.
            if (bLocked && CString(GetDataObjectRegistry().Get<CLoginData>()->GetUserName()) == strHolder)
                bLocked = false;
            return true;
        });
}

// A lock held by another user comes back as a successful call answering false: that is a refusal.
bool CSLBDDXMng::LockSLItem(int nDeptId)
{
    return CallServ<ns::IWSInLockSLItem, ns::IWSOutLockSLItem>(
        ns::kServLockSLItem, [&](auto* in) { in->SetDeptId(nDeptId); }, [](auto* out) { return out->GetResult(); });
}

bool CSLBDDXMng::UnLockSLItem(int nDeptId)
{
    return CallServ<ns::IWSInUnLockSLItem, ns::IWSOutUnLockSLItem>(
        ns::kServUnLockSLItem, [&](auto* in) { in->SetDeptId(nDeptId); }, [](auto* out) { return out->GetResult(); });
}

bool CSLBDDXMng::AddSLItemNode(const ns::SLItemNodeParam& item, int& nNewId, CString& strMessage)
{
    strMessage.Empty();
    CServCall<ns::IWSInAddSLItemNode, ns::IWSOutAddSLItemNode> call(ns::kServAddSLItemNode);
    if (!call.Input()) return false;
    call.Input()->SetParams(&item);
    const int nRun = call.Run();
    ns::IWSOutAddSLItemNode* out = call.Output();
    if (!out) return false;
    if (nRun == 0) {
        strMessage = out->GetMessage();
        return false;
    }
    ns::SLItemNodeResult result;
    if (!out->GetResult(&result)) return false;
    nNewId = result.nNodeID;
    m_items[item.nDeptID].push_back(
        {nNewId, item.nNodeType, item.nParID, item.nDeptID, 0, item.strNodeCode, item.strNodeName, item.strProjType});
    return true;
}

bool CSLBDDXMng::UpdateSLItemInfo(int nNodeId, const CString& strCode, const CString& strName)
{
    return CallServ<ns::IWSInUpdateSLItemInfo, ns::IWSOutUpdateSLItemInfo>(
        ns::kServUpdateSLItemInfo, [&](auto* in) { in->SetParams(nNodeId, strCode, strName); },
        [](auto* out) { return out->GetResult(); });
}

bool CSLBDDXMng::UpdateSLItemSort(const std::vector<ns::SLNodeSort>& sorts)
{
    return CallServ<ns::IWSInUpdateSLItemSort, ns::IWSOutUpdateSLItemSort>(
        ns::kServUpdateSLItemSort, [&](auto* in) { in->SetNodeSortList(sorts); },
        [](auto* out) { return out->GetResult(); });
}

bool CSLBDDXMng::DeleteSLItem(int nNodeId, CString& strResponse)
{
    return CallServ<ns::IWSInDeleteSLItem, ns::IWSOutDeleteSLItem>(
        ns::kServDeleteSLItem, [&](auto* in) { in->SetNodeId(nNodeId); },
        [&](auto* out) {
            out->GetResult(strResponse);
            return true;
        });
}

bool CSLBDDXMng::IsSLNodeHasUnitProj(int nNodeId, bool& bHasUnitProj)
{
    return CallServ<ns::IWSInIsSLNodeHasUnitProj, ns::IWSOutIsSLNodeHasUnitProj>(
        ns::kServIsSLNodeHasUnitProj, [&](auto* in) { in->SetNodeId(nNodeId); },
        [&](auto* out) {
            bHasUnitProj = out->GetResult();
            return true;
        });
}

bool CSLBDDXMng::Load()
{
    m_items.clear();
    m_models.clear();
    std::vector<int> depts;
    for (const StDeptRecord& dept : GetCompanyOrgData()->Depts()) depts.push_back(dept.nId);
    std::vector<ns::SLBDDXNode> items;
    if (!FetchItems(depts, items)) return false;
    for (const ns::SLBDDXNode& item : items) m_items[item.nDeptID].push_back(item);
    for (auto& entry : m_items) SortItems(entry.second);
    std::vector<ns::SLUnitModel> models;
    const bool bModels = CallServ<ns::IWSInGetSLUnitModel, ns::IWSOutGetSLUnitModel>(
        ns::kServGetSLUnitModel, [&](auto* in) { in->SetDeptIdList(depts); },
        [&](auto* out) {
            out->GetResult(models);
            return true;
        });
    if (!bModels) return false;
    for (const ns::SLUnitModel& model : models) m_models[model.nDeptID][model.nProxyID] = model;
    return true;
}

std::vector<ns::SLBDDXNode> CSLBDDXMng::ItemsBelow(int nDeptId, int nItemId) const
{
    std::vector<ns::SLBDDXNode> below;
    const auto found = m_items.find(nDeptId);
    if (found == m_items.end()) return below;
    for (const ns::SLBDDXNode& item : found->second)
        if (item.nParID == nItemId && item.nDeptID == nDeptId) below.push_back(item);
    return below;
}

std::vector<ns::SLUnitModel> CSLBDDXMng::UnitModelsOf(int nDeptId, int nUnitId) const
{
    std::vector<ns::SLUnitModel> models;
    const auto found = m_models.find(nDeptId);
    if (found == m_models.end()) return models;
    for (const auto& entry : found->second)
        if (entry.second.nUnitID == nUnitId) models.push_back(entry.second);
    std::stable_sort(models.begin(), models.end(), [](const ns::SLUnitModel& a, const ns::SLUnitModel& b) {
        return TavrelQX_RESERVOIR::SLModelBefore(a.strModelCode, b.strModelCode);
    });
    return models;
}

bool CSLBDDXMng::RefreshDept(int nDeptId)
{
    std::vector<ns::SLBDDXNode>& list = m_items[nDeptId];
    std::vector<ns::SLBDDXNode> units;
    for (const ns::SLBDDXNode& item : list)
        if (item.nNodeType == 3) units.push_back(item);
    list.clear();
    std::vector<ns::SLBDDXNode> fetched;
    if (!FetchItems({nDeptId}, fetched)) return false;
    for (const ns::SLBDDXNode& item : fetched)
        if (item.nNodeType != 3) list.push_back(item);
    list.insert(list.end(), units.begin(), units.end());
    SortItems(list);
    return true;
}

const ns::SLUnitModel* CSLBDDXMng::FindUnitModel(int nProxyId) const
{
    for (const auto& dept : m_models) {
        const auto found = dept.second.find(nProxyId);
        if (found != dept.second.end()) return &found->second;
    }
    return nullptr;
}

const std::vector<SLModelKind>& CSLBDDXMng::ModelKinds()
{
    static const std::vector<SLModelKind> s_kinds = {
        {false, L"ZJMX", L"造价模型"}, {true, L"SLYS", L"预算模型"}, {true, L"SLSG", L"施工模型"}};
    return s_kinds;
}

CString CSLBDDXMng::ModelTypeName(const CString& strCode)
{
    for (const SLModelKind& kind : ModelKinds())
        if (kind.strCode == strCode) return kind.strName;
    return CString();
}
