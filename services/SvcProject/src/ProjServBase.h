#pragma once

#include <memory>
#include <string>

#include "CommonKit/SoapCall.h"
#include "ProjectSoapProjectWebServiceServiceSoapBindingProxy.h"
#include "ServiceCore/WSAddinBase.h"
#include "os/CString.h"

namespace svcproject {

using ProjectProxy = ProjectSoap::ProjectWebServiceServiceSoapBindingProxy;

// How a service's SOAP context packs its messages: MTOM accepts attachment packaging (none of
// this service's messages carries one), plain is the engine's default. UTF-8 strings either way.
enum class SoapPacking { Plain, Mtom };

// The base address of "urlsetting.ini" followed by the add-in's suffix, in the ANSI code page,
// computed afresh for every call.
std::string BuildEndPoint();
// A new SOAP context for one service object.
std::unique_ptr<ProjectProxy> NewProxy(SoapPacking packing);

// The shape of every service object: lookup key, input, output and a SOAP context of its own.
// `In` derives from the request class Req, `Out` from the response class Resp, so the input is the
// request on the wire and a successful call fills the output in place.
template <class In, class Out, class Req, class Resp>
class CProjServT : public NORQ_WSNS::CWebServT<In, Out, ProjectProxy> {
    using Base = NORQ_WSNS::CWebServT<In, Out, ProjectProxy>;

public:
    using Operation = int (ProjectProxy::*)(const char*, const char*, Req*, Resp&);

    CProjServT(const wchar_t* key, const wchar_t* faultLabel, SoapPacking packing, Operation operation)
        : Base(key, [packing] { return NewProxy(packing); }), m_strFaultLabel(faultLabel), m_operation(operation)
    {
    }

    int Run() override
    {
        ProjectProxy& proxy = *this->m_pProxy;
        TKVX_TOOLBOX::PrepareSoapCall(proxy.soap, true);
        // A failed call must never leave the previous reply readable as if it were this one's.
        static_cast<Resp&>(*this->m_pOutput).soap_default(proxy.soap);
        m_strEndPoint = BuildEndPoint();
        const int rc = (proxy.*m_operation)(m_strEndPoint.c_str(), "", this->m_pInput.get(), *this->m_pOutput);
        if (rc == SOAP_OK) return 1;
        // The error type is not used here.
        TKVX_TOOLBOX::ReportSoapFault(proxy.soap, m_strFaultLabel, true, m_strEndPoint.c_str());
        return 0;
    }

protected:
    const wchar_t* m_strFaultLabel;
    Operation m_operation;
    std::string m_strEndPoint;  // the context points at it during the call
};

}  // namespace svcproject
