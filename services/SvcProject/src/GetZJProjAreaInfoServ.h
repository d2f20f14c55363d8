#pragma once

#include <memory>

#include "AddinKit/DimFilters.h"
#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInZJProjAreaInfo : public ProjectSoap::ns1__getZJProjAreaInfo,
                            public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInZJProjAreaInfo {
public:
    CString GetName() override { return NORQ_WSNS::kServGetZJProjAreaInfo; }
    // The dimension's name travels in GBK and its mode as a number here.
    void SetVDimFilter(const std::vector<StDimFilter>& filters) override
    {
        using Wire = ProjectSoap::ns1__dimFilter;
        m_filters.Set(filters, vDimFilter,
                      AddinKit::DimFilterMembers<Wire, int>{&Wire::filterName, &Wire::NFilterMode, &Wire::vctFact},
                      AddinKit::FilterText::Gbk);
    }

private:
    AddinKit::DimFilterRecords<ProjectSoap::ns1__dimFilter> m_filters;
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
    {}
};

}  // namespace svcproject
