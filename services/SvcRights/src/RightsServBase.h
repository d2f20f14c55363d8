#pragma once

#include <string>
#include <vector>

#include "AddinKit/EndPointRules.h"
#include "AddinKit/ReplyLists.h"
#include "AddinKit/ServT.h"
#include "CommonKit/SoapText.h"
#include "RightsSoapAuthWebServiceServiceSoapBindingProxy.h"
#include "SvcRights/RightsServices.h"
#include "SvcRightsMng.h"

namespace svcrights {

using RightsProxy = RightsSoap::AuthWebServiceServiceSoapBindingProxy;
using AddinKit::SoapPacking;
using RightsEndPoint = AddinKit::CachedEndPoint<CSvcRightsMng>;

// The shape of a service object of the add-in: one proxy call, the endpoint by the toolbox's
// cached rule.
template <class In, class Out, class Req, class Resp>
class CRightsServT : public AddinKit::CServT<RightsProxy, RightsEndPoint, In, Out, Req, Resp> {
public:
    using AddinKit::CServT<RightsProxy, RightsEndPoint, In, Out, Req, Resp>::CServT;
};

// Appends the users of a reply list, names decoded from UTF-8, null entries skipped.
inline void AppendUsers(const std::vector<RightsSoap::ns1__userSimpleInfo*>& list,
                        std::vector<NORQ_WSNS::IdNameItem>& users)
{
    AddinKit::ForEachEntry(list, [&](const RightsSoap::ns1__userSimpleInfo& u) {
        NORQ_WSNS::IdNameItem item;
        item.nId = u.userId;
        item.strName = TKVX_TOOLBOX::FromReplyUtf8(u.userName);
        users.push_back(item);
    });
}

}  // namespace svcrights
