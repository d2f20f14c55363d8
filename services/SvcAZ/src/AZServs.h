#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AZSoapAZWebServiceServiceSoapBindingProxy.h"
#include "AddinKit/AddinMng.h"
#include "AddinKit/DimFilters.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "SvcAZ/AZServices.h"

// The twelve service objects of the installation add-in, their inputs and outputs. Inputs derive
// from the operation's request, outputs from its response: the input is the request on the wire
// and a call fills the output in place.
namespace svcaz {

namespace ns = AZSoap;
using AZProxy = ns::AZWebServiceServiceSoapBindingProxy;

// The add-in's manager: owns its twelve services in the fixed registration order. It offers no
// groups, and asking for one gives null rather than an error.
class CSvcAZMng : public AddinKit::CAddinMngT<CSvcAZMng> {
public:
    CSvcAZMng();
    NORQ_WSNS::IWebServGrp* GetServGrp(unsigned int) override { return nullptr; }
};

// One proxy call per Run, the endpoint read afresh from the settings file for every call.
template <class In, class Out, class Req, class Resp>
class CAZServT : public AddinKit::CServT<AZProxy, AddinKit::FreshEndPoint<CSvcAZMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<AZProxy, AddinKit::FreshEndPoint<CSvcAZMng>, In, Out, Req, Resp>;

public:
    CAZServT(const wchar_t* key, const wchar_t* label, typename Base::Operation operation)
        : Base(key, label, AddinKit::SoapPacking::Plain, operation)
    {}
};

#define AZ_NAME(key) \
    CString GetName() override { return key; }

// A service class: its key, its SOAP operation (the fault label) and its input and output.
#define AZ_SERV(Class, In, Out, op, key)                                             \
    class Class : public CAZServT<In, Out, ns::ns1__##op, ns::ns1__##op##Response> { \
    public:                                                                          \
        Class() : CAZServT(key, L## #op, &AZProxy::op) {}                            \
    }

// ---- shared pieces of the inputs ----

// Replaces a request's text list by the UTF-8 forms of the caller's texts.
void SetUtf8List(const std::vector<CString>& texts, std::vector<std::string>& member);

// ---- libraries ----

class CWSInAZQDLib : public ns::ns1__getAZQDLibList, public NORQ_WSNS::IWSInAZQDLib, public NORQ_WSNS::IInput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZQDLib)
    void SetPpidList(const std::vector<int>& ppids) override { ppidList = ppids; }
};
class CWSOutAZQDLib : public ns::ns1__getAZQDLibListResponse,
                      public NORQ_WSNS::IWSOutAZQDLib,
                      public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZQDLib)
    bool GetResult(std::vector<CString>& names) override;
};
class CWSInAZDELib : public ns::ns1__getAZDELibList, public NORQ_WSNS::IWSInAZDELib, public NORQ_WSNS::IInput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZDELib)
    void SetPpidList(const std::vector<int>& ppids) override { ppidList = ppids; }
};
class CWSOutAZDELib : public ns::ns1__getAZDELibListResponse,
                      public NORQ_WSNS::IWSOutAZDELib,
                      public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZDELib)
    bool GetResult(std::vector<CString>& names) override;
};
AZ_SERV(CAZQDLibServ, CWSInAZQDLib, CWSOutAZQDLib, getAZQDLibList, NORQ_WSNS::kServGetAZQDLib);
AZ_SERV(CAZDELibServ, CWSInAZDELib, CWSOutAZDELib, getAZDELibList, NORQ_WSNS::kServGetAZDELib);

// ---- bill and norm items ----

class CWSInAZQDDEItem : public ns::ns1__getAZQDDEItemList, public NORQ_WSNS::IWSInAZQDDEItem, public NORQ_WSNS::IInput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZQDDEItem)
    void SetLibName(const CString& name) override;
    void SetPpids(const std::vector<int>& ids) override { ppids = ids; }
    void SetProjAttrs(const std::vector<CString>& attrs) override { SetUtf8List(attrs, projAttrs); }
    void SetType(const CString& text) override;

private:
    std::string m_strLibName, m_strType;
};
class CWSOutAZQDDEItem : public ns::ns1__getAZQDDEItemListResponse,
                         public NORQ_WSNS::IWSOutAZQDDEItem,
                         public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZQDDEItem)
    bool GetResult(std::vector<QDDEItemRecord*>& items) override;
};
AZ_SERV(CAZQDDEItemServ, CWSInAZQDDEItem, CWSOutAZQDDEItem, getAZQDDEItemList, NORQ_WSNS::kServGetAZQDDEItem);

