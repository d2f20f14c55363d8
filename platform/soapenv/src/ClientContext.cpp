#include "SoapEnv/ClientContext.h"

#include "SoapEnv/HostGuard.h"
#include "stdsoap2.h"

namespace soap_env {

void PrepareUtf8Client(struct soap* soap)
{
    soap_set_imode(soap, SOAP_C_UTFSTRING);
    soap_set_omode(soap, SOAP_C_UTFSTRING);
    RefuseCallsWithoutHost(soap);
    soap->connect_timeout = kClientConnectTimeout;
    soap->send_timeout = kClientSendTimeout;
    soap->recv_timeout = kClientRecvTimeout;
}

}  // namespace soap_env
