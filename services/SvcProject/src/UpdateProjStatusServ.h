#pragma once

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInUpdateProjStatus : public NORQ_WSNS::IInput,
                              public NORQ_WSNS::IWSInUpdateProjStatus,
                              public ProjectSoap::ns1__updateProjStatus {
public:
    CWSInUpdateProjStatus();
    CString GetName() override { return NORQ_WSNS::kServUpdateProjStatus; }
    void SetProjAttr(const std::wstring& strProjAttr) override;
    void SetProjSerialId(int nSerialId) override;
    void SetMd5(const std::wstring& strMd5) override;

private:
    int m_nSerialId = -1;
    std::string m_strProjAttr;
    std::string m_strMd5;
};

class CWSOutUpdateProjStatus : public NORQ_WSNS::IOutput,
                               public NORQ_WSNS::IWSOutUpdateProjStatus,
                               public ProjectSoap::ns1__updateProjStatusResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServUpdateProjStatus; }
    int GetResult(StProjInfo& info) override;
};

class CUpdateProjStatusServ
    : public CProjServT<CWSInUpdateProjStatus, CWSOutUpdateProjStatus, ProjectSoap::ns1__updateProjStatus,
                        ProjectSoap::ns1__updateProjStatusResponse> {
public:
    CUpdateProjStatusServ()
        : CProjServT(NORQ_WSNS::kServUpdateProjStatus, L"updateProjStatus", SoapPacking::Mtom,
                     &ProjectProxy::updateProjStatus)
    {}
};

}  // namespace svcproject
