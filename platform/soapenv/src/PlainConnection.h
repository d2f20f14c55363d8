// The connections the call hooks make or keep themselves: plain TCP to the host given (a proxy's for
// a proxied call), set up as the engine sets up its own. A TLS endpoint, a client-side binding,
// socket flags, keep-alive probes or the engine's connection retries are left to the engine's open.
#pragma once

#include <stdsoap2.h>

namespace soap_env {

inline bool ConnectsPlainly(const struct soap* soap, const char* endpoint)
{
    return endpoint && !soap_tag_cmp(endpoint, "http:*") && !(soap->omode & SOAP_IO_UDP) && !soap->connect_flags &&
           !soap->connect_retry && !soap->tcp_keep_alive && !soap->client_addr && soap->client_port < 0 &&
           !soap->client_interface;
}

}  // namespace soap_env
