#pragma once

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "OrgSoapOrgWebServiceServiceSoapBindingProxy.h"

namespace svcorgan {

using OrgProxy = OrgSoap::OrgWebServiceServiceSoapBindingProxy;
using AddinKit::SoapPacking;

// The add-in's manager: owns its 13 service objects, in the fixed registration order.
class CSvcOrganMng : public AddinKit::CAddinMngT<CSvcOrganMng> {
public:
    CSvcOrganMng();
};

// The shape of every service object of the add-in: one proxy call in MTOM packaging, the
// endpoint by the toolbox's cached rule.
template <class In, class Out, class Req, class Resp>
class COrganServT : public AddinKit::CServT<OrgProxy, AddinKit::CachedEndPoint<CSvcOrganMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<OrgProxy, AddinKit::CachedEndPoint<CSvcOrganMng>, In, Out, Req, Resp>;

public:
    COrganServT(const wchar_t* key, const wchar_t* label, typename Base::Operation operation)
        : Base(key, label, SoapPacking::Mtom, operation)
    {}
};

// An input or output that answers `Name` when asked for its name: the plain services answer their
// key, the item and lock services "".
template <class Base, const wchar_t* const* Name>
class CNamedT : public Base {
public:
    CString GetName() override { return *Name; }
};

}  // namespace svcorgan
