#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

// Its input and output answer "" as their name; the reply has nothing to read.
class CWSInRefreshULProject : public NORQ_WSNS::IInput,
                              public ProjectSoap::ns1__refreshULProject,
                              public NORQ_WSNS::IWSInRefreshULProject {
public:
    CWSInRefreshULProject() { md5 = &m_strMd5; }
    CString GetName() override { return CString(); }
    void SetProxyId(int n) override { proxyId = n; }
    void SetMd5(const CString& s) override { TKVX_TOOLBOX::KeepUtf8(s, m_strMd5, md5); }

private:
    std::string m_strMd5;
};

class CWSOutRefreshULProject : public NORQ_WSNS::IOutput, public ProjectSoap::ns1__refreshULProjectResponse {
public:
    CString GetName() override { return CString(); }
};

class CRefreshULProjectServ
    : public CProjServT<CWSInRefreshULProject, CWSOutRefreshULProject, ProjectSoap::ns1__refreshULProject,
                        ProjectSoap::ns1__refreshULProjectResponse> {
public:
    CRefreshULProjectServ()
        : CProjServT(NORQ_WSNS::kServRefreshULProject, L"refreshULProject", SoapPacking::Mtom,
                     &ProjectProxy::refreshULProject)
    {}
};

}  // namespace svcproject
