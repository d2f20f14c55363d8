#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/DimFilters.h"
#include "SvcVedivov/VedivovServices.h"
#include "VedivovServBase.h"
#include "os/TextCodec.h"

// The eleven service objects of the add-in, their inputs and outputs. Inputs derive from the
// operation's request, outputs from its response: the input is the request on the wire and a call
// fills the output in place.
namespace svcvedivov {

// A request that names a project.
template <class Req>
class CIdInput : public Req {
public:
    void SetProxyId(int nProxyId) { this->proxyId = nProxyId; }
};

// A request with dimension filters; it owns the filter records its list points at.
template <class Req>
class CFilterInput : public CIdInput<Req> {
public:
    void SetVDimFilters(const std::vector<StDimFilter>& filters) { m_filters.Set(filters, this->vDimFilters); }

private:
    AddinKit::DimFilterRecords<ns::ns1__dimFilter> m_filters;
};

// A cost request: it always carries a project type, empty until set.
template <class Req>
class CCostInput : public CIdInput<Req> {
public:
    CCostInput() { this->projType = &m_strProjType; }
    void SetProjType(const CString& strProjType) { m_strProjType = os::text::ToUtf8(strProjType); }

private:
    std::string m_strProjType;
};

// ---- getDEDetail ----

class CIn_getDEDetail : public NORQ_WSNS::IInput,
                        public NORQ_WSNS::IWSIn_getDEDetail,
                        public CFilterInput<ns::ns1__getDEDetail> {
public:
    CString GetName() override { return NORQ_WSNS::kServGetDEDetail; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
    void SetVDimFilters(const std::vector<StDimFilter>& f) override { CFilterInput::SetVDimFilters(f); }
};
class COut_getDEDetail : public NORQ_WSNS::IOutput,
                         public NORQ_WSNS::IWSOut_getDEDetail,
                         public ns::ns1__getDEDetailResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetDEDetail; }
    int GetResult(std::vector<StDEDetail>& details) override;
};
class CServ_getDEDetail
    : public CVedivovServT<CIn_getDEDetail, COut_getDEDetail, ns::ns1__getDEDetail, ns::ns1__getDEDetailResponse> {
public:
    CServ_getDEDetail() : CVedivovServT(NORQ_WSNS::kServGetDEDetail, L"getDEDetail", &VedivovProxy::getDEDetail) {}
};

// ---- isDEInfoExist ----

class CIn_isDEInfoExist : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSIn_isDEInfoExist,
                          public CIdInput<ns::ns1__isDEInfoExist> {
public:
    CString GetName() override { return L""; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
};
class COut_isDEInfoExist : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOut_isDEInfoExist,
                           public ns::ns1__isDEInfoExistResponse {
public:
    CString GetName() override { return L""; }
    bool GetResult() override { return return_; }
};
class CServ_isDEInfoExist : public CVedivovServT<CIn_isDEInfoExist, COut_isDEInfoExist, ns::ns1__isDEInfoExist,
                                                 ns::ns1__isDEInfoExistResponse> {
public:
    CServ_isDEInfoExist() : CVedivovServT(NORQ_WSNS::kServIsDEInfoExist, L"isDEInfoExist", &VedivovProxy::isDEInfoExist)
    {}
};

// ---- getDESummary ----

class CIn_getDESummary : public NORQ_WSNS::IInput,
                         public NORQ_WSNS::IWSIn_getDESummary,
                         public CFilterInput<ns::ns1__getDESummary> {
public:
    CString GetName() override { return NORQ_WSNS::kServGetDESummary; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
    void SetVDimFilters(const std::vector<StDimFilter>& f) override { CFilterInput::SetVDimFilters(f); }
};
class COut_getDESummary : public NORQ_WSNS::IOutput,
                          public NORQ_WSNS::IWSOut_getDESummary,
                          public ns::ns1__getDESummaryResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetDESummary; }
    int GetResult(std::vector<StItemSummary*>& summaries) override;
};
class CServ_getDESummary
    : public CVedivovServT<CIn_getDESummary, COut_getDESummary, ns::ns1__getDESummary, ns::ns1__getDESummaryResponse> {
public:
    CServ_getDESummary() : CVedivovServT(NORQ_WSNS::kServGetDESummary, L"getDESummary", &VedivovProxy::getDESummary) {}
};

