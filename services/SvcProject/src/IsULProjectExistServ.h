#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

// Its input and output answer "" as their name.
class CWSInIsULProjectExist : public NORQ_WSNS::IInput,
                              public NORQ_WSNS::IWSInIsULProjectExist,
                              public ProjectSoap::ns1__isULProjectExist {
public:
    CWSInIsULProjectExist() { md5 = &m_strMd5; }
    CString GetName() override { return CString(); }
    void SetProxyId(int n) override { proxyId = n; }
    void SetMd5(const CString& s) override { TKVX_TOOLBOX::KeepUtf8(s, m_strMd5, md5); }

private:
    std::string m_strMd5;
};

class CWSOutIsULProjectExist : public NORQ_WSNS::IOutput,
                               public NORQ_WSNS::IWSOutIsULProjectExist,
                               public ProjectSoap::ns1__isULProjectExistResponse {
public:
    CString GetName() override { return CString(); }
    bool GetResult() override { return return_; }
};

class CIsULProjectExistServ
    : public CProjServT<CWSInIsULProjectExist, CWSOutIsULProjectExist, ProjectSoap::ns1__isULProjectExist,
                        ProjectSoap::ns1__isULProjectExistResponse> {
public:
    CIsULProjectExistServ()
        : CProjServT(NORQ_WSNS::kServIsULProjectExist, L"isULProjectExist", SoapPacking::Mtom,
                     &ProjectProxy::isULProjectExist)
    {}
};

}  // namespace svcproject
