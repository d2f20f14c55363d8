#pragma once

// The one path of a SOAP operation of a service half: a missing request is refused, the half is called with the
// session of the call (the half checks its caller), and its fault goes back as a SOAP fault, its value into the
// response.

#include <string>
#include <type_traits>
#include <utility>

#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "SoapEnv/AccountHeader.h"
#include "stdsoap2.h"

namespace platform_server {

// The answer to an operation whose request element came empty or nil.
inline int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

namespace soap_answer {

template <class T>
struct IsOrFault : std::false_type {};
template <class T>
struct IsOrFault<OrFault<T>> : std::true_type {};

// `put` takes the value (or nothing, for a call that gives none), or is the response field it is assigned to.
template <class Value, class Sink>
void PutValue(Value& value, Sink&& put)
{
    if constexpr (std::is_invocable_v<Sink&, Value&>) put(value);
    else put = std::move(value);
}

template <class Half, class Call, class Sink>
int Serve(struct soap* soap, Call&& run, Sink&& put)
{
    ReleaseReadBuffers(soap);  // the request is read
    using Given = decltype(run(LogicOf<Half>(soap), CallOf(soap).sessionId));
    if constexpr (std::is_void_v<Given>) {
        run(LogicOf<Half>(soap), CallOf(soap).sessionId);
        put();
    } else {
        auto given = run(LogicOf<Half>(soap), CallOf(soap).sessionId);
        if constexpr (IsOrFault<Given>::value) {
            if (const ServiceFault* fault = given.fault()) return AnswerFault(soap, *fault);
            if constexpr (std::is_same_v<Given, OrFault<void>>) put();
            else PutValue(*given, std::forward<Sink>(put));
        } else {
            PutValue(given, std::forward<Sink>(put));
        }
    }
    return SOAP_OK;
}

}  // namespace soap_answer

// Answers the operation: MissingRequest without `rq`; else `run(half, sessionId)` on the logic object `Half` of
// the call, and its value to `put` (a function of the value, or the response field to assign), or its fault.
template <class Half, class Request, class Call, class Sink>
int Answer(struct soap* soap, const Request* rq, Call&& run, Sink&& put)
{
    if (!rq) return MissingRequest(soap);
    return soap_answer::Serve<Half>(soap, std::forward<Call>(run), std::forward<Sink>(put));
}

// The same for an operation that reads nothing of its request, which may then be missing.
template <class Half, class Call, class Sink>
int AnswerAnyRequest(struct soap* soap, Call&& run, Sink&& put)
{
    return soap_answer::Serve<Half>(soap, std::forward<Call>(run), std::forward<Sink>(put));
}

// For the services whose callers name themselves in each request's SOAP header instead of a session: the account
// of the header as the logic object `Half` checks it (its CheckAccount), SOAP_OK or the fault answered. The header
// is dropped: gSOAP would write it, password included, back into the answer.
template <class Half>
int CheckHeaderAccount(struct soap* soap, HeaderAccount& account)
{
    std::string user, password, enterprise;
    soap_env::TakeAccountHeader(soap, user, password, enterprise);
    if (auto fault = LogicOf<Half>(soap).CheckAccount(FromClientUtf8(&user), FromClientUtf8(&password),
                                                      FromClientUtf8(&enterprise), account))
        return AnswerFault(soap, *fault);
    return SOAP_OK;
}

// Opens an operation of such a service: `account` is the header's, or the operation ends with the fault.
#define PLATFORM_SERVER_CHECK_ACCOUNT(Half, soap, account) \
    platform_server::HeaderAccount account;                \
    if (int refused = platform_server::CheckHeaderAccount<Half>(soap, account)) return refused

// A `put` for a call whose value the response does not carry.
constexpr auto kNothingToPut = [](auto&&...) {};

}  // namespace platform_server
