#pragma once

#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "ProjectSoapProjectWebServiceServiceSoapBindingProxy.h"
#include "SvcProjectMng.h"

namespace svcproject {

using ProjectProxy = ProjectSoap::ProjectWebServiceServiceSoapBindingProxy;
using AddinKit::SoapPacking;

// The shape of every service object of the add-in: one proxy call, the endpoint by the toolbox's
// cached rule.
template <class In, class Out, class Req, class Resp>
class CProjServT : public AddinKit::CServT<ProjectProxy, AddinKit::CachedEndPoint<CSvcProjectMng>, In, Out, Req, Resp> {
public:
    using AddinKit::CServT<ProjectProxy, AddinKit::CachedEndPoint<CSvcProjectMng>, In, Out, Req, Resp>::CServT;
};

}  // namespace svcproject
