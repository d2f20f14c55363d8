#include "ProjNeighbours.h"

#include "CompanyOrgData.h"
#include "ProjTreeData.h"
#include "SLBDDXMng.h"

namespace ProjNeighbours {

std::wstring DeptName(int nDeptId) { return GetCompanyOrgData()->DeptName(nDeptId).GetString(); }

void ForgetUnitProjectTrees(int nProxyId) { GetProjTreeInfoMng()->ForgetUnitProject(nProxyId); }

bool FindUnitModelRef(int nModelId, UnitModelRefRecord& record)
{
    return GetProjTreeInfoMng()->FindUnitModelRef(nModelId, record);
}

bool FindZjModelRef(const CString& strNodeId, ZjModelRefRecord& record)
{
    return GetProjTreeInfoMng()->FindZjModelRef(strNodeId, record);
}

std::vector<int> UnitModelSeries(int nItemId)
{
    std::vector<int> series;
    for (const StDeptRecord& dept : GetCompanyOrgData()->Depts())
        for (int nProxyId : UnitModelSeriesOf(dept.nId, nItemId)) series.push_back(nProxyId);
    return series;
}

CString ModelKindName(int nProxyId)
{
    const NORQ_WSNS::SLUnitModel* model = GetSLBDDXMng()->FindUnitModel(nProxyId);
    return model ? CSLBDDXMng::ModelTypeName(model->strModelCode) : CString();
}

std::vector<ChildItem> ChildItems(int nDeptId, int nItemId)
{
    std::vector<ChildItem> children;
    for (const NORQ_WSNS::SLBDDXNode& item : GetSLBDDXMng()->ItemsBelow(nDeptId, nItemId))
        children.push_back({item.nNodeID, item.nNodeType});
    return children;
}

std::vector<int> UnitModelSeriesOf(int nDeptId, int nUnitId)
{
    std::vector<int> series;
    for (const NORQ_WSNS::SLUnitModel& model : GetSLBDDXMng()->UnitModelsOf(nDeptId, nUnitId))
        series.push_back(model.nProxyID);
    return series;
}

}  // namespace ProjNeighbours
