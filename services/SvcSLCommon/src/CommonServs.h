#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/DimFilters.h"
#include "CommonServBase.h"
#include "SvcSLCommon/CommonServices.h"

// The seven service objects of the add-in, their inputs and outputs. Inputs derive from the
// operation's request, outputs from its response: the input is the request on the wire and a call
// fills the output in place.
namespace svcslcommon {

namespace ns = SLCommonSoap;

#define SLCOMMON_NAME(key) \
    CString GetName() override { return key; }

// ---- GetSLProjAreaInfo ----

class CWSInSLProjAreaInfo : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInSLProjAreaInfo,
                            public ns::ns1__getSLProjAreaInfo {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetSLProjAreaInfo)
    // The dimension's name and mode travel in GBK here.
    void SetVDimFilter(const std::vector<StDimFilter>& filters) override
    {
        m_filters.Set(filters, vDimFilter, AddinKit::FilterText::Gbk, soap);
    }

private:
    AddinKit::DimFilterRecords<ns::ns1__dimFilter> m_filters;
};
class CWSOutSLProjAreaInfo : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutSLProjAreaInfo,
                             public ns::ns1__getSLProjAreaInfoResponse {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetSLProjAreaInfo)
    int GetResult(std::vector<StSLProjArea>& areas) override;
};
class CGetSLProjAreaInfoServ : public CCommonServT<CWSInSLProjAreaInfo, CWSOutSLProjAreaInfo,
                                                   ns::ns1__getSLProjAreaInfo, ns::ns1__getSLProjAreaInfoResponse> {
public:
    CGetSLProjAreaInfoServ()
        : CCommonServT(NORQ_WSNS::kServGetSLProjAreaInfo, L"getSLProjAreaInfo", SoapPacking::Mtom,
                       &CommonProxy::getSLProjAreaInfo)
    {}
};

// ---- getSLProjDataType ----

class CWSInSLProjDataType : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInSLProjDataType,
                            public ns::ns1__getSLProjDataType {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetSLProjDataType)
    void SetPpid(int nPpid) override;
    void SetProjAttr(const CString& strProjAttr) override;

private:
    int m_nPpid = 0;
    std::string m_strProjAttr;
};
class CWSOutSLProjDataType : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutSLProjDataType,
                             public ns::ns1__getSLProjDataTypeResponse {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetSLProjDataType)
    void GetResult(std::vector<CString>& types) override;
};
class CGetSLProjDataTypeServ : public CCommonServT<CWSInSLProjDataType, CWSOutSLProjDataType,
                                                   ns::ns1__getSLProjDataType, ns::ns1__getSLProjDataTypeResponse> {
public:
    CGetSLProjDataTypeServ()
        : CCommonServT(NORQ_WSNS::kServGetSLProjDataType, L"getSLProjDataType", SoapPacking::Mtom,
                       &CommonProxy::getSLProjDataType)
    {}
};

// ---- getSLProjInverseStatus ----

class CWSInGetSLProjInverseStatus : public NORQ_WSNS::IInput,
                                    public NORQ_WSNS::IWSInGetSLProjInverseStatus,
                                    public ns::ns1__getSLProjInverseStatus {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetSLProjInverseStatus)
    void SetProjxyIdList(const std::vector<int>& ids) override { projxyIdList = ids; }
};
class CWSOutGetSLProjInverseStatus : public NORQ_WSNS::IOutput,
                                     public NORQ_WSNS::IWSOutGetSLProjInverseStatus,
                                     public ns::ns1__getSLProjInverseStatusResponse {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetSLProjInverseStatus)
    void GetResult(std::vector<StProjInverseStatus>& statuses) override;
};
class CGetSLProjInverseStatusServ
    : public CCommonServT<CWSInGetSLProjInverseStatus, CWSOutGetSLProjInverseStatus, ns::ns1__getSLProjInverseStatus,
                          ns::ns1__getSLProjInverseStatusResponse> {
public:
    CGetSLProjInverseStatusServ()
        : CCommonServT(NORQ_WSNS::kServGetSLProjInverseStatus, L"getSLProjInverseStatus", SoapPacking::Mtom,
                       &CommonProxy::getSLProjInverseStatus)
    {}
    int Run() override;
};

// ---- setSLProjInverseStatus ----

class CWSInSetSLProjInverseStatus : public NORQ_WSNS::IInput,
                                    public NORQ_WSNS::IWSInSetSLProjInverseStatus,
                                    public ns::ns1__setSLProjInverseStatus {
public:
    CWSInSetSLProjInverseStatus();
    SLCOMMON_NAME(NORQ_WSNS::kServSetSLProjInverseStatus)
    void SetInverseStatus(const StProjInverseStatus& status) override;

private:
    // The record the request points at from the start, so every request carries all five values.
    ns::ns1__projInverseStatus m_record;
    std::string m_strDataType, m_strProjAttr, m_strUserName;
    int m_nProjxyId = 0;
    int m_nStatus = 0;
};
class CWSOutSetSLProjInverseStatus : public NORQ_WSNS::IOutput,
                                     public NORQ_WSNS::IWSOutSetSLProjInverseStatus,
                                     public ns::ns1__setSLProjInverseStatusResponse {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServSetSLProjInverseStatus)
    bool GetResult() override { return return_; }
};
class CSetSLProjInverseStatusServ
    : public CCommonServT<CWSInSetSLProjInverseStatus, CWSOutSetSLProjInverseStatus, ns::ns1__setSLProjInverseStatus,
                          ns::ns1__setSLProjInverseStatusResponse> {
public:
    CSetSLProjInverseStatusServ()
        : CCommonServT(NORQ_WSNS::kServSetSLProjInverseStatus, L"setSLProjInverseStatus", SoapPacking::Mtom,
                       &CommonProxy::setSLProjInverseStatus)
    {}
};