// ---- consumption and attachment items ----

class CInConsumItem : public ns::ns1__getConsumItemList, public NORQ_WSNS::IWSInConsum, public NORQ_WSNS::IInput {
public:
    AZ_NAME(NORQ_WSNS::kServGetConsumItemList)
    void SetPpids(const std::vector<int>& ids) override { ppids = ids; }
    void SetType(int nType) override
    {
        m_nType = nType;
        type = &m_nType;
    }
    void SetProjAttrs(const std::vector<CString>& attrs) override { SetUtf8List(attrs, projAttrs); }

private:
    int m_nType = 0;
};
class COutConsumItem : public ns::ns1__getConsumItemListResponse,
                       public NORQ_WSNS::IWSOutConsumItem,
                       public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServGetConsumItemList)
    bool GetResult(std::vector<ConsumItemRecord*>& items) override;
};
class CInAttachItem : public ns::ns1__getAttachItemList, public NORQ_WSNS::IWSInAttach, public NORQ_WSNS::IInput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAttachItemList)
    void SetPpids(const std::vector<int>& ids) override { ppids = ids; }
    void SetProjAttrs(const std::vector<CString>& attrs) override { SetUtf8List(attrs, projAttrs); }
};
class COutAttachItem : public ns::ns1__getAttachItemListResponse,
                       public NORQ_WSNS::IWSOutAttachItem,
                       public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAttachItemList)
    bool GetResult(std::vector<AttachItemRecord*>& items) override;
};
AZ_SERV(CConsumItemListServ, CInConsumItem, COutConsumItem, getConsumItemList, NORQ_WSNS::kServGetConsumItemList);
AZ_SERV(CAttachItemListServ, CInAttachItem, COutAttachItem, getAttachItemList, NORQ_WSNS::kServGetAttachItemList);

// ---- analyses ----

// The input of an analysis: the request `Req` whose filter and attribute lists are the members
// `Filters` and `Attrs`, and the interface `Iface` (IWSInAZAnalysis or one derived from it).
template <class Req, class Iface, std::vector<ns::ns1__dimFilter*> Req::*Filters, std::vector<std::string> Req::*Attrs>
class CAnalysisInT : public Req, public Iface, public NORQ_WSNS::IInput {
public:
    void SetVDimFilters(const std::vector<DimFilterRecord>& filters) override
    {
        m_filters.Set(filters, this->*Filters, AddinKit::FilterText::Utf8, this->soap);
    }
    void SetProjAttrs(const std::vector<CString>& attrs) override { SetUtf8List(attrs, this->*Attrs); }

private:
    AddinKit::DimFilterRecords<ns::ns1__dimFilter> m_filters;
};

class CWSInShighAnalysis
    : public CAnalysisInT<ns::ns1__startAZShighAnalysis, NORQ_WSNS::IWSInAZAnalysis,
                          &ns::ns1__startAZShighAnalysis::vDimFilters, &ns::ns1__startAZShighAnalysis::projAttrs> {
public:
    AZ_NAME(NORQ_WSNS::kServShighAnalysis)
};
class CWSInConsumAnalysis
    : public CAnalysisInT<ns::ns1__startAZConsumAnalysis, NORQ_WSNS::IWSInAZAnalysis,
                          &ns::ns1__startAZConsumAnalysis::vDimFilters, &ns::ns1__startAZConsumAnalysis::projAttrs> {
public:
    AZ_NAME(NORQ_WSNS::kServConsumAnalysis)
};
class CWSInAttachAnalysis
    : public CAnalysisInT<ns::ns1__startAZAttachAnalysis, NORQ_WSNS::IWSInAZAnalysis,
                          &ns::ns1__startAZAttachAnalysis::vDimFilters, &ns::ns1__startAZAttachAnalysis::projAttrs> {
public:
    AZ_NAME(NORQ_WSNS::kServAttachAnalysis)
};
class CWSInAZQDDEAnalysis
    : public CAnalysisInT<ns::ns1__startAZQDDEAnalysis, NORQ_WSNS::IWSInAZQDDEAnalysis,
                          &ns::ns1__startAZQDDEAnalysis::vDimFilter, &ns::ns1__startAZQDDEAnalysis::projAttr> {
public:
    AZ_NAME(NORQ_WSNS::kServAZQDDEAnalysis)
    void SetStrType(const std::wstring& type) override;

private:
    std::string m_strType;
};

