#pragma once

#include <memory>

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

// The state of projects on the server: current operations, status texts, extraction results.
namespace svcproject {

class CIn_getCurOperateInfo : public ProjectSoap::ns1__getCurOperateInfo,
                              public NORQ_WSNS::IInput,
                              public NORQ_WSNS::IWSIn_getCurOperateInfo {
public:
    CString GetName() override { return NORQ_WSNS::kServGetCurOperateInfo; }
};

class COut_getCurOperateInfo : public ProjectSoap::ns1__getCurOperateInfoResponse,
                               public NORQ_WSNS::IOutput,
                               public NORQ_WSNS::IWSOut_getCurOperateInfo {
public:
    CString GetName() override { return NORQ_WSNS::kServGetCurOperateInfo; }
    int GetResult(std::vector<StCurOperateInfo>& operations) override;
};

class CServ_getCurOperateInfo
    : public CProjServT<CIn_getCurOperateInfo, COut_getCurOperateInfo, ProjectSoap::ns1__getCurOperateInfo,
                        ProjectSoap::ns1__getCurOperateInfoResponse> {
public:
    CServ_getCurOperateInfo()
        : CProjServT(NORQ_WSNS::kServGetCurOperateInfo, L"getCurOperateInfo", SoapPacking::Plain,
                     &ProjectProxy::getCurOperateInfo)
    {}
};

class CWSInGetProjStatus : public NORQ_WSNS::IInput,
                           public ProjectSoap::ns1__getProjectStatus,
                           public NORQ_WSNS::IWSInGetProjStatus {
public:
    CString GetName() override { return NORQ_WSNS::kServGetProjStatus; }
    void SetProjIdList(std::vector<int> projIds) override { projIdList = std::move(projIds); }
};

class CWSOutGetProjStatus : public NORQ_WSNS::IOutput,
                            public ProjectSoap::ns1__getProjectStatusResponse,
                            public NORQ_WSNS::IWSOutGetProjStatus {
public:
    CString GetName() override { return NORQ_WSNS::kServGetProjStatus; }
    int GetResult(std::vector<StProjStateInfo>& states) override;
};

// Faults of this one are reported under its key, not its operation's name.
class CGetProjStatusServ
    : public CProjServT<CWSInGetProjStatus, CWSOutGetProjStatus, ProjectSoap::ns1__getProjectStatus,
                        ProjectSoap::ns1__getProjectStatusResponse> {
public:
    CGetProjStatusServ()
        : CProjServT(NORQ_WSNS::kServGetProjStatus, L"GetProjStatus", SoapPacking::Mtom,
                     &ProjectProxy::getProjectStatus)
    {}
};

// Its input and output answer "" as their name.
class CWSInGetExtractStatus : public NORQ_WSNS::IInput,
                              public NORQ_WSNS::IWSInGetExtractStatus,
                              public ProjectSoap::ns1__getProjectExtractStatus {
public:
    CString GetName() override { return CString(); }
    void SetProjList(const std::vector<StProjExtractKey>& projects) override;

private:
    struct Item {
        ProjectSoap::ns1__projExtractStatus record;
        std::string projMd5;
        std::string projRes;  // always empty: the server fills it in
    };
    std::vector<std::unique_ptr<Item>> m_items;
};

class CWSOutGetExtractStatus : public NORQ_WSNS::IOutput,
                               public NORQ_WSNS::IWSOutGetExtractStatus,
                               public ProjectSoap::ns1__getProjectExtractStatusResponse {
public:
    CString GetName() override { return CString(); }
    void GetResult(std::vector<StProjStateInfo>& states) override;
};

class CGetExtractStatusServ
    : public CProjServT<CWSInGetExtractStatus, CWSOutGetExtractStatus, ProjectSoap::ns1__getProjectExtractStatus,
                        ProjectSoap::ns1__getProjectExtractStatusResponse> {
public:
    CGetExtractStatusServ()
        : CProjServT(NORQ_WSNS::kServGetExtractStatus, L"getProjectExtractStatus", SoapPacking::Mtom,
                     &ProjectProxy::getProjectExtractStatus)
    {}
};

}  // namespace svcproject
