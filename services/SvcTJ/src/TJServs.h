#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/DimFilters.h"
#include "SvcTJ/TJServices.h"
#include "TJServBase.h"

// The eight service objects of the add-in, their inputs and outputs. Inputs derive from the
// operation's request, outputs from its response: the input is the request on the wire and a call
// fills the output in place.
namespace svctj {

namespace ns = TJSoap;

#define TJ_NAME(key) \
    CString GetName() override { return key; }

// The dimension filters of an analysis request.
using CFilterList = AddinKit::DimFilterRecords<ns::ns1__dimFilter>;

// ---- GetQDDEItemList ----

class CWSInGetQDDEItemList : public NORQ_WSNS::IInput,
                             public NORQ_WSNS::IWSInGetQDDEItemList,
                             public ns::ns1__getQDDEItemList {
public:
    TJ_NAME(NORQ_WSNS::kServGetQDDEItemList)
    void SetPpids(const std::vector<int64_t>& ids) override;
    void SetPpidTexts(const std::vector<std::wstring>& ids) override;
    void SetType(const std::wstring& s) override;
    void SetLibName(const std::wstring& s) override;
    void SetProjAttrs(const std::vector<std::wstring>& attrs) override;

private:
    std::string m_strType, m_strLibName;
};
class CWSOutGetQDDEItemList : public NORQ_WSNS::IOutput,
                              public NORQ_WSNS::IWSOutGetQDDEItemList,
                              public ns::ns1__getQDDEItemListResponse {
public:
    TJ_NAME(NORQ_WSNS::kServGetQDDEItemList)
    bool GetResult(std::vector<StTJQDDEItem*>& items) override;
};
class CGetQDDEItemListServ : public CTJServT<CWSInGetQDDEItemList, CWSOutGetQDDEItemList, ns::ns1__getQDDEItemList,
                                             ns::ns1__getQDDEItemListResponse> {
public:
    CGetQDDEItemListServ()
        : CTJServT(NORQ_WSNS::kServGetQDDEItemList, L"getQDDEItemList", SoapPacking::Plain, &TJProxy::getQDDEItemList)
    {}
};

// ---- GetTJLib ----

class CWSInGetTJProjLibInfo : public NORQ_WSNS::IInput,
                              public NORQ_WSNS::IWSInGetTJProjLibInfo,
                              public ns::ns1__getTJProjLibInfo {
public:
    TJ_NAME(NORQ_WSNS::kServGetTJLib)
    void SetPpids(const std::vector<int>& ids) override { ppids = ids; }
    void SetLibType(int kind) override;

private:
    std::string m_strLibType;
};
class CWSOutGetTJProjLibInfo : public NORQ_WSNS::IOutput,
                               public NORQ_WSNS::IWSOutGetTJProjLibInfo,
                               public ns::ns1__getTJProjLibInfoResponse {
public:
    TJ_NAME(NORQ_WSNS::kServGetTJLib)
    int GetResult(std::vector<StTJLibInfo*>& libs) override;
};
class CGetTJProjLibInfoServ : public CTJServT<CWSInGetTJProjLibInfo, CWSOutGetTJProjLibInfo, ns::ns1__getTJProjLibInfo,
                                              ns::ns1__getTJProjLibInfoResponse> {
public:
    CGetTJProjLibInfoServ()
        : CTJServT(NORQ_WSNS::kServGetTJLib, L"getTJProjLibInfo", SoapPacking::Plain, &TJProxy::getTJProjLibInfo)
    {}
};

// ---- GetTJStruct ----

class CWSInGetTJProjStructInfo : public NORQ_WSNS::IInput,
                                 public NORQ_WSNS::IWSInGetTJProjStructInfo,
                                 public ns::ns1__getTJProjInfo {
public:
    TJ_NAME(NORQ_WSNS::kServGetTJStruct)
    void SetProjId(int projId) override { projid = projId; }
};
class CWSOutGetTJProjStructInfo : public NORQ_WSNS::IOutput,
                                  public NORQ_WSNS::IWSOutGetTJProjStructInfo,
                                  public ns::ns1__getTJProjInfoResponse {
public:
    TJ_NAME(NORQ_WSNS::kServGetTJStruct)
    int GetResult(void*, void*) override { return 1; }
};
class CGetTJProjStructInfoServ : public CTJServT<CWSInGetTJProjStructInfo, CWSOutGetTJProjStructInfo,
                                                 ns::ns1__getTJProjInfo, ns::ns1__getTJProjInfoResponse> {
public:
    CGetTJProjStructInfoServ()
        : CTJServT(NORQ_WSNS::kServGetTJStruct, L"getTJProjInfo", SoapPacking::Plain, &TJProxy::getTJProjInfo)
    {}
};

// ---- GetGCLItemList ----

class CWSInGetGCLItemList : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInGetGCLItemList,
                            public ns::ns1__getGCLItemList {
public:
    TJ_NAME(NORQ_WSNS::kServGetGCLItemList)
    void SetPpids(const std::vector<int64_t>& ids) override;
    void SetTypeName(const std::wstring& s) override;
    void SetProjAttrs(const std::vector<std::wstring>& attrs) override;

private:
    std::string m_strTypeName;
};
class CWSOutGetGCLItemList : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutGetGCLItemList,
                             public ns::ns1__getGCLItemListResponse {
public:
    TJ_NAME(NORQ_WSNS::kServGetGCLItemList)
    bool GetResult(std::vector<StTJGCLItem*>& items) override;
};
class GetGCLItemListServ : public CTJServT<CWSInGetGCLItemList, CWSOutGetGCLItemList, ns::ns1__getGCLItemList,
                                           ns::ns1__getGCLItemListResponse> {
public:
    GetGCLItemListServ()
        : CTJServT(NORQ_WSNS::kServGetGCLItemList, L"getGCLItemList", SoapPacking::Plain, &TJProxy::getGCLItemList)
    {}
};

// ---- startTJQDDEAnalysis ----

class CWSInTJQDDEAnalysis : public NORQ_WSNS::IWSInTJQDDEAnalysis,
                            public NORQ_WSNS::IInput,
                            public ns::ns1__StartTJQDDEAnalysis {
public:
    CWSInTJQDDEAnalysis() { strType = &m_strType; }
    TJ_NAME(NORQ_WSNS::kServStartTJQDDEAnalysis)
    void SetStrType(const CString& type) override;
    void SetVDimFilter(const std::vector<StDimFilter>& filters) override { m_filters.Set(filters, vDimFilter); }
    void SetProjAttr(const std::vector<CString>& attrs) override;

private:
    std::string m_strType;  // always sent, empty until set
    CFilterList m_filters;
};
class CWSOutTJQDDEAnalysis : public NORQ_WSNS::IWSOutTJQDDEAnalysis,
                             public NORQ_WSNS::IOutput,
                             public ns::ns1__StartTJQDDEAnalysisResponse {
public:
    TJ_NAME(NORQ_WSNS::kServStartTJQDDEAnalysis)
    bool GetResult(StTJQDDEResult& result) override;
};
class CTJQDDEAnalysisServ : public CTJServT<CWSInTJQDDEAnalysis, CWSOutTJQDDEAnalysis, ns::ns1__StartTJQDDEAnalysis,
                                            ns::ns1__StartTJQDDEAnalysisResponse> {
public:
    CTJQDDEAnalysisServ()
        : CTJServT(NORQ_WSNS::kServStartTJQDDEAnalysis, L"StartTJQDDEAnalysis", SoapPacking::Plain,
                   &TJProxy::StartTJQDDEAnalysis)
    {}
};

// ---- startTJGCLAnalysis ----

class CWSInTJGCLAnalysis : public NORQ_WSNS::IWSInTJGCLAnalysis,
                           public NORQ_WSNS::IInput,
                           public ns::ns1__StartTJConsumptionAnalysis {
public:
    CWSInTJGCLAnalysis() { strType = &m_strType; }
    TJ_NAME(NORQ_WSNS::kServStartTJGCLAnalysis)
    void SetStrType(const CString& type) override;
    void SetVDimFilter(const std::vector<StDimFilter>& filters) override { m_filters.Set(filters, vDimFilter); }
    void SetProjAttrs(const std::vector<CString>& attrs) override;

private:
    std::string m_strType;  // always sent, empty until set
    CFilterList m_filters;
};
class CWSOutTJGCLAnalysis : public NORQ_WSNS::IWSOutTJGCLAnalysis,
                            public NORQ_WSNS::IOutput,
                            public ns::ns1__StartTJConsumptionAnalysisResponse {
public:
    TJ_NAME(NORQ_WSNS::kServStartTJGCLAnalysis)
    bool GetResult(StTJConsumptionResult& result) override;
};
class CTJGCLAnalysisServ : public CTJServT<CWSInTJGCLAnalysis, CWSOutTJGCLAnalysis, ns::ns1__StartTJConsumptionAnalysis,
                                           ns::ns1__StartTJConsumptionAnalysisResponse> {
public:
    CTJGCLAnalysisServ()
        : CTJServT(NORQ_WSNS::kServStartTJGCLAnalysis, L"StartTJConsumptionAnalysis", SoapPacking::Plain,
                   &TJProxy::StartTJConsumptionAnalysis)
    {}
};

// ---- GetTJCompList (its input and output answer an empty name) ----

class CWSInGetTJCompList : public NORQ_WSNS::IInput,
                           public NORQ_WSNS::IWSInGetTJCompList,
                           public ns::ns1__getTJComponentList {
public:
    TJ_NAME(L"")
};
class CWSOutGetTJCompList : public NORQ_WSNS::IOutput,
                            public NORQ_WSNS::IWSOutGetTJCompList,
                            public ns::ns1__getTJComponentListResponse {
public:
    TJ_NAME(L"")
    void GetResult(std::vector<StTJComponent*>& comps) override;
};
class CGetTJCompListServ : public CTJServT<CWSInGetTJCompList, CWSOutGetTJCompList, ns::ns1__getTJComponentList,
                                           ns::ns1__getTJComponentListResponse> {
public:
    CGetTJCompListServ()
        : CTJServT(NORQ_WSNS::kServGetTJCompList, L"GetTJComponentList", SoapPacking::Plain,
                   &TJProxy::getTJComponentList)
    {}
};

// ---- GetTJStructList (its input and output answer an empty name) ----

class CWSInGetTJStructList : public NORQ_WSNS::IInput,
                             public NORQ_WSNS::IWSInGetTJStructList,
                             public ns::ns1__getTJStructList {
public:
    TJ_NAME(L"")
    void SetNProxyId(int proxyId) override { nProxyId = proxyId; }
};
class CWSOutGetTJStructList : public NORQ_WSNS::IOutput,
                              public NORQ_WSNS::IWSOutGetTJStructList,
                              public ns::ns1__getTJStructListResponse {
public:
    TJ_NAME(L"")
    void GetResult(std::vector<StTJStruct>& structs) override;
};
class CGetTJStructListServ : public CTJServT<CWSInGetTJStructList, CWSOutGetTJStructList, ns::ns1__getTJStructList,
                                             ns::ns1__getTJStructListResponse> {
public:
    CGetTJStructListServ()
        : CTJServT(NORQ_WSNS::kServGetTJStructList, L"GetTJStructList", SoapPacking::Plain, &TJProxy::getTJStructList)
    {}
};

#undef TJ_NAME

}  // namespace svctj