// ---- getQDDetail ----

class CIn_getQDDetail : public NORQ_WSNS::IInput,
                        public NORQ_WSNS::IWSIn_getQDDetail,
                        public CFilterInput<ns::ns1__getQDDetail> {
public:
    CString GetName() override { return NORQ_WSNS::kServGetQDDetail; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
    void SetVDimFilters(const std::vector<StDimFilter>& f) override { CFilterInput::SetVDimFilters(f); }
};
class COut_getQDDetail : public NORQ_WSNS::IOutput,
                         public NORQ_WSNS::IWSOut_getQDDetail,
                         public ns::ns1__getQDDetailResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetQDDetail; }
    int GetResult(std::vector<StQDDetail>& details) override;
};
class CServ_getQDDetail
    : public CVedivovServT<CIn_getQDDetail, COut_getQDDetail, ns::ns1__getQDDetail, ns::ns1__getQDDetailResponse> {
public:
    CServ_getQDDetail() : CVedivovServT(NORQ_WSNS::kServGetQDDetail, L"getQDDetail", &VedivovProxy::getQDDetail) {}
};

// ---- isQDInfoExist ----

class CIn_isQDInfoExist : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSIn_isQDInfoExist,
                          public CIdInput<ns::ns1__isQDInfoExist> {
public:
    CString GetName() override { return L""; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
};
class COut_isQDInfoExist : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOut_isQDInfoExist,
                           public ns::ns1__isQDInfoExistResponse {
public:
    CString GetName() override { return L""; }
    bool GetResult() override { return return_; }
};
class CServ_isQDInfoExist : public CVedivovServT<CIn_isQDInfoExist, COut_isQDInfoExist, ns::ns1__isQDInfoExist,
                                                 ns::ns1__isQDInfoExistResponse> {
public:
    CServ_isQDInfoExist() : CVedivovServT(NORQ_WSNS::kServIsQDInfoExist, L"isQDInfoExist", &VedivovProxy::isQDInfoExist)
    {}
};

// ---- getQDSummary ----

class CIn_getQDSummary : public NORQ_WSNS::IInput,
                         public NORQ_WSNS::IWSIn_getQDSummary,
                         public CFilterInput<ns::ns1__getQDSummary> {
public:
    CString GetName() override { return NORQ_WSNS::kServGetQDSummary; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
    void SetVDimFilters(const std::vector<StDimFilter>& f) override { CFilterInput::SetVDimFilters(f); }
};
class COut_getQDSummary : public NORQ_WSNS::IOutput,
                          public NORQ_WSNS::IWSOut_getQDSummary,
                          public ns::ns1__getQDSummaryResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetQDSummary; }
    int GetResult(std::vector<StItemSummary*>& summaries) override;
};
class CServ_getQDSummary
    : public CVedivovServT<CIn_getQDSummary, COut_getQDSummary, ns::ns1__getQDSummary, ns::ns1__getQDSummaryResponse> {
public:
    CServ_getQDSummary() : CVedivovServT(NORQ_WSNS::kServGetQDSummary, L"getQDSummary", &VedivovProxy::getQDSummary) {}
};

// ---- getProj3DFileRec_SL ----

class CIn_getProj3DFileRec_SL : public NORQ_WSNS::IInput,
                                public NORQ_WSNS::IWSIn_getProj3DFileRec_SL,
                                public ns::ns1__getProj3DFileRec_USCORESL {
public:
    CString GetName() override { return NORQ_WSNS::kServGetProj3DFileRecSL; }
    void SetNProjIDs(const std::vector<int>& ids) override { nProjIDs = ids; }
};
class COut_getProj3DFileRec_SL : public NORQ_WSNS::IOutput,
                                 public NORQ_WSNS::IWSOut_getProj3DFileRec_SL,
                                 public ns::ns1__getProj3DFileRec_USCORESLResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetProj3DFileRecSL; }
    int GetResult(std::vector<int>& ids) override;
};
class CServ_getProj3DFileRec_SL
    : public CVedivovServT<CIn_getProj3DFileRec_SL, COut_getProj3DFileRec_SL, ns::ns1__getProj3DFileRec_USCORESL,
                           ns::ns1__getProj3DFileRec_USCORESLResponse> {
public:
    CServ_getProj3DFileRec_SL()
        : CVedivovServT(NORQ_WSNS::kServGetProj3DFileRecSL, L"getProj3DFileRec_USCORESL",
                        &VedivovProxy::getProj3DFileRec_USCORESL)
    {}
};

