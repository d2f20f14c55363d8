#include "SoapEnv/ClientContext.h"

#include "SoapEnv/HostGuard.h"
#include "SoapEnv/TlsRule.h"
#include "stdsoap2.h"

namespace soap_env {
namespace {

// OpenSSL starts itself at its first use and seeds its generator from the system when a random
// number is first needed; the engine's own start, at a process's first context, read 1 KiB of
// /dev/urandom into it whether or not the process ever makes a TLS connection (8.4 million
// instructions, a tenth of a processing host's). Set as this library loads, before any context.
[[maybe_unused]] const bool g_openSslStartsItself = (soap_ssl_noinit(), true);

}  // namespace

void PrepareUtf8Client(struct soap* soap)
{
    soap_set_imode(soap, SOAP_C_UTFSTRING);
    soap_set_omode(soap, SOAP_C_UTFSTRING);
    RefuseCallsWithoutHost(soap);
    CheckServersByTheRule(soap);
    soap->connect_timeout = kClientConnectTimeout;
    soap->send_timeout = kClientSendTimeout;
    soap->recv_timeout = kClientRecvTimeout;
}

}  // namespace soap_env
