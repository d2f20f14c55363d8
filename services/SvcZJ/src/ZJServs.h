#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/DimFilters.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "SvcZJ/ZJServices.h"
#include "ZJSoapZJWebServiceServiceSoapBindingProxy.h"

// The sixteen service objects of the add-in, their inputs and outputs. Inputs derive from the
// operation's request, outputs from its response: the input is the request on the wire and a call
// fills the output in place.
namespace svczj {

namespace ns = ZJSoap;
namespace keys = NORQ_WSNS::zj;
using ZJProxy = ns::ZJWebServiceServiceSoapBindingProxy;
using AddinKit::SoapPacking;

// The add-in's manager: owns its sixteen service objects, in the fixed registration order.
class CSvcZJMng : public AddinKit::CAddinMngT<CSvcZJMng> {
public:
    CSvcZJMng();
};

// The shape of every service object of the add-in: one proxy call, the endpoint read afresh from
// the settings file for every call.
template <class In, class Out, class Req, class Resp>
class CZJServT : public AddinKit::CServT<ZJProxy, AddinKit::FreshEndPoint<CSvcZJMng>, In, Out, Req, Resp> {
public:
    using AddinKit::CServT<ZJProxy, AddinKit::FreshEndPoint<CSvcZJMng>, In, Out, Req, Resp>::CServT;
};

// A unit-project key as strtoll reads it.
std::int64_t ParseUnitProjKey(const CString& key);

#define ZJ_NAME(key) \
    CString GetName() override { return key; }

// ---- the six unit-project services (model types and trees) ----

#define ZJ_UNIT_PROJ_SERV(Op, WireOp, Key, Label, OutDecl)                                                           \
    class CIn_##Op : public ns::ns1__##WireOp, public NORQ_WSNS::IWSIn_##Op, public NORQ_WSNS::IInput {              \
    public:                                                                                                          \
        ZJ_NAME(Key)                                                                                                 \
        void SetUnitProjKey(const CString& key) override { unitProjKey = ParseUnitProjKey(key); }                    \
    };                                                                                                               \
    class COut_##Op : public ns::ns1__##WireOp##Response, public NORQ_WSNS::IWSOut_##Op, public NORQ_WSNS::IOutput { \
    public:                                                                                                          \
        ZJ_NAME(Key)                                                                                                 \
        OutDecl;                                                                                                     \
    };                                                                                                               \
    class CServ_##Op : public CZJServT<CIn_##Op, COut_##Op, ns::ns1__##WireOp, ns::ns1__##WireOp##Response> {        \
    public:                                                                                                          \
        CServ_##Op() : CZJServT(Key, Label, SoapPacking::Plain, &ZJProxy::WireOp) {}                                 \
    };

ZJ_UNIT_PROJ_SERV(getUnitProjModelType, getUnitProjModelType, keys::kServGetUnitProjModelType, L"getUnitProjModelType",
                  void GetResult(std::vector<int>& types) override)
ZJ_UNIT_PROJ_SERV(getUnitProjModelTreeInfo_GJ, getUnitProjModelTreeInfo_USCOREGJ, keys::kServModelTreeGJ,
                  L"getUnitProjModelTreeInfo_USCOREGJ", void GetResult(std::vector<ModelLevelItem>& levels) override)
ZJ_UNIT_PROJ_SERV(getUnitProjModelTreeInfo_TJ, getUnitProjModelTreeInfo_USCORETJ, keys::kServModelTreeTJ,
                  L"getUnitProjModelTreeInfo_USCORETJ", void GetResult(std::vector<ModelLevelItem>& levels) override)
ZJ_UNIT_PROJ_SERV(getUnitProjModelTreeInfo_AZ_Floor, getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor,
                  keys::kServModelTreeAZFloor, L"getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor",
                  void GetResult(std::vector<CString>& floors) override)
ZJ_UNIT_PROJ_SERV(getUnitProjModelTreeInfo_AZ_Prof, getUnitProjModelTreeInfo_USCOREAZ_USCOREProf,
                  keys::kServModelTreeAZProf, L"getUnitProjModelTreeInfo_USCOREAZ_USCOREProf",
                  void GetResult(std::vector<ModelLevelItem>& levels) override)
