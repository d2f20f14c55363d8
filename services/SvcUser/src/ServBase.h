#pragma once

#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "SvcUserMng.h"
#include "UserSoapUserWebServiceServiceSoapBindingProxy.h"

namespace svcuser {

using UserProxy = UserSoap::UserWebServiceServiceSoapBindingProxy;

// The shape of every service object of the add-in: one proxy call in plain packing, the endpoint
// read afresh from "urlsetting.ini" for every call.
template <class In, class Out, class Req, class Resp>
class CUserServT : public AddinKit::CServT<UserProxy, AddinKit::FreshEndPoint<CSvcUserMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<UserProxy, AddinKit::FreshEndPoint<CSvcUserMng>, In, Out, Req, Resp>;

public:
    CUserServT(const wchar_t* key, const wchar_t* faultLabel, typename Base::Operation operation)
        : Base(key, faultLabel, AddinKit::SoapPacking::Plain, operation)
    {}
};

}  // namespace svcuser
