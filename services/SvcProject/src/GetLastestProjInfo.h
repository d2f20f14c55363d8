#pragma once

#include <memory>

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace NORQ_WSNS {

class CWSInGetLastestProjInfo : public IInput,
                                public ProjectSoap::ns1__getLastestProjInfo,
                                public IWSInGetLastestProjInfo {
public:
    CString GetName() override { return kServGetLastestProjInfo; }
    void SetSerialProjInfos(const std::vector<StSerialProjInfo>& serials) override;

private:
    // One serial of the request with the values its members point at.
    struct Item {
        ProjectSoap::ns1__serialProjInfo record;
        std::string projAttr;
        int serialId = 0;
    };
    std::vector<std::unique_ptr<Item>> m_items;
};

class CWSOutGetLastestProjInfo : public IOutput,
                                 public ProjectSoap::ns1__getLastestProjInfoResponse,
                                 public IWSOutGetLastestProjInfo {
public:
    CString GetName() override { return kServGetLastestProjInfo; }
    bool GetResult(std::vector<StProjInfo*>& projects) override;
};

}  // namespace NORQ_WSNS

namespace svcproject {

class GetLastestProjInfo
    : public CProjServT<NORQ_WSNS::CWSInGetLastestProjInfo, NORQ_WSNS::CWSOutGetLastestProjInfo,
                        ProjectSoap::ns1__getLastestProjInfo, ProjectSoap::ns1__getLastestProjInfoResponse> {
public:
    GetLastestProjInfo()
        : CProjServT(NORQ_WSNS::kServGetLastestProjInfo, L"getLastestProjInfo", SoapPacking::Plain,
                     &ProjectProxy::getLastestProjInfo)
    {}
};

}  // namespace svcproject