ZJ_UNIT_PROJ_SERV(getUnitProjModelTreeInfo_AZ_Sys, getUnitProjModelTreeInfo_USCOREAZ_USCORESys,
                  keys::kServModelTreeAZSys, L"getUnitProjModelTreeInfo_USCOREAZ_USCORESys",
                  void GetResult(std::vector<ModelSysItem>& systems) override)
#undef ZJ_UNIT_PROJ_SERV

// ---- GetZJStruct ----

class CWSInGetZjProjStructInfo : public NORQ_WSNS::IInput,
                                 public NORQ_WSNS::IWSInGetZjProjStructInfo,
                                 public ns::ns1__getZjProjInfo {
public:
    ZJ_NAME(keys::kServGetZJStruct)
    void SetProjid(int id) override { projid = id; }
};
class CWSOutGetZjProjStructInfo : public NORQ_WSNS::IOutput,
                                  public NORQ_WSNS::IWSOutGetZjProjStructInfo,
                                  public ns::ns1__getZjProjInfoResponse {
public:
    ZJ_NAME(keys::kServGetZJStruct)
    int GetResult(int projId, std::vector<ZJStructNode*>& nodes, std::vector<ZJStructRel*>& rels) override;
};
class CGetZjProjStructInfoServ : public CZJServT<CWSInGetZjProjStructInfo, CWSOutGetZjProjStructInfo,
                                                 ns::ns1__getZjProjInfo, ns::ns1__getZjProjInfoResponse> {
public:
    CGetZjProjStructInfoServ()
        : CZJServT(keys::kServGetZJStruct, L"getZjProjInfo", SoapPacking::Mtom, &ZJProxy::getZjProjInfo)
    {}
};

// ---- the standard bill and norm items ----

#define ZJ_STD_ITEMS_SERV(Op, Key, Label)                                                                        \
    class CIn_##Op : public ns::ns1__##Op, public NORQ_WSNS::IWSIn_##Op, public NORQ_WSNS::IInput {              \
    public:                                                                                                      \
        CIn_##Op() { libName = &m_strLibName; }                                                                  \
        ZJ_NAME(Key)                                                                                             \
        void SetUnitProjKeyList(const std::vector<CString>& keys) override;                                      \
        void SetLibName(const CString& name) override;                                                           \
                                                                                                                 \
    private:                                                                                                     \
        std::string m_strLibName; /* always sent */                                                              \
    };                                                                                                           \
    class COut_##Op : public ns::ns1__##Op##Response, public NORQ_WSNS::IWSOut_##Op, public NORQ_WSNS::IOutput { \
    public:                                                                                                      \
        ZJ_NAME(Key)                                                                                             \
        void GetResult(std::vector<UnitProjStdEntry>& items) override;                                           \
    };                                                                                                           \
    class CServ_##Op : public CZJServT<CIn_##Op, COut_##Op, ns::ns1__##Op, ns::ns1__##Op##Response> {            \
    public:                                                                                                      \
        CServ_##Op() : CZJServT(Key, Label, SoapPacking::Plain, &ZJProxy::Op) {}                                 \
    };

ZJ_STD_ITEMS_SERV(getUnitProjStdQDItems, keys::kServGetUnitProjStdQDItems, L"getUnitProjStdQDItems")
ZJ_STD_ITEMS_SERV(getUnitProjStdDEItems, keys::kServGetUnitProjStdDEItems, L"getUnitProjStdDEItems")
#undef ZJ_STD_ITEMS_SERV

// ---- the bill and norm library details ----

class CWSInGetZJQDLibDetailInfo : public NORQ_WSNS::IInput,
                                  public NORQ_WSNS::IWSInGetZJQDLibDetailInfo,
                                  public ns::ns1__getZJProjQDLibDetailInfo {
public:
    ZJ_NAME(keys::kServGetZJQDLibDetailInfo)
    void SetRecNum(int n) override { RecNum = n; }
    void SetQDLibName(const std::wstring& name) override;

private:
    std::string m_strLibName;
};
class CWSOutGetZJQDLibDetailInfo : public NORQ_WSNS::IOutput,
                                   public NORQ_WSNS::IWSOutGetZJQDLibDetailInfo,
                                   public ns::ns1__getZJProjQDLibDetailInfoResponse {
public:
    ZJ_NAME(keys::kServGetZJQDLibDetailInfo)
    int GetResult(int* same, std::vector<ZJQDLibEntry*>& rows) override;
};
class CGetZJQDLibDetailInfoServ
    : public CZJServT<CWSInGetZJQDLibDetailInfo, CWSOutGetZJQDLibDetailInfo, ns::ns1__getZJProjQDLibDetailInfo,
                      ns::ns1__getZJProjQDLibDetailInfoResponse> {
public:
    CGetZJQDLibDetailInfoServ()
        : CZJServT(keys::kServGetZJQDLibDetailInfo, L"getZJProjQDLibDetailInfo", SoapPacking::Mtom,
                   &ZJProxy::getZJProjQDLibDetailInfo)
    {}
};

