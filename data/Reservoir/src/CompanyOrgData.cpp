#include "CompanyOrgData.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "CurUserInfoMng.h"
#include "DataObjectRegistry.h"
#include "Reservoir/ServCall.h"
#include "SvcOrgan/OrganServices.h"

namespace ns = NORQ_WSNS;

bool CCompanyOrgData::Load()
{
    m_orgs.clear();
    m_depts.clear();
    return LoadDepts() && LoadOrgs();
}

bool CCompanyOrgData::LoadDepts()
{
    const int nUserId = GetCurUserInfoMng() ? GetCurUserInfoMng()->GetUserId() : 0;
    return CallServ<ns::IWSInGetOrgByUsrID, ns::IWSOutGetOrgByUsrID>(
        ns::kServGetOrgByUsrID, [&](auto* in) { in->SetUserId(std::to_wstring(nUserId)); },
        [&](auto* out) {
            const int nCount = out->GetCount();
            for (int i = 0; i < nCount; ++i) {
                ns::UserDeptRecord record;
                out->GetItem(&record, static_cast<unsigned>(i));
                m_depts.push_back({record.nDeptID, record.nParentID, CString(record.strDeptName), record.bHasPlan});
            }
            return true;
        });
}

// Only the organisations above the user's departments are kept: from each department up to the
// company, stopping at one already kept.
bool CCompanyOrgData::LoadOrgs()
{
    std::vector<ns::OrgRecord*> all;
    int nResult = 0;
    CallServ<ns::IWSInBatchGetOrgMsg, ns::IWSOutBatchGetOrgMsg>(
        ns::kServGetOrg, [](auto*) {},
        [&](auto* out) {
            nResult = out->GetResult(all);
            return true;
        });
    std::vector<std::unique_ptr<ns::OrgRecord>> owned(all.begin(), all.end());
    const auto find = [&](int nId) -> const ns::OrgRecord* {
        for (const auto& org : owned)
            if (org->nOrgID == nId) return org.get();
        return nullptr;
    };
    const auto kept = [&](int nId) {
        for (const StOrgRecord& org : m_orgs)
            if (org.nId == nId) return true;
        return false;
    };
    for (const StDeptRecord& dept : m_depts) {
        // An organisation list never has more steps up than entries; the bound guards a cycle.
        int nId = dept.nParentId;
        for (size_t step = 0; step <= owned.size(); ++step) {
            const ns::OrgRecord* org = find(nId);
            if (!org || kept(org->nOrgID)) break;
            m_orgs.push_back({org->nOrgID, org->nParentID, org->strOrgName});
            if (org->nParentID == org->nOrgID) break;
            nId = org->nParentID;
        }
    }
    return nResult != 0;
}

std::vector<StOrgRecord> CCompanyOrgData::ChildOrgs(int nOrgId) const
{
    std::vector<StOrgRecord> children;
    for (const StOrgRecord& org : m_orgs)
        if (org.nParentId == nOrgId && org.nId != org.nParentId) children.push_back(org);
    return children;
}

std::vector<StDeptRecord> CCompanyOrgData::DeptsOf(int nOrgId) const
{
    std::vector<StDeptRecord> depts;
    for (const StDeptRecord& dept : m_depts)
        if (dept.nParentId == nOrgId) depts.push_back(dept);
    return depts;
}

const StOrgRecord* CCompanyOrgData::Company() const
{
    for (const StOrgRecord& org : m_orgs)
        if (org.nId == org.nParentId) return &org;
    return nullptr;
}

bool CCompanyOrgData::HasDept(int nDeptId) const
{
    for (const StDeptRecord& dept : m_depts)
        if (dept.nId == nDeptId) return true;
    return false;
}

CString CCompanyOrgData::DeptName(int nDeptId) const
{
    for (const StDeptRecord& dept : m_depts)
        if (dept.nId == nDeptId) return dept.strName;
    return CString();
}
