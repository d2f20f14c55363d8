#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInGetZjInfo : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInGetZjInfo, public ProjectSoap::ns1__getZjInfo {
public:
    CWSInGetZjInfo() { userId = &m_strUserId; }
    CString GetName() override { return NORQ_WSNS::kServGetZjInfo; }
    void SetPage(int n) override { page = n; }
    void SetPageSize(int n) override { pageSize = n; }
    void SetUserId(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strUserId, userId); }

private:
    std::string m_strUserId;
};

class CWSOutGetZjInfo : public NORQ_WSNS::IOutput,
                        public NORQ_WSNS::IWSOutGetZjInfo,
                        public ProjectSoap::ns1__getZjInfoResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetZjInfo; }
    bool GetResult(std::vector<StZjInfo*>& files, int& nPageCount) override;
};

class CGetZjInfoServ : public CProjServT<CWSInGetZjInfo, CWSOutGetZjInfo, ProjectSoap::ns1__getZjInfo,
                                         ProjectSoap::ns1__getZjInfoResponse> {
public:
    CGetZjInfoServ() : CProjServT(NORQ_WSNS::kServGetZjInfo, L"getZjInfo", SoapPacking::Mtom, &ProjectProxy::getZjInfo)
    {}
};

}  // namespace svcproject