class CWSInGetZJDELibDetailInfo : public NORQ_WSNS::IInput,
                                  public NORQ_WSNS::IWSInGetZJDELibDetailInfo,
                                  public ns::ns1__getZJProjDELibDetailInfo {
public:
    ZJ_NAME(keys::kServGetZJDELibDetailInfo)
    void SetRecNum(int n) override { RecNum = n; }
    void SetDELibName(const std::wstring& name) override;

private:
    std::string m_strLibName;
};
class CWSOutGetZJDELibDetailInfo : public NORQ_WSNS::IOutput,
                                   public NORQ_WSNS::IWSOutGetZJDELibDetailInfo,
                                   public ns::ns1__getZJProjDELibDetailInfoResponse {
public:
    ZJ_NAME(keys::kServGetZJDELibDetailInfo)
    int GetResult(int* same, std::vector<ZJDELibEntry*>& rows) override;
};
class CGetZJDELibDetailInfoServ
    : public CZJServT<CWSInGetZJDELibDetailInfo, CWSOutGetZJDELibDetailInfo, ns::ns1__getZJProjDELibDetailInfo,
                      ns::ns1__getZJProjDELibDetailInfoResponse> {
public:
    CGetZJDELibDetailInfoServ()
        : CZJServT(keys::kServGetZJDELibDetailInfo, L"getZJProjDELibDetailInfo", SoapPacking::Mtom,
                   &ZJProxy::getZJProjDELibDetailInfo)
    {}
};

// ---- GetZjLib ----

class CWSInGetZjProjLibInfo : public NORQ_WSNS::IInput,
                              public NORQ_WSNS::IWSInGetZjProjLibInfo,
                              public ns::ns1__getZjUnitProjLibInfo {
public:
    ZJ_NAME(keys::kServGetZjLib)
    void SetUnitProjKeyList(const std::vector<std::wstring>& keys) override;
};
class CWSOutGetZjProjLibInfo : public NORQ_WSNS::IOutput,
                               public NORQ_WSNS::IWSOutGetZjProjLibInfo,
                               public ns::ns1__getZjUnitProjLibInfoResponse {
public:
    ZJ_NAME(keys::kServGetZjLib)
    int GetResult(std::vector<ZJLibEntry*>& libs) override;
};
class CGetZjProjLibInfoServ : public CZJServT<CWSInGetZjProjLibInfo, CWSOutGetZjProjLibInfo,
                                              ns::ns1__getZjUnitProjLibInfo, ns::ns1__getZjUnitProjLibInfoResponse> {
public:
    CGetZjProjLibInfoServ()
        : CZJServT(keys::kServGetZjLib, L"getZjUnitProjLibInfo", SoapPacking::Mtom, &ZJProxy::getZjUnitProjLibInfo)
    {}
};

// ---- GetXHLItemList ----

class CWSInGetXHLItemList : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInGetXHLItemList,
                            public ns::ns1__getXHLItemList {
public:
    ZJ_NAME(keys::kServGetXHLItemList)
    void SetUserID(int id) override { userID = id; }
    void SetProjectID(std::vector<std::int64_t> ids) override { projectID.assign(ids.begin(), ids.end()); }
    void SetTypeName(const std::wstring& name) override;

private:
    std::string m_strTypeName;
};
class CWSOutGetXHLItemList : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutGetXHLItemList,
                             public ns::ns1__getXHLItemListResponse {
public:
    ZJ_NAME(keys::kServGetXHLItemList)
    bool GetResult(std::vector<XHLEntry*>& items) override;
};
class GetXHLItemListServ : public CZJServT<CWSInGetXHLItemList, CWSOutGetXHLItemList, ns::ns1__getXHLItemList,
                                           ns::ns1__getXHLItemListResponse> {
public:
    GetXHLItemListServ()
        : CZJServT(keys::kServGetXHLItemList, L"getXHLItemList", SoapPacking::Plain, &ZJProxy::getXHLItemList)
    {}
};

