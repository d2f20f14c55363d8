#include "SoapEnv/TlsRule.h"

#include <stdsoap2.h>

#include <string>

#include "PluginData.h"
#include "TlsClient/TlsClient.h"

namespace soap_env {
namespace {

constexpr const char* kRuleId = "kvx-tls-rule";

using OpenFn = SOAP_SOCKET (*)(struct soap*, const char*, const char*, int);

struct Rule {
    OpenFn open;
};

// The host the calling thread's context is connecting to: the engine checks the certificate inside its open,
// and its verify callback is told nothing of the context.
thread_local std::string g_host;

int VerifyNamed(int preverified, X509_STORE_CTX* chain)
{
    return tls_client::VerifyNamedServer(preverified, chain, g_host);
}

SOAP_SOCKET OpenNamed(struct soap* soap, const char* endpoint, const char* host, int port)
{
    auto* rule = static_cast<Rule*>(soap_lookup_plugin(soap, kRuleId));
    if (!rule) return soap->error = SOAP_PLUGIN_ERROR, SOAP_INVALID_SOCKET;
    g_host = host ? host : "";
    const SOAP_SOCKET socket = rule->open(soap, endpoint, host, port);
    g_host.clear();
    return socket;
}

int CreateRule(struct soap* soap, struct soap_plugin* plugin, void*)
{
    HoldPluginData(plugin, kRuleId, new Rule{soap->fopen});
    soap->fopen = OpenNamed;
    // The server authenticates itself, by the chain (the engine's default paths are OpenSSL's) and by the name,
    // which the callback checks in the handshake; the engine's own later look at the name is left out.
    soap->ssl_flags = SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_SSL_SKIP_HOST_CHECK | SOAP_TLSv1_2 | SOAP_TLSv1_3;
    soap->fsslverify = VerifyNamed;
    return SOAP_OK;
}

}  // namespace

void CheckServersByTheRule(struct soap* soap)
{
    if (soap_lookup_plugin(soap, kRuleId)) return;
    soap_register_plugin(soap, CreateRule);
}

}  // namespace soap_env