// ---- getEntityInfo ----

class CIn_getEntityInfo : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSIn_getEntityInfo,
                          public CFilterInput<ns::ns1__getEntityInfo> {
public:
    CString GetName() override { return NORQ_WSNS::kServGetEntityInfo; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
    void SetVDimFilters(const std::vector<StDimFilter>& f) override { CFilterInput::SetVDimFilters(f); }
};
class COut_getEntityInfo : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOut_getEntityInfo,
                           public ns::ns1__getEntityInfoResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetEntityInfo; }
    int GetResult(std::vector<StEntityInfo*>& entities) override;
};
class CServ_getEntityInfo : public CVedivovServT<CIn_getEntityInfo, COut_getEntityInfo, ns::ns1__getEntityInfo,
                                                 ns::ns1__getEntityInfoResponse> {
public:
    CServ_getEntityInfo() : CVedivovServT(NORQ_WSNS::kServGetEntityInfo, L"getEntityInfo", &VedivovProxy::getEntityInfo)
    {}
};

// ---- getDECostInfo ----

class CIn_getDECostInfo : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSIn_getDECostInfo,
                          public CCostInput<ns::ns1__getDECostInfo> {
public:
    CString GetName() override { return NORQ_WSNS::kServGetDECostInfo; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
    void SetProjType(const CString& s) override { CCostInput::SetProjType(s); }
};
class COut_getDECostInfo : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOut_getDECostInfo,
                           public ns::ns1__getDECostInfoResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetDECostInfo; }
    int GetResult(std::vector<StCostInfo>& costs) override;
};
class CServ_getDECostInfo : public CVedivovServT<CIn_getDECostInfo, COut_getDECostInfo, ns::ns1__getDECostInfo,
                                                 ns::ns1__getDECostInfoResponse> {
public:
    CServ_getDECostInfo() : CVedivovServT(NORQ_WSNS::kServGetDECostInfo, L"getDECostInfo", &VedivovProxy::getDECostInfo)
    {}
};

// ---- getEntirePeriod ----

class CIn_getEntirePeriod : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSIn_getEntirePeriod,
                            public CIdInput<ns::ns1__getEntirePeriod> {
public:
    CString GetName() override { return NORQ_WSNS::kServGetEntirePeriod; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
};
class COut_getEntirePeriod : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOut_getEntirePeriod,
                             public ns::ns1__getEntirePeriodResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetEntirePeriod; }
    int GetResult(StTimeScope& scope) override;
};
class CServ_getEntirePeriod : public CVedivovServT<CIn_getEntirePeriod, COut_getEntirePeriod, ns::ns1__getEntirePeriod,
                                                   ns::ns1__getEntirePeriodResponse> {
public:
    CServ_getEntirePeriod()
        : CVedivovServT(NORQ_WSNS::kServGetEntirePeriod, L"getEntirePeriod", &VedivovProxy::getEntirePeriod)
    {}
};

// ---- getQDCostInfo ----

class CIn_getQDCostInfo : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSIn_getQDCostInfo,
                          public CCostInput<ns::ns1__getQDCostInfo> {
public:
    CString GetName() override { return NORQ_WSNS::kServGetQDCostInfo; }
    void SetProxyId(int n) override { CIdInput::SetProxyId(n); }
    void SetProjType(const CString& s) override { CCostInput::SetProjType(s); }
};
class COut_getQDCostInfo : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOut_getQDCostInfo,
                           public ns::ns1__getQDCostInfoResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetQDCostInfo; }
    int GetResult(std::vector<StCostInfo>& costs) override;
};
class CServ_getQDCostInfo : public CVedivovServT<CIn_getQDCostInfo, COut_getQDCostInfo, ns::ns1__getQDCostInfo,
                                                 ns::ns1__getQDCostInfoResponse> {
public:
    CServ_getQDCostInfo() : CVedivovServT(NORQ_WSNS::kServGetQDCostInfo, L"getQDCostInfo", &VedivovProxy::getQDCostInfo)
    {}
};

}  // namespace svcvedivov