// ---- the analyses ----

// The filter records a request list points at, with the texts they point at; replaced as a whole.
using CDimFilterRecords = AddinKit::DimFilterRecords<ns::ns1__dimFilter>;

class CWSInZJQDDEAnalysis : public NORQ_WSNS::IWSInZJQDDEAnalysis,
                            public NORQ_WSNS::IInput,
                            public ns::ns1__startZJQDDEAnalysis {
public:
    CWSInZJQDDEAnalysis() { strType = &m_strType; }
    ZJ_NAME(L"")
    void SetStrType(const CString& type) override;
    void SetVDimFilter(const std::vector<DimFilterEntry>& filters) override { m_filters.Set(filters, vDimFilter); }

private:
    std::string m_strType;  // always sent
    CDimFilterRecords m_filters;
};
class CWSOutZJQDDEAnalysis : public NORQ_WSNS::IWSOutZJQDDEAnalysis,
                             public NORQ_WSNS::IOutput,
                             public ns::ns1__startZJQDDEAnalysisResponse {
public:
    ZJ_NAME(L"")
    bool GetResult(std::map<CString, std::vector<ZJQDDEEntry>>& rowsByLib) override;
};
class CZJQDDEAnalysisServ : public CZJServT<CWSInZJQDDEAnalysis, CWSOutZJQDDEAnalysis, ns::ns1__startZJQDDEAnalysis,
                                            ns::ns1__startZJQDDEAnalysisResponse> {
public:
    CZJQDDEAnalysisServ()
        : CZJServT(keys::kServStartZJQDDEAnalysis, L"startZJQDDEAnalysis", SoapPacking::Mtom,
                   &ZJProxy::startZJQDDEAnalysis)
    {}
};

class CWSInZJXHLAnalysis : public NORQ_WSNS::IWSInZJXHLAnalysis,
                           public ns::ns1__startZJXHLAnalysis,
                           public NORQ_WSNS::IInput {
public:
    ZJ_NAME(keys::kServStartZJXHLAnalysis)
    void SetDimFilters(const std::vector<DimFilterEntry>& filters) override { m_filters.Set(filters, dimFilters); }

private:
    CDimFilterRecords m_filters;
};
class CWSOutZJXHLAnalysis : public NORQ_WSNS::IWSOutZJXHLAnalysis,
                            public ns::ns1__startZJXHLAnalysisResponse,
                            public NORQ_WSNS::IOutput {
public:
    ZJ_NAME(keys::kServStartZJXHLAnalysis)
    bool GetResult(std::vector<XHLEntry*>& items) override;
};
class CZJXHLAnalysisServ : public CZJServT<CWSInZJXHLAnalysis, CWSOutZJXHLAnalysis, ns::ns1__startZJXHLAnalysis,
                                           ns::ns1__startZJXHLAnalysisResponse> {
public:
    CZJXHLAnalysisServ()
        : CZJServT(keys::kServStartZJXHLAnalysis, L"startZJXHLAnalysis", SoapPacking::Plain,
                   &ZJProxy::startZJXHLAnalysis)
    {}
};

class CWSInGetZJDataType : public NORQ_WSNS::IInput,
                           public NORQ_WSNS::IWSInGetZJDataType,
                           public ns::ns1__getZJProjAnalysisInfo {
public:
    ZJ_NAME(L"")
    void SetUnitProjKeyList(const std::vector<CString>& keys) override;
};
class CWSOutGetZJDataType : public NORQ_WSNS::IOutput,
                            public NORQ_WSNS::IWSOutGetZJDataType,
                            public ns::ns1__getZJProjAnalysisInfoResponse {
public:
    ZJ_NAME(L"")
    void GetResult(std::vector<CString>& types) override;
};
class GetZJDataTypeServ : public CZJServT<CWSInGetZJDataType, CWSOutGetZJDataType, ns::ns1__getZJProjAnalysisInfo,
                                          ns::ns1__getZJProjAnalysisInfoResponse> {
public:
    GetZJDataTypeServ()
        : CZJServT(keys::kServGetZJDataType, L"getZJProjAnalysisInfo", SoapPacking::Plain,
                   &ZJProxy::getZJProjAnalysisInfo)
    {}
};

#undef ZJ_NAME

}  // namespace svczj
