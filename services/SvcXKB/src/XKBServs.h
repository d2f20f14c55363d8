/*
 * Joins each message of the rebar web service to the interface its callers use, by deriving one
 * class from both: a setter writes straight into the request, and GetResult reads straight from
 * the response. A caller takes a service, fills its input, runs it and then asks its output. Many
 * request members are pointers into storage held by the same input object, so that object must
 * stay in place and unchanged until the call is over. Two services leave the pattern: one answers
 * without a call, and one is its own input and output.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/DimFilters.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "GjSoapGJWebServiceServiceSoapBindingProxy.h"
#include "SvcXKB/XKBServices.h"

// The eleven service objects of the rebar add-in, their inputs and outputs. Inputs derive from the
// operation's request, outputs from its response: the input is the request on the wire and a call
// fills the output in place.
namespace svcxkb {

namespace ns = GjSoap;
using GJProxy = ns::GJWebServiceServiceSoapBindingProxy;
using AddinKit::SoapPacking;

// The add-in's manager: owns its eleven service objects, in the fixed registration order, and no
// group (GetServGrp throws for every index).
class CSvcXKBMng : public AddinKit::CAddinMngT<CSvcXKBMng> {
public:
    // Registers the services; their order is fixed in the body.
    CSvcXKBMng();
};

// Every calling service: one proxy call, the endpoint read afresh from the settings file.
template <class In, class Out, class Req, class Resp>
class CXKBServT : public AddinKit::CServT<GJProxy, AddinKit::FreshEndPoint<CSvcXKBMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<GJProxy, AddinKit::FreshEndPoint<CSvcXKBMng>, In, Out, Req, Resp>;

public:
    // The operation is a pointer to a proxy method taking Req and Resp. In and Out derive from
    // these, so the input and output objects themselves can be passed to it. Plain packing is set
    // here for every service built on this template.
    CXKBServT(const wchar_t* key, const wchar_t* label, typename Base::Operation operation)
        : Base(key, label, SoapPacking::Plain, operation)
    {}
};

// The name an input or output gives: the service's key, or "" for the five that answer nothing.
#define XKB_NAME(text) \
    CString GetName() override { return text; }

// The dimension filters of an analysis request, owned by its input: the request's "vDimFilter"
// points at these records and texts until the next SetVDimFilter.
using CFilterHolder = AddinKit::DimFilterRecords<ns::ns1__dimFilter>;

// The attribute texts of an analysis request: the caller's list as last given, and the request's
// "attrList" in UTF-8.
void FillAttrList(const std::vector<CString>& attrs, std::vector<CString>& kept, std::vector<std::string>& list);

// ---- GetXKBLibList ----

class CWSInXKBLibList : public ns::ns1__getXKBLibList, public NORQ_WSNS::IWSInXKBLibList, public NORQ_WSNS::IInput {
public:
    XKB_NAME(NORQ_WSNS::kServGetXKBLibList)
    void SetLibType(const CString& strLibType) override;
    // Copies the ids into the request, replacing earlier ones: {3, 7} goes out as two "ppids"
    // elements, and an empty list as none.
    void SetPpids(const std::vector<int>& ids) override { ppids = ids; }

private:
    // Storage for the UTF-8 text behind the request's libType pointer; it must live until the call
    // has been made.
    std::string m_strLibType;
};
// The library names arrive as a list of strings held by value; GetResult decodes them into the
// caller's list, replacing what was there.
class CWSOutXKBLibList : public ns::ns1__getXKBLibListResponse,
                         public NORQ_WSNS::IWSOutXKBLibList,
                         public NORQ_WSNS::IOutput {
public:
    XKB_NAME(NORQ_WSNS::kServGetXKBLibList)
    bool GetResult(std::vector<CString>& names) override;
};
class CGetXKBLibListServ
    : public CXKBServT<CWSInXKBLibList, CWSOutXKBLibList, ns::ns1__getXKBLibList, ns::ns1__getXKBLibListResponse> {
public:
    // The key names the service to its callers and the label is the name of the web operation; the
    // last argument selects the proxy method and must fit the request and response types above.
    CGetXKBLibListServ() : CXKBServT(NORQ_WSNS::kServGetXKBLibList, L"getXKBLibList", &GJProxy::getXKBLibList) {}
};

// ---- GetXKBQDDEList ----

class CWSInXKBQDDEList : public ns::ns1__getXKBQDDEList, public NORQ_WSNS::IWSInXKBQDDEList, public NORQ_WSNS::IInput {
public:
    XKB_NAME(NORQ_WSNS::kServGetXKBQDDEList)
    void SetLibName(const CString& strLibName) override;
    // The text goes out as the "type" element, by way of m_strType.
    void SetType(const CString& strType) override;
    // This request calls its id list ppidList, not ppids as the library request does; the names
    // are those of the wire.
    void SetPpidList(const std::vector<int>& ids) override { ppidList = ids; }
    void SetProjAttrs(const std::vector<CString>& attrs) override;

private:
    // LibName and type are separate pointers in the request, so each needs a string of its own;
    // sharing one would make both elements carry the text set last.
    std::string m_strLibName;
    std::string m_strType;
    // The attributes as the caller gave them; what is sent is the UTF-8 list projAttrs.
    std::vector<CString> m_attrs;
};
// GetResult hands out records made with new and keeps no pointer to them. It empties the caller's
// vector first, so the caller must delete or save older records before asking again.
class CWSOutXKBQDDEList : public ns::ns1__getXKBQDDEListResponse,
                          public NORQ_WSNS::IWSOutXKBQDDEList,
                          public NORQ_WSNS::IOutput {
public:
    XKB_NAME(NORQ_WSNS::kServGetXKBQDDEList)
    bool GetResult(std::vector<QDDEItemRecord*>& items) override;
};
// Ties the bill and norm item query to its operation; the call itself comes from the base
// template.
class CGetXKBQDDEListServ
    : public CXKBServT<CWSInXKBQDDEList, CWSOutXKBQDDEList, ns::ns1__getXKBQDDEList, ns::ns1__getXKBQDDEListResponse> {
public:
    CGetXKBQDDEListServ() : CXKBServT(NORQ_WSNS::kServGetXKBQDDEList, L"getXKBQDDEList", &GJProxy::getXKBQDDEList) {}
};

// ---- GetXKBStruct: answers at once, with no call ----

class CWSInGetXKBProjStructInfo : public NORQ_WSNS::IWSInGetXKBProjStructInfo, public NORQ_WSNS::IInput {
public:
    // The parameter is ignored, as there is no request it could go into.
    XKB_NAME(L"")
    void SetParams(int) override {}
};
class CWSOutGetXKBProjStructInfo : public NORQ_WSNS::IWSOutGetXKBProjStructInfo, public NORQ_WSNS::IOutput {
public:
    // GetResult gives 1 whatever its arguments, so callers learn nothing about the project from
    // it.
    XKB_NAME(L"")
    int GetResult(int, int) override { return 1; }
};
// Derives from CWebServT directly, because CXKBServT needs a web operation with a request and a
// response, and this service has none.
class CGetXKBProjInfoServ
    : public NORQ_WSNS::CWebServT<CWSInGetXKBProjStructInfo, CWSOutGetXKBProjStructInfo, GJProxy> {
public:
    // The base still wants a way to make a proxy, so one is supplied although Run does not use it.
    CGetXKBProjInfoServ()
        : CWebServT(NORQ_WSNS::kServGetXKBStruct, [] { return AddinKit::NewSoapProxy<GJProxy>(SoapPacking::Plain); })
    {}
    // Gives 1, the value the component service returns on success, without touching the network.
    int Run() override { return 1; }
};

// ---- GetXKBCollList, GetXKBTieList ----

class CWSInGetXKBCollList : public ns::ns1__getXKBCollList,
                            public NORQ_WSNS::IWSInGetXKBCollList,
                            public NORQ_WSNS::IInput {
public:
    // The input's name is empty although the service itself has a key, so identify the service by
    // its own key and not by its input.
    XKB_NAME(L"")
    void SetPpids(const std::vector<int>& ids) override { ppids = ids; }
};
// Each reply entry holds only a grade and a diameter; GetResult adds the running number and
// appends the items to the caller's vector without emptying it.
class CWSOutGetXKBCollList : public ns::ns1__getXKBCollListResponse,
                             public NORQ_WSNS::IWSOutGetXKBCollList,
                             public NORQ_WSNS::IOutput {
public:
    XKB_NAME(L"")
    bool GetResult(std::vector<XKBSpecItem*>& items) override;
};
// Ties the list of grades and diameters to its operation.
class CGetXKBCollListServ : public CXKBServT<CWSInGetXKBCollList, CWSOutGetXKBCollList, ns::ns1__getXKBCollList,
                                             ns::ns1__getXKBCollListResponse> {
public:
    CGetXKBCollListServ() : CXKBServT(NORQ_WSNS::kServGetXKBCollList, L"getXKBCollList", &GJProxy::getXKBCollList) {}
};

// Has the same single id list as the collection input, but a type of its own, since the operation
// expects its own request.
class CWSInGetXKBTieList : public ns::ns1__getXKBTieList,
                           public NORQ_WSNS::IWSInGetXKBTieList,
                           public NORQ_WSNS::IInput {
public:
    XKB_NAME(L"")
    void SetPpids(const std::vector<int>& ids) override { ppids = ids; }
};
// The reply is a bare list of names. GetResult wraps each in a new numbered item that passes to
// the caller.
class CWSOutGetXKBTieList : public ns::ns1__getXKBTieListResponse,
                            public NORQ_WSNS::IWSOutGetXKBTieList,
                            public NORQ_WSNS::IOutput {
public:
    XKB_NAME(L"")
    bool GetResult(std::vector<XKBTieItem*>& items) override;
};
class CGetXKBTieListServ : public CXKBServT<CWSInGetXKBTieList, CWSOutGetXKBTieList, ns::ns1__getXKBTieList,
                                            ns::ns1__getXKBTieListResponse> {
public:
    CGetXKBTieListServ() : CXKBServT(NORQ_WSNS::kServGetXKBTieList, L"getXKBTieList", &GJProxy::getXKBTieList) {}
};

// ---- XKBAnalysis (collection) ----

class CWSInXKBAnalysis : public ns::ns1__startXKBCollAnalysis,
                         public NORQ_WSNS::IWSInXKBAnalysis,
                         public NORQ_WSNS::IInput {
public:
    // Set puts the filter records in m_filters and makes the request's vDimFilter point at them,
    // so the caller's own list is not needed after this returns.
    XKB_NAME(NORQ_WSNS::kServXKBAnalysis)
    void SetVDimFilter(const std::vector<DimFilterRecord>& filters) override { m_filters.Set(filters, vDimFilter); }
    void SetAttrList(const std::vector<CString>& attrs) override { FillAttrList(attrs, m_attrs, attrList); }

private:
    // Must live as long as the request is in use: vDimFilter holds bare pointers into it.
    CFilterHolder m_filters;
    // The caller's wide texts; the request sends attrList, which FillAttrList rebuilds together
    // with this list.
    std::vector<CString> m_attrs;
};
// The reply holds one optional wrapper with rows and time keys. When the wrapper is absent,
// GetResult still returns true and changes nothing, so an empty result is no sign of failure.
class CWSOutXKBAnalysis : public ns::ns1__startXKBCollAnalysisResponse,
                          public NORQ_WSNS::IWSOutXKBAnalysis,
                          public NORQ_WSNS::IOutput {
public:
    XKB_NAME(NORQ_WSNS::kServXKBAnalysis)
    bool GetResult(XKBCollResult& result) override;
};
// The key and the operation differ in name here: callers ask for kServXKBAnalysis, while
// startXKBCollAnalysis is called.
class CXKBAnalysisServ : public CXKBServT<CWSInXKBAnalysis, CWSOutXKBAnalysis, ns::ns1__startXKBCollAnalysis,
                                          ns::ns1__startXKBCollAnalysisResponse> {
public:
    CXKBAnalysisServ() : CXKBServT(NORQ_WSNS::kServXKBAnalysis, L"startXKBCollAnalysis", &GJProxy::startXKBCollAnalysis)
    {}
};

// ---- XKBTieAnalysis (joints) ----

class CWSInXKBTieAnalysis : public ns::ns1__startXKBJoinAnalysis,
                            public NORQ_WSNS::IWSInXKBTieAnalysis,
                            public NORQ_WSNS::IInput {
public:
    // Filters and attributes work as in the collection analysis; this request has no type text
    // either.
    XKB_NAME(NORQ_WSNS::kServXKBTieAnalysis)
    void SetVDimFilter(const std::vector<DimFilterRecord>& filters) override { m_filters.Set(filters, vDimFilter); }
    void SetAttrList(const std::vector<CString>& attrs) override { FillAttrList(attrs, m_attrs, attrList); }

private:
    CFilterHolder m_filters;
    std::vector<CString> m_attrs;
};
// Appends rows whose planned and actual lap counts have been cut to whole numbers.
class CWSOutXKBTieAnalysis : public ns::ns1__startXKBJoinAnalysisResponse,
                             public NORQ_WSNS::IWSOutXKBTieAnalysis,
                             public NORQ_WSNS::IOutput {
public:
    XKB_NAME(NORQ_WSNS::kServXKBTieAnalysis)
    bool GetResult(XKBLapResult& result) override;
};
// Callers ask for the tie analysis, and the web operation behind it is startXKBJoinAnalysis.
class CXKBTieAnalysisServ : public CXKBServT<CWSInXKBTieAnalysis, CWSOutXKBTieAnalysis, ns::ns1__startXKBJoinAnalysis,
                                             ns::ns1__startXKBJoinAnalysisResponse> {
public:
    CXKBTieAnalysisServ()
        : CXKBServT(NORQ_WSNS::kServXKBTieAnalysis, L"startXKBJoinAnalysis", &GJProxy::startXKBJoinAnalysis)
    {}
};

// ---- GetXKBQDDEAnalysis (bill and norm) ----

class CWSInStartXKBQDDEAnalysis : public NORQ_WSNS::IWSInStartXKBQDDEAnalysis,
                                  public ns::ns1__startXKBQDDEAnalysis,
                                  public NORQ_WSNS::IInput {
public:
    // Besides filters and attributes, this analysis sends a type text, which SetStrType stores in
    // m_strType for the request's strType pointer.
    XKB_NAME(NORQ_WSNS::kServGetXKBQDDEAnalysis)
    void SetStrType(std::wstring strType) override;
    void SetVDimFilter(const std::vector<DimFilterRecord>& filters) override { m_filters.Set(filters, vDimFilter); }
    void SetAttrList(const std::vector<CString>& attrs) override { FillAttrList(attrs, m_attrs, attrList); }

private:
    std::string m_strType;
    // Each analysis input has its own holder, so filters set for one analysis never change
    // another's request.
    CFilterHolder m_filters;
    std::vector<CString> m_attrs;
};
// Unlike the other two analyses, GetResult replaces the items on each call, while time keys
// already in the caller's map stay with their values.
class CWSOutStartXKBQDDEAnalysis : public NORQ_WSNS::IWSOutStartXKBQDDEAnalysis,
                                   public ns::ns1__startXKBQDDEAnalysisResponse,
                                   public NORQ_WSNS::IOutput {
public:
    XKB_NAME(NORQ_WSNS::kServGetXKBQDDEAnalysis)
    bool GetResult(QDDEAnalysisResult& result) override;
};
// Ties the bill and norm analysis to its operation.
class CStartXKBQDDEAnalysisServ
    : public CXKBServT<CWSInStartXKBQDDEAnalysis, CWSOutStartXKBQDDEAnalysis, ns::ns1__startXKBQDDEAnalysis,
                       ns::ns1__startXKBQDDEAnalysisResponse> {
public:
    CStartXKBQDDEAnalysisServ()
        : CXKBServT(NORQ_WSNS::kServGetXKBQDDEAnalysis, L"startXKBQDDEAnalysis", &GJProxy::startXKBQDDEAnalysis)
    {}
};

// ---- GetGJStructList, GetGJRegionList ----

// "ppid" always goes out, 0 until set.
class CInGetGJStructList : public ns::ns1__getGJStructList,
                           public NORQ_WSNS::IWSInGetGJStructList,
                           public NORQ_WSNS::IInput {
public:
    // The pointer is set once and SetPpid then changes only the number behind it: after
    // SetPpid(12) the element carries 12. A null pointer would leave the element out. Because it
    // points into this very object, a memberwise copy would still refer to the source's number.
    CInGetGJStructList() { ppid = &m_nPpid; }
    XKB_NAME(L"")
    void SetPpid(int nPpid) override { m_nPpid = nPpid; }

private:
    // Has its initial value before the constructor body takes its address.
    int m_nPpid = 0;
};
// GetResult fills plain values and replaces the caller's list, so there is nothing for the caller
// to delete.
class COutGetGJStructList : public ns::ns1__getGJStructListResponse,
                            public NORQ_WSNS::IWSOutGetGJStructList,
                            public NORQ_WSNS::IOutput {
public:
    XKB_NAME(L"")
    bool GetResult(std::vector<GJStructRecord>& out) override;
};
// Ties the structure list of one model to its operation.
class CGetGJStructListServ : public CXKBServT<CInGetGJStructList, COutGetGJStructList, ns::ns1__getGJStructList,
                                              ns::ns1__getGJStructListResponse> {
public:
    CGetGJStructListServ() : CXKBServT(NORQ_WSNS::kServGetGJStructList, L"getGJStructList", &GJProxy::getGJStructList)
    {}
};

class CInGetGJRegionList : public ns::ns1__getGJRegionList,
                           public NORQ_WSNS::IWSInGetGJRegionList,
                           public NORQ_WSNS::IInput {
public:
    // The same scheme as in the structure list: the request points at m_nPpid from the start, so
    // the element is present even if SetPpid is never called.
    CInGetGJRegionList() { ppid = &m_nPpid; }
    XKB_NAME(L"")
    void SetPpid(int nPpid) override { m_nPpid = nPpid; }

private:
    int m_nPpid = 0;
};
// Replaces the caller's regions with value records, each holding key, name and type.
class COutGetGJRegionList : public ns::ns1__getGJRegionListResponse,
                            public NORQ_WSNS::IWSOutGetGJRegionList,
                            public NORQ_WSNS::IOutput {
public:
    XKB_NAME(L"")
    bool GetResult(std::vector<GJRegionRecord>& out) override;
};
// Ties the region list of one model to its operation.
class CGetGJRegionListServ : public CXKBServT<CInGetGJRegionList, COutGetGJRegionList, ns::ns1__getGJRegionList,
                                              ns::ns1__getGJRegionListResponse> {
public:
    CGetGJRegionListServ() : CXKBServT(NORQ_WSNS::kServGetGJRegionList, L"getGJRegionList", &GJProxy::getGJRegionList)
    {}
};

// ---- getGJComponentList ----

// The request and reply as the service holds them; callers see the service itself.
class CComponentRequest : public ns::ns1__getGJComponentList, public NORQ_WSNS::IInput {
public:
    // The request has no fields, so there is nothing to set before a run.
    XKB_NAME(NORQ_WSNS::kServGetGJComponentList)
};
// Holds the reply only during Run, which empties its list once the components have been copied.
class CComponentResponse : public ns::ns1__getGJComponentListResponse, public NORQ_WSNS::IOutput {
public:
    XKB_NAME(NORQ_WSNS::kServGetGJComponentList)
};

// One object is the service, its input and its output. It keeps the components of every
// successful Run, one after the other, and hands out copies of all of them.
class CGetGJComponentListServ : public CXKBServT<CComponentRequest, CComponentResponse, ns::ns1__getGJComponentList,
                                                 ns::ns1__getGJComponentListResponse>,
                                public NORQ_WSNS::IInput,
                                public NORQ_WSNS::IOutput,
                                public NORQ_WSNS::IWSInGetGJComponentList,
                                public NORQ_WSNS::IWSOutGetGJComponentList {
public:
    // Passes the request and response types above to the common template, so the call works as for
    // the other services; only what happens after it differs.
    CGetGJComponentListServ()
        : CXKBServT(NORQ_WSNS::kServGetGJComponentList, L"getGJComponentList", &GJProxy::getGJComponentList)
    {}
    // One GetName overrides the function in every base that declares it, so the object gives the
    // same name as service, input and output.
    XKB_NAME(NORQ_WSNS::kServGetGJComponentList)
    NORQ_WSNS::IInput* GetInput() override { return static_cast<NORQ_WSNS::IInput*>(this); }
    NORQ_WSNS::IOutput* GetOutput() override { return static_cast<NORQ_WSNS::IOutput*>(this); }
    // Gives 1 when the components were added to the store and 0 when the call failed.
    int Run() override;
    // Needs a successful Run first; before that the store is empty and nothing is appended.
    void GetResult(std::vector<GJComponentRecord*>& out) override;

private:
    // Grows with each successful Run and is not emptied by any method here, so repeated runs list
    // the same components again.
    std::vector<GJComponentRecord> m_held;
};

#undef XKB_NAME

}  // namespace svcxkb
