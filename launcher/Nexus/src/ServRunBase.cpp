#include "ServRunBase.h"

#include <algorithm>
#include <cctype>

#include "SoapEnv/CallFaults.h"

namespace BASECORE {
namespace WEB {

void PrepareSoapContext(struct soap* soap) { soap_env::PrepareUtf8Client(soap); }

void RecordFault(struct soap* soap, int status, StServError& error)
{
    if (status == 302) error.location = soap->endpoint;
    // An HTTP status that came without a SOAP fault (a redirect, a 404) leaves the fault fields as
    // earlier runs left them.
    if (soap_env::IsHttpStatus(status)) return;
    soap_env::FileFailedConnectionAsClientFault(soap);
    const char** code = soap_faultcode(soap);
    const char** text = soap_faultstring(soap);
    if (!code || !*code || !text || !*text) return;
    error.faultCode = BASETOOLS::ConvertUtf8ToGBK(*code);
    std::string lower = *code;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "soap-env:server") {
        error.kind = 0;
        error.faultText = BASETOOLS::ConvertUtf8ToGBK(*text);
    } else if (lower == "soap-env:client") {
        error.kind = 1;
        error.faultText = BASETOOLS::AnsiToUnicode(*text);
    } else {
        error.faultText.clear();
    }
}

void SetSessionCookie(struct soap* soap, ICookie& store)
{
    soap_free_cookies(soap);
    const std::string name = store.GetProp("JSESSIONID");
    if (name.empty()) return;
    const std::string path = store.GetProp("PATH");
    soap_set_cookie(soap, name.c_str(), store.GetProp("VALUE").c_str(), CookieDomain(store.GetProp("DOMAIN")).c_str(),
                    path.empty() ? "/" : path.c_str());
}

void KeepSessionCookie(struct soap* soap, ICookie& store)
{
    const struct soap_cookie* first = soap->cookies;
    if (!first || !first->name || !*first->name || !first->value || !*first->value) return;
    store.SetProp("JSESSIONID", first->name);
    store.SetProp("VALUE", first->value);
    store.SetProp("DOMAIN", first->domain ? first->domain : "");
    store.SetProp("PATH", first->path ? first->path : "");
    store.SetValid();
    store.Touch();
}

}  // namespace WEB
}  // namespace BASECORE
