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
// toolbox's cached base address; a reply with an unknown element beside the response fails.
template <class In, class Out, class Req, class Resp>
class CTJServT : public AddinKit::CServT<TJProxy, AddinKit::CachedEndPoint<CSvcTJMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<TJProxy, AddinKit::CachedEndPoint<CSvcTJMng>, In, Out, Req, Resp>;

public:
    CTJServT(const wchar_t* key, const wchar_t* faultLabel, SoapPacking packing, typename Base::Operation operation)
        : Base(key, faultLabel, packing, operation)
    {
        this->m_bRefuseUnknownBodyElements = true;
    }
};

}  // namespace svctj
