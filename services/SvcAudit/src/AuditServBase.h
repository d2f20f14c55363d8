#pragma once

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "AuditSoapAuditManagementWebServiceServiceSoapBindingProxy.h"

namespace svcaudit {

using AuditProxy = AuditSoap::AuditManagementWebServiceServiceSoapBindingProxy;

// The add-in's manager: owns its fourteen service objects, in the fixed registration order.
class CSvcAuditMng : public AddinKit::CAddinMngT<CSvcAuditMng> {
public:
    CSvcAuditMng();
};

// The shape of every service object of the add-in: one proxy call, the endpoint read afresh from
// the settings file for every call, a fault reported under the operation's name.
template <class In, class Out, class Req, class Resp>
class CAuditServT : public AddinKit::CServT<AuditProxy, AddinKit::FreshEndPoint<CSvcAuditMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<AuditProxy, AddinKit::FreshEndPoint<CSvcAuditMng>, In, Out, Req, Resp>;

public:
    CAuditServT(const wchar_t* key, const wchar_t* operation, typename Base::Operation call)
        : Base(key, operation, AddinKit::SoapPacking::Plain, call)
    {}
};

}  // namespace svcaudit
