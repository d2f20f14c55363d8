#include "ProjServBase.h"

#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapCall.h"
#include "SvcProjectMng.h"

namespace svcproject {

std::string BuildEndPoint() { return TKVX_TOOLBOX::GetEndPoint(CSvcProjectMng::GetURLSuffix()); }

std::unique_ptr<ProjectProxy> NewProxy(SoapPacking packing)
{
    auto proxy = std::make_unique<ProjectProxy>();
    TKVX_TOOLBOX::InitSoapContext(proxy->soap);
    if (packing == SoapPacking::Mtom) {
        soap_set_imode(proxy->soap, SOAP_ENC_MTOM);
        soap_set_omode(proxy->soap, SOAP_ENC_MTOM);
    }
    return proxy;
}

void ReportFault(ProjectProxy& proxy, const wchar_t* label, const std::string& endPoint)
{
    // The engine files a failed connection as a receiver fault; it is the client side's failure,
    // with the system's message for it.
    if (proxy.soap->error == SOAP_TCP_ERROR) {
        const char* const* text = soap_faultstring(proxy.soap);
        const char* message = soap_strdup(proxy.soap, text && *text ? *text : "");
        soap_set_sender_error(proxy.soap, message, nullptr, SOAP_TCP_ERROR);
    }
    // The engine forgets the endpoint once a reply has been read; the log names it all the same.
    TKVX_TOOLBOX::ReportSoapFault(proxy.soap, label, true, endPoint.c_str());
}

}  // namespace svcproject
