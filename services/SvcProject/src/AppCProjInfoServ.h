#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInAppCProjInfo : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSInAppCProjInfo,
                          public ProjectSoap::ns1__getProInfoOfUserDept {
public:
    CWSInAppCProjInfo() { userId = &m_strUserId; }
    CString GetName() override { return NORQ_WSNS::kServAppCProjInfo; }
    void SetPage(int n) override { page = n; }
    void SetPageSize(int n) override { pageSize = n; }
    void SetUserId(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strUserId, userId); }

private:
    std::string m_strUserId;
};

class CWSOutAppCProjInfo : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOutAppCProjInfo,
                           public ProjectSoap::ns1__getProInfoOfUserDeptResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServAppCProjInfo; }
    int GetPageCount() override { return return_ ? return_->pageCount : 0; }
    int GetProjCount() override { return return_ ? static_cast<int>(return_->proList.size()) : 0; }
    void GetProjInfo(StProjInfo& info, unsigned int nIndex) override;
};

class CAppCProjInfoServ
    : public CProjServT<CWSInAppCProjInfo, CWSOutAppCProjInfo, ProjectSoap::ns1__getProInfoOfUserDept,
                        ProjectSoap::ns1__getProInfoOfUserDeptResponse> {
public:
    CAppCProjInfoServ()
        : CProjServT(NORQ_WSNS::kServAppCProjInfo, L"getProInfoOfUserDept", SoapPacking::Mtom,
                     &ProjectProxy::getProInfoOfUserDept)
    {}
};

}  // namespace svcproject
