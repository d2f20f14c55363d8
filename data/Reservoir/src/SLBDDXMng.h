#pragma once

#include <map>
#include <vector>

#include "Reservoir/ISLBDDXMng.h"

// The project-structure items and unit models of all the signed-in user's departments, loaded after
// sign-in, with the editor's calls. The organisation trees read the cache.
class CSLBDDXMng : public ISLBDDXMng {
public:
    CString GetItemName(int nDeptId) override;
    bool GetSLBDDX(int nDeptId, std::vector<NORQ_WSNS::SLBDDXNode>& items) override;
    bool IsSLItemLock(int nDeptId, bool& bLocked, CString& strHolder) override;
    bool LockSLItem(int nDeptId) override;
    bool UnLockSLItem(int nDeptId) override;
    bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& nNewId, CString& strMessage) override;
    bool UpdateSLItemInfo(int nNodeId, const CString& strCode, const CString& strName) override;
    bool UpdateSLItemSort(const std::vector<NORQ_WSNS::SLNodeSort>& sorts) override;
    bool DeleteSLItem(int nNodeId, CString& strResponse) override;
    bool IsSLNodeHasUnitProj(int nNodeId, bool& bHasUnitProj) override;

    // Both caches anew for every department of the organisation data; true when both fetches
    // succeeded.
    bool Load();
    // The department's items with no parent item, or (nItemId != -1) the items below that item.
    std::vector<NORQ_WSNS::SLBDDXNode> ItemsBelow(int nDeptId, int nItemId) const;
    // The unit models of one unit, in model order.
    std::vector<NORQ_WSNS::SLUnitModel> UnitModelsOf(int nDeptId, int nUnitId) const;
    // Fetches the department's items again, keeping the cached units; false (the list left empty)
    // when the fetch fails.
    bool RefreshDept(int nDeptId);
    // Null when no department has a model with that proxy id.
    const NORQ_WSNS::SLUnitModel* FindUnitModel(int nProxyId) const;
    // "造价模型", "预算模型", "施工模型" for "ZJMX", "SLYS", "SLSG"; empty for any other code.
    static CString ModelTypeName(const CString& strCode);
    // The model type table in that order; only the cost kind "ZJMX" is not offered to quantity uploads.
    static const std::vector<SLModelKind>& ModelKinds();
    // Files a unit model registered after the load under its department.
    void AddUnitModel(const NORQ_WSNS::SLUnitModel& model) { m_models[model.nDeptID][model.nProxyID] = model; }

private:
    bool FetchItems(const std::vector<int>& depts, std::vector<NORQ_WSNS::SLBDDXNode>& items);

    std::map<int, std::vector<NORQ_WSNS::SLBDDXNode>> m_items;
    std::map<int, std::map<int, NORQ_WSNS::SLUnitModel>> m_models;
};

// The instance of the data-object registry.
CSLBDDXMng* GetSLBDDXMng();