class CWSOutShighAnalysis : public ns::ns1__startAZShighAnalysisResponse,
                            public NORQ_WSNS::IWSOutAZSHighAnalysis,
                            public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServShighAnalysis)
    bool GetResult(AZReportResult& result) override;
};
class CWSOuConsumAnalysis : public ns::ns1__startAZConsumAnalysisResponse,
                            public NORQ_WSNS::IWSOutAZConsumAnalysis,
                            public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServConsumAnalysis)
    bool GetResult(AZReportResult& result) override;
};
class CWSOutAttachAnalysis : public ns::ns1__startAZAttachAnalysisResponse,
                             public NORQ_WSNS::IWSOutAZAttachAnalysis,
                             public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServAttachAnalysis)
    bool GetResult(std::vector<AttachReportRecord>& rows) override;
};
class CWSOutAZQDDEAnalysis : public ns::ns1__startAZQDDEAnalysisResponse,
                             public NORQ_WSNS::IWSOutAZQDDEAnalysis,
                             public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServAZQDDEAnalysis)
    bool GetResult(QDDEAnalysisResult& result) override;
};

AZ_SERV(CAZQDDEAnalysisServ, CWSInAZQDDEAnalysis, CWSOutAZQDDEAnalysis, startAZQDDEAnalysis,
        NORQ_WSNS::kServAZQDDEAnalysis);
AZ_SERV(CConsumAnalysisServ, CWSInConsumAnalysis, CWSOuConsumAnalysis, startAZConsumAnalysis,
        NORQ_WSNS::kServConsumAnalysis);
AZ_SERV(CAttachAnalysisServ, CWSInAttachAnalysis, CWSOutAttachAnalysis, startAZAttachAnalysis,
        NORQ_WSNS::kServAttachAnalysis);
AZ_SERV(CShighAnalysisServ, CWSInShighAnalysis, CWSOutShighAnalysis, startAZShighAnalysis,
        NORQ_WSNS::kServShighAnalysis);

// ---- the trees of one model ----

// The structure and system requests always carry "ppid", 0 until set.
class CIn_getAZStructList : public ns::ns1__getAZStructList,
                            public NORQ_WSNS::IWSIn_getAZStructList,
                            public NORQ_WSNS::IInput {
public:
    CIn_getAZStructList() { ppid = &m_nPpid; }
    AZ_NAME(NORQ_WSNS::kServGetAZStructList)
    void SetPpid(int nPpid) override { m_nPpid = nPpid; }

private:
    int m_nPpid = 0;
};
class CIn_getAZSystemList : public ns::ns1__getAZSystemList,
                            public NORQ_WSNS::IWSIn_getAZSystemList,
                            public NORQ_WSNS::IInput {
public:
    CIn_getAZSystemList() { ppid = &m_nPpid; }
    AZ_NAME(NORQ_WSNS::kServGetAZSystemList)
    void SetPpid(int nPpid) override { m_nPpid = nPpid; }

private:
    int m_nPpid = 0;
};
class CIn_getAZComponentList : public ns::ns1__getAZComponentList,
                               public NORQ_WSNS::IWSIn_getAZComponentList,
                               public NORQ_WSNS::IInput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZComponentList)
};
class COut_getAZStructList : public ns::ns1__getAZStructListResponse,
                             public NORQ_WSNS::IWSOut_getAZStructList,
                             public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZStructList)
    int GetResult(std::vector<AZStructRecord>& records) override;
};
class COut_getAZSystemList : public ns::ns1__getAZSystemListResponse,
                             public NORQ_WSNS::IWSOut_getAZSystemList,
                             public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZSystemList)
    int GetResult(std::vector<AZSystemRecord>& records) override;
};
class COut_getAZComponentList : public ns::ns1__getAZComponentListResponse,
                                public NORQ_WSNS::IWSOut_getAZComponentList,
                                public NORQ_WSNS::IOutput {
public:
    AZ_NAME(NORQ_WSNS::kServGetAZComponentList)
    int GetResult(std::vector<AZComponentRecord*>& records) override;
};
AZ_SERV(CServ_getAZComponentList, CIn_getAZComponentList, COut_getAZComponentList, getAZComponentList,
        NORQ_WSNS::kServGetAZComponentList);
AZ_SERV(CServ_getAZStructList, CIn_getAZStructList, COut_getAZStructList, getAZStructList,
        NORQ_WSNS::kServGetAZStructList);
AZ_SERV(CServ_getAZSystemList, CIn_getAZSystemList, COut_getAZSystemList, getAZSystemList,
        NORQ_WSNS::kServGetAZSystemList);

}  // namespace svcaz
