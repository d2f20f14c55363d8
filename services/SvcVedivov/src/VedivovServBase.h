#pragma once

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "VedivovSoapVedivovWebServiceServiceSoapBindingProxy.h"

namespace svcvedivov {

namespace ns = VedivovSoap;
using VedivovProxy = ns::VedivovWebServiceServiceSoapBindingProxy;

// The add-in's manager: owns its eleven service objects, in the fixed registration order.
class CSvcVedivovMng : public AddinKit::CAddinMngT<CSvcVedivovMng> {
public:
    CSvcVedivovMng();
};

// The shape of every service object of the add-in: one proxy call with the session cookie, the
// endpoint read afresh from the settings file for every call. Each object holds its own address,
// so the loader thread and the user-interface thread may run different services at once.
template <class In, class Out, class Req, class Resp>
class CVedivovServT
    : public AddinKit::CServT<VedivovProxy, AddinKit::FreshEndPoint<CSvcVedivovMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<VedivovProxy, AddinKit::FreshEndPoint<CSvcVedivovMng>, In, Out, Req, Resp>;

public:
    CVedivovServT(const wchar_t* key, const wchar_t* faultLabel, typename Base::Operation operation)
        : Base(key, faultLabel, AddinKit::SoapPacking::Plain, operation)
    {}
};

}  // namespace svcvedivov
