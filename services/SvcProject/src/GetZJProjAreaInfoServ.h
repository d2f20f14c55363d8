#pragma once

#include <memory>

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInZJProjAreaInfo : public ProjectSoap::ns1__getZJProjAreaInfo,
                            public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInZJProjAreaInfo {
public:
    CString GetName() override { return NORQ_WSNS::kServGetZJProjAreaInfo; }
    void SetVDimFilter(const std::vector<StDimFilter>& filters) override;

private:
    // One filter of the request with the name its member points at.
    struct Item {
        ProjectSoap::ns1__dimFilter record;
        std::string filterName;
    };
    std::vector<std::unique_ptr<Item>> m_items;
};

class CWSOutZJProjAreaInfo : public ProjectSoap::ns1__getZJProjAreaInfoResponse,
                             public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutZJProjAreaInfo {
public:
    CString GetName() override { return NORQ_WSNS::kServGetZJProjAreaInfo; }
    int GetResult(std::vector<StZJProjArea>& areas) override;
};

class CGetZJProjAreaInfoServ
    : public CProjServT<CWSInZJProjAreaInfo, CWSOutZJProjAreaInfo, ProjectSoap::ns1__getZJProjAreaInfo,
                        ProjectSoap::ns1__getZJProjAreaInfoResponse> {
public:
    CGetZJProjAreaInfoServ()
        : CProjServT(NORQ_WSNS::kServGetZJProjAreaInfo, L"getZJProjAreaInfo", SoapPacking::Mtom,
                     &ProjectProxy::getZJProjAreaInfo)
    {
    }
};

}  // namespace svcproject
