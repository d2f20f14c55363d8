#pragma once

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "TJSoapTJWebServiceServiceSoapBindingProxy.h"

namespace svctj {

using TJProxy = TJSoap::TJWebServiceServiceSoapBindingProxy;
using AddinKit::SoapPacking;

// The add-in's manager: owns its eight service objects, in the fixed registration order.
class CSvcTJMng : public AddinKit::CAddinMngT<CSvcTJMng> {
public:
    CSvcTJMng();
};

// The shape of every service object of the add-in: one proxy call, the endpoint through the
// toolbox's cached base address.
template <class In, class Out, class Req, class Resp>
class CTJServT : public AddinKit::CServT<TJProxy, AddinKit::CachedEndPoint<CSvcTJMng>, In, Out, Req, Resp> {
public:
    using AddinKit::CServT<TJProxy, AddinKit::CachedEndPoint<CSvcTJMng>, In, Out, Req, Resp>::CServT;
};

}  // namespace svctj
