#include "ProjTreeData.h"

#include "DataObjectRegistry.h"
#include "LensData.h"
#include "ProjInfoMng.h"

CProjTreeInfoMng::CProjTreeInfoMng()
    : m_org(std::make_shared<COrgDeptTreeData>()), m_tj(std::make_shared<CTJStructTreeData>()),
      m_az(std::make_shared<CAZStructTreeData>()), m_gj(std::make_shared<CGJStructTreeData>()),
      m_zj(std::make_shared<CZJStructTreeData>())
{}

// The builders free their nodes as they go. ClearTrees is not run here: it also empties the
// process-wide installation records, which at the process's end may already be gone.
CProjTreeInfoMng::~CProjTreeInfoMng() = default;

TavrelQX_Tree::NodeTree CProjTreeInfoMng::GetStructTree(int nKind, int nProxyId)
{
    if (nKind == 3 || nKind == 4) return m_tj->GetStructTree(nKind, nProxyId);
    if (nKind >= 5 && nKind <= 8) return m_az->GetStructTree(nKind, nProxyId);
    if (nKind == 9 || nKind == 10) return m_gj->GetStructTree(nKind, nProxyId);
    return nullptr;
}

void CProjTreeInfoMng::ClearTrees()
{
    m_org->Clear();
    m_tj->Clear();
    m_az->Clear();
    m_gj->Clear();
    m_zj->Clear();
}

int CProjTreeInfoMng::GetTreeFilter()
{
    CLensData* lens = GetDataObjectRegistry().Get<CLensData>();
    return lens ? lens->GetTreeFilter() : 1;
}

void CProjTreeInfoMng::GetUnitProjsByOrg(int nDeptId, std::vector<ProjectRecord*>& list)
{
    list = CostProjectsOf(nDeptId);
}

void CProjTreeInfoMng::ForgetUnitProject(int nProxyId)
{
    m_org->ForgetUnitProject(nProxyId);
    m_tj->Forget(nProxyId);
    m_az->Forget(nProxyId);
    m_gj->Forget(nProxyId);
}
