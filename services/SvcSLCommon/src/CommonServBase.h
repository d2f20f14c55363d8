#pragma once

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "SLCommonSoapSLCommonWebServiceServiceSoapBindingProxy.h"

namespace svcslcommon {

using CommonProxy = SLCommonSoap::SLCommonWebServiceServiceSoapBindingProxy;
using AddinKit::SoapPacking;

// The add-in's manager: owns its seven service objects, in the fixed registration order.
class CSvcSLCommonMng : public AddinKit::CAddinMngT<CSvcSLCommonMng> {
public:
    CSvcSLCommonMng();
};

// The shape of every service object of the add-in: one proxy call, the endpoint read afresh from
// the settings file for every call.
template <class In, class Out, class Req, class Resp>
class CCommonServT
    : public AddinKit::CServT<CommonProxy, AddinKit::FreshEndPoint<CSvcSLCommonMng>, In, Out, Req, Resp> {
public:
    using AddinKit::CServT<CommonProxy, AddinKit::FreshEndPoint<CSvcSLCommonMng>, In, Out, Req, Resp>::CServT;
};

}  // namespace svcslcommon
