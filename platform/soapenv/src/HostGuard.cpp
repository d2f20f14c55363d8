#include "SoapEnv/HostGuard.h"

#include <stdsoap2.h>

#include <string>

#include "PluginData.h"

namespace soap_env {
namespace {

constexpr const char* kGuardId = "kvx-host-guard";

using PostFn = int (*)(struct soap*, const char*, const char*, int, const char*, const char*, ULONG64);

// The poster the guard stands in front of. The engine asks for the post of the HTTP header after it
// has parsed the endpoint and before anything goes out, in every transfer mode (a stored message
// asks when it is sent), so this is the one place that sees the host of every call.
struct Guard {
    PostFn post;
};

int PostWithHost(struct soap* soap, const char* endpoint, const char* host, int port, const char* path,
                 const char* action, ULONG64 count)
{
    if (!host || !*host) {
        const std::string reason =
            std::string("no host in the endpoint address \"") + (endpoint ? endpoint : "") + "\"";
        return RefuseCall(soap, reason.c_str());
    }
    auto* guard = static_cast<Guard*>(soap_lookup_plugin(soap, kGuardId));
    if (!guard) return soap->error = SOAP_PLUGIN_ERROR;
    return guard->post(soap, endpoint, host, port, path, action, count);
}

int CreateGuard(struct soap* soap, struct soap_plugin* plugin, void*)
{
    HoldPluginData(plugin, kGuardId, new Guard{soap->fpost});
    soap->fpost = PostWithHost;
    return SOAP_OK;
}

}  // namespace

void RefuseCallsWithoutHost(struct soap* soap)
{
    if (soap_lookup_plugin(soap, kGuardId)) return;
    soap_register_plugin(soap, CreateGuard);
}

int RefuseCall(struct soap* soap, const char* reason)
{
    // The fault code follows the envelope's version; a context that never called is SOAP 1.1.
    if (soap->version == 0) soap->version = 1;
    return soap_sender_fault(soap, soap_strdup(soap, reason), nullptr);
}

}  // namespace soap_env
