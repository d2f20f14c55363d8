#pragma once

#include <vector>

#include "os/CString.h"

// The organisations and departments of the signed-in user, loaded after sign-in: the user's
// departments, and of all organisations only those on the way from them up to the company.
struct StOrgRecord {
    int nId = 0;
    int nParentId = 0;  // the company's is its own id
    CString strName;
};

struct StDeptRecord {
    int nId = 0;
    int nParentId = 0;  // the organisation the department belongs to
    CString strName;
    bool bFlag = false;  // the department has a plan
};

class CCompanyOrgData {
public:
    // Both lists anew from "GetOrgByUsrID" and "GetOrg"; false when either call fails.
    bool Load();

    // The organisations below one, without the company below itself.
    std::vector<StOrgRecord> ChildOrgs(int nOrgId) const;
    std::vector<StDeptRecord> DeptsOf(int nOrgId) const;
    // Null without a company record.
    const StOrgRecord* Company() const;
    bool HasDept(int nDeptId) const;
    // Empty for a department the list does not hold.
    CString DeptName(int nDeptId) const;
    std::vector<StOrgRecord> Orgs() const { return m_orgs; }
    std::vector<StDeptRecord> Depts() const { return m_depts; }

private:
    bool LoadDepts();
    bool LoadOrgs();

    std::vector<StOrgRecord> m_orgs;
    std::vector<StDeptRecord> m_depts;
};

// The instance of the data-object registry.
CCompanyOrgData* GetCompanyOrgData();
