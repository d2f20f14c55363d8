#pragma once

#include <memory>
#include <string>

#include "AddinKit/EndPointRules.h"
#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapError.h"
#include "ServiceCore/WSAddinBase.h"
#include "stdsoap2.h"

namespace AddinKit {

// How a service's SOAP context packs its messages: MTOM accepts attachment packaging (no request
// carries one), plain is the engine's default. UTF-8 strings either way.
enum class SoapPacking { Plain, Mtom };

// The engine skips an element it does not know. Inside the response that stays so; one beside the
// response in the Body is noted here (the context's `fignore` hook), and a service that refuses such
// replies fails the call once it is read (the elements the service description knows are read there
// and dropped by the engine without asking).
inline bool& UnknownBodyElementSeen()
{
    thread_local bool seen = false;
    return seen;
}

inline int NoteUnknownBodyElement(struct soap* soap, const char*)
{
    // Level 2: a child of the Body (the Envelope and the Body entered); deeper ones are the response's.
    if (soap->part == SOAP_IN_BODY && soap->level <= 2) UnknownBodyElementSeen() = true;
    return SOAP_OK;
}

// A new SOAP context of a service object of its own, in the toolbox's string and compression modes.
template <class Proxy>
std::unique_ptr<Proxy> NewSoapProxy(SoapPacking packing)
{
    auto proxy = std::make_unique<Proxy>();
    TKVX_TOOLBOX::InitSoapContext(proxy->soap);
    if (packing == SoapPacking::Mtom) {
        soap_set_imode(proxy->soap, SOAP_ENC_MTOM);
        soap_set_omode(proxy->soap, SOAP_ENC_MTOM);
    }
    return proxy;
}

// The shape of a service object that runs one operation of the generated proxy `Proxy`: lookup key,
// input, output and a SOAP context of its own, the endpoint from `EndPointRule::Make(urlSettings)`. `In` derives
// from the request class Req and `Out` from the response class Resp, so the input is the request on
// the wire and a successful call fills the output in place.
//
// Run: 1 on success; after a fault the fault is reported under the service's label (with a box)
// and Run returns 0. A service that differs (no cookie, a quiet fault, the error type as result)
// overrides Run with Call and Report. A service that sets m_bRefuseUnknownBodyElements fails a call
// whose reply has, beside the response in the Body, an element its description does not know.
template <class Proxy, class EndPointRule, class In, class Out, class Req, class Resp>
class CServT : public NORQ_WSNS::CWebServT<In, Out, Proxy> {
    using Base = NORQ_WSNS::CWebServT<In, Out, Proxy>;
    static_assert(kMaxEndPointBytes < sizeof(soap::endpoint), "the engine must hold every address we send");

public:
    using Operation = int (Proxy::*)(const char*, const char*, Req*, Resp&);

    CServT(const wchar_t* key, const wchar_t* faultLabel, SoapPacking packing, Operation operation)
        : Base(key, [packing] { return NewSoapProxy<Proxy>(packing); }), m_strFaultLabel(faultLabel),
          m_operation(operation)
    {}

    int Run() override
    {
        if (Call() == SOAP_OK) return 1;
        Report(true);
        return 0;
    }

protected:
    // One call: the previous reply's data go, the session cookie is attached when asked, the
    // response is reset (a failed call must never leave the previous reply readable as if it were
    // this one's), the endpoint is made, then the operation runs with the empty SOAPAction. An
    // address over kMaxEndPointBytes fails the call as a client fault before anything is sent.
    // Returns the engine's result (SOAP_OK on success).
    int Call(bool bAttachCookie = true)
    {
        Proxy& proxy = *this->m_pProxy;
        const os::ProfileSnapshot urlSettings = TKVX_TOOLBOX::ReadUrlSettings();
        TKVX_TOOLBOX::PrepareSoapCall(proxy.soap, bAttachCookie, urlSettings);
        static_cast<Resp&>(*this->m_pOutput).soap_default(proxy.soap);
        m_strEndPoint = EndPointRule::Make(urlSettings);
        if (m_strEndPoint.size() > kMaxEndPointBytes)
            return TKVX_TOOLBOX::RefuseSoapCall(proxy.soap, "endpoint address too long");
        if (m_bRefuseUnknownBodyElements) proxy.soap->fignore = NoteUnknownBodyElement;
        UnknownBodyElementSeen() = false;
        int result = (proxy.*m_operation)(m_strEndPoint.c_str(), "", this->m_pInput.get(), *this->m_pOutput);
        if (result == SOAP_OK && m_bRefuseUnknownBodyElements && UnknownBodyElementSeen())
            result = proxy.soap->error = SOAP_TAG_MISMATCH;
        return result;
    }

    // Reports the failed call under the service's label, with the endpoint it called.
    Serv_Ret::eErrorType Report(bool bShow)
    {
        return TKVX_TOOLBOX::ReportSoapFault(this->m_pProxy->soap, m_strFaultLabel, bShow, m_strEndPoint.c_str());
    }

    const wchar_t* m_strFaultLabel;
    Operation m_operation;
    bool m_bRefuseUnknownBodyElements = false;
    std::string m_strEndPoint;  // the context points at it during the call
};

}  // namespace AddinKit