// ---- getProjInverseStatus ----

class CWSInGetProjInverseStatus : public NORQ_WSNS::IInput,
                                  public NORQ_WSNS::IWSInGetProjInverseStatus,
                                  public ns::ns1__getProjInverseStatus {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetProjInverseStatus)
    void SetPpid(int nPpid) override;
    void SetAttr(const CString& strAttr) override;
    void SetDataType(const CString& strDataType) override;

private:
    int m_nPpid = 0;
    std::string m_strAttr, m_strDataType;
};
class CWSOutGetProjInverseStatus : public NORQ_WSNS::IOutput,
                                   public NORQ_WSNS::IWSOutGetProjInverseStatus,
                                   public ns::ns1__getProjInverseStatusResponse {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetProjInverseStatus)
    void GetResult(std::vector<StProjInverseStatus>& statuses) override;
};
class CGetProjInverseStatusServ
    : public CCommonServT<CWSInGetProjInverseStatus, CWSOutGetProjInverseStatus, ns::ns1__getProjInverseStatus,
                          ns::ns1__getProjInverseStatusResponse> {
public:
    CGetProjInverseStatusServ()
        : CCommonServT(NORQ_WSNS::kServGetProjInverseStatus, L"getProjInverseStatus", SoapPacking::Mtom,
                       &CommonProxy::getProjInverseStatus)
    {}
};

// ---- delProjectAttr ----

class CWSInDelProjectAttr : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInDelProjectAttr,
                            public ns::ns1__delProjectAttr {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServDelProjectAttr)
    void SetPpid(int nPpid) override;
    void SetProjType(const CString& strProjType) override;
    void SetAttrArrays(const std::vector<CString>& attrs) override;

private:
    int m_nPpid = 0;
    std::string m_strProjType;
};
class CWSOutDelProjectAttr : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutDelProjectAttr,
                             public ns::ns1__delProjectAttrResponse {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServDelProjectAttr)
    bool GetSucceeded() override;
    CString GetMessage() override;
};
class CDelProjectAttrServer : public CCommonServT<CWSInDelProjectAttr, CWSOutDelProjectAttr, ns::ns1__delProjectAttr,
                                                  ns::ns1__delProjectAttrResponse> {
public:
    CDelProjectAttrServer()
        : CCommonServT(NORQ_WSNS::kServDelProjectAttr, L"delProjectAttr", SoapPacking::Mtom,
                       &CommonProxy::delProjectAttr)
    {}
};

// ---- GetSLProjAnalysisInfo ----

// The analysis request and reply as the service holds them; callers see the service itself.
class CAnalysisRequest : public NORQ_WSNS::IInput, public ns::ns1__getSLProjAnalysisInfo {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetSLProjAnalysisInfo)
};
class CAnalysisResponse : public NORQ_WSNS::IOutput, public ns::ns1__getSLProjAnalysisInfoResponse {
public:
    SLCOMMON_NAME(NORQ_WSNS::kServGetSLProjAnalysisInfo)
};

// One object is the service, its input and its output: it keeps the id list and the records of
// the last successful call. It sends the session cookie and UTF-8 like the other services (a
// Chinese attribute would not survive otherwise, and the server refuses a call without session).
class CGetSLProjAnalysisInfoServ
    : public QX_8_0::IWSInGetSLProjAnalysisInfo,
      public QX_8_0::IWSOutGetSLProjAnalysisInfo,
      public NORQ_WSNS::IInput,
      public NORQ_WSNS::IOutput,
      public CCommonServT<CAnalysisRequest, CAnalysisResponse, ns::ns1__getSLProjAnalysisInfo,
                          ns::ns1__getSLProjAnalysisInfoResponse> {
public:
    CGetSLProjAnalysisInfoServ()
        : CCommonServT(NORQ_WSNS::kServGetSLProjAnalysisInfo, L"getSLProjAnalysisInfo", SoapPacking::Plain,
                       &CommonProxy::getSLProjAnalysisInfo)
    {}
    CString GetName() override { return NORQ_WSNS::kServGetSLProjAnalysisInfo; }
    NORQ_WSNS::IInput* GetInput() override { return this; }
    NORQ_WSNS::IOutput* GetOutput() override { return this; }
    int Run() override;

    void SetPpidList(const std::vector<int>& ids) override { m_ids = ids; }
    bool GetResult(std::vector<StSLProjAnalysisInfo>& infos) override;

private:
    std::vector<int> m_ids;
    std::vector<StSLProjAnalysisInfo> m_records;
};

#undef SLCOMMON_NAME

}  // namespace svcslcommon
