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

}  // namespace svcproject
