#pragma once

// The one path of a SOAP operation of a service half: a missing request is refused, the half is called with the
// session of the call (the half checks its caller), and its fault goes back as a SOAP fault, its value into the
// response.

#include <optional>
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

// The answer to an operation whose request element came empty or nil, or, naming it in `missing`, the field it
// cannot do without.
constexpr const char* kMissingRequest = "Missing request";
inline int MissingRequest(struct soap* soap, const char* missing = kMissingRequest)
{
    return soap_sender_fault(soap, missing, nullptr);
}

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

// A call's fault without a value: `std::optional<ServiceFault>`.
template <class T>
struct IsFaultOnly : std::is_same<T, std::optional<ServiceFault>> {};

// `run(half, who)` on the logic object `Half` of the call, who being the caller's session or header account.
template <class Half, class Who, class Call, class Sink>
int Serve(struct soap* soap, const Who& who, Call&& run, Sink&& put)
{
    ReleaseReadBuffers(soap);  // the request is read
    Half& half = LogicOf<Half>(soap);
    using Given = decltype(run(half, who));
    if constexpr (std::is_void_v<Given>) {
        run(half, who);
        put();
    } else {
        auto given = run(half, who);
        if constexpr (IsOrFault<Given>::value) {
            if (const ServiceFault* fault = given.fault()) return AnswerFault(soap, *fault);
            if constexpr (std::is_same_v<Given, OrFault<void>>) put();
            else PutValue(*given, std::forward<Sink>(put));
        } else if constexpr (IsFaultOnly<Given>::value) {
            if (given) return AnswerFault(soap, *given);
            put();
        } else {
            PutValue(given, std::forward<Sink>(put));
        }
    }
    return SOAP_OK;
}

}  // namespace soap_answer

// Answers an operation that cannot do without `part` of its request (the request itself, or a field of it, null also
// when the request is missing): without it the client fault `missing`; else `run(half, sessionId)` on the logic
// object `Half` of the call, and its value to `put` (a function of the value, or the response field to assign), or
// its fault. `run` gives its value, an OrFault, a std::optional<ServiceFault> or nothing.
template <class Half, class Part, class Call, class Sink>
int Answer(struct soap* soap, const Part* part, const char* missing, Call&& run, Sink&& put)
{
    if (!part) return MissingRequest(soap, missing);
    return soap_answer::Serve<Half>(soap, CallOf(soap).sessionId, std::forward<Call>(run), std::forward<Sink>(put));
}

// The same where the refusal names no field: MissingRequest without `rq` (the request, or the part of it the
// operation cannot do without).
template <class Half, class Request, class Call, class Sink>
int Answer(struct soap* soap, const Request* rq, Call&& run, Sink&& put)
{
    return Answer<Half>(soap, rq, kMissingRequest, std::forward<Call>(run), std::forward<Sink>(put));
}

// The same for an operation that reads nothing of its request, which may then be missing.
template <class Half, class Call, class Sink>
int AnswerAnyRequest(struct soap* soap, Call&& run, Sink&& put)
{
    return soap_answer::Serve<Half>(soap, CallOf(soap).sessionId, std::forward<Call>(run), std::forward<Sink>(put));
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

// Answers an operation of such a service: the header's account is checked first (its fault ends the operation),
// then as Answer, with `run(half, account)`.
template <class Half, class Request, class Call, class Sink>
int AnswerAccount(struct soap* soap, const Request* rq, Call&& run, Sink&& put)
{
    HeaderAccount account;
    if (int refused = CheckHeaderAccount<Half>(soap, account)) return refused;
    if (!rq) return MissingRequest(soap);
    return soap_answer::Serve<Half>(soap, account, std::forward<Call>(run), std::forward<Sink>(put));
}

// The same for an operation that does without its request.
template <class Half, class Call, class Sink>
int AnswerAccountAnyRequest(struct soap* soap, Call&& run, Sink&& put)
{
    HeaderAccount account;
    if (int refused = CheckHeaderAccount<Half>(soap, account)) return refused;
    return soap_answer::Serve<Half>(soap, account, std::forward<Call>(run), std::forward<Sink>(put));
}

// A `put` for a call whose value the response does not carry.
constexpr auto kNothingToPut = [](auto&&...) {};

}  // namespace platform_server
