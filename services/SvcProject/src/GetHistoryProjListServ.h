#pragma once

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInGetHistoryProjList : public NORQ_WSNS::IInput,
                                public NORQ_WSNS::IWSInGetHistoryProjList,
                                public ProjectSoap::ns1__getHistoryProject {
public:
    CWSInGetHistoryProjList() { proxyId = &m_nProxyId; }
    CString GetName() override { return NORQ_WSNS::kServGetHistoryProject; }
    void SetProxyId(int n) override { m_nProxyId = n; }

private:
    int m_nProxyId = 0;
};

class CWSOutGetHistoryProjList : public NORQ_WSNS::IOutput,
                                 public NORQ_WSNS::IWSOutGetHistoryProjList,
                                 public ProjectSoap::ns1__getHistoryProjectResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetHistoryProject; }
    bool GetResult(std::vector<StProjInfo*>& projects) override;
};

class CGetHistoryProjListServ
    : public CProjServT<CWSInGetHistoryProjList, CWSOutGetHistoryProjList, ProjectSoap::ns1__getHistoryProject,
                        ProjectSoap::ns1__getHistoryProjectResponse> {
public:
    CGetHistoryProjListServ()
        : CProjServT(NORQ_WSNS::kServGetHistoryProject, L"getHistoryProject", SoapPacking::Plain,
                     &ProjectProxy::getHistoryProject)
    {}
};

}  // namespace svcproject
