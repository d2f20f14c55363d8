#pragma once

#include <memory>
#include <string>

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapError.h"
#include "ServiceCore/WSAddinBase.h"
#include "UserSoapUserWebServiceServiceSoapBindingProxy.h"

namespace svcuser {

using UserProxy = UserSoap::UserWebServiceServiceSoapBindingProxy;

// Longest endpoint address a call accepts, in bytes; a longer one is refused as a client fault.
constexpr size_t kMaxEndPointBytes = 2048;

// What every service of the add-in shares: the endpoint of its calls.
class CServBase {
public:
    virtual ~CServBase() = default;

protected:
    // Base address of "urlsetting.ini" (read afresh for every call) followed by the add-in's suffix,
    // in the ANSI code page. False when it is longer than kMaxEndPointBytes.
    bool GetEndPoint();
    // A new SOAP engine of the service's own, in the add-in's string and compression modes.
    static std::unique_ptr<UserProxy> NewProxy();
    // Runs one call: forgets the previous reply's data, resets the response, attaches the session
    // cookie when asked, sets the time-outs and the endpoint, then calls `call(endpoint)`.
    // Returns the engine's result (SOAP_OK on success).
    template <class Response, class Call>
    int CallService(UserProxy& proxy, Response& response, bool attachCookie, Call&& call);

    std::string m_strEndPoint;
};

template <class Response, class Call>
int CServBase::CallService(UserProxy& proxy, Response& response, bool attachCookie, Call&& call)
{
    TKVX_TOOLBOX::PrepareSoapCall(proxy.soap, attachCookie);
    // A failed call must never leave the previous reply readable as if it were this one's.
    response.soap_default(proxy.soap);
    if (!GetEndPoint()) return TKVX_TOOLBOX::RefuseSoapCall(proxy.soap, "endpoint address too long");
    return call(m_strEndPoint.c_str());
}

}  // namespace svcuser

namespace svcuser {

// The shape of every service object: lookup key, input, output and its own SOAP engine.
template <class In, class Out>
class CUserServT : public NORQ_WSNS::CWebServT<In, Out, UserProxy>, public CServBase {
public:
    explicit CUserServT(const wchar_t* key) : NORQ_WSNS::CWebServT<In, Out, UserProxy>(key, &CServBase::NewProxy) {}
};

}  // namespace svcuser
