/*
 * Fills and reads the single record behind soap->header: attaching replaces whatever header was
 * set, and reading gives plain strings.
 */
#include "SoapEnv/AccountHeader.h"

#include "envH.h"

namespace soap_env {

void AttachAccountHeader(struct soap* soap, const std::string& user, const std::string& password,
                         const std::string& enterprise)
{
    auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(soap, sizeof(SOAP_ENV__Header)));
    // The memory from soap_malloc is not initialised; the defaults make every entry null, so
    // "platform" stays unset here.
    soap_default_SOAP_ENV__Header(soap, header);
    // The copies belong to the context, so the caller's strings may go before the message is sent.
    // An empty text is still a set entry.
    header->username = soap_strdup(soap, user.c_str());
    header->password = soap_strdup(soap, password.c_str());
    header->enterpriseid = soap_strdup(soap, enterprise.c_str());
    soap->header = header;
}

void AttachPlatformHeader(struct soap* soap, const std::string& platform)
{
    auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(soap, sizeof(SOAP_ENV__Header)));
    soap_default_SOAP_ENV__Header(soap, header);
    header->platform = soap_strdup(soap, platform.c_str());
    soap->header = header;
}

std::string PlatformOfHeader(const struct soap* soap)
{
    const SOAP_ENV__Header* header = soap->header;
    return header && header->platform ? header->platform : "";
}

void TakeAccountHeader(struct soap* soap, std::string& user, std::string& password, std::string& enterprise)
{
    const SOAP_ENV__Header* header = soap->header;
    user = header && header->username ? header->username : "";
    password = header && header->password ? header->password : "";
    enterprise = header && header->enterpriseid ? header->enterpriseid : "";
    // Clears only the pointer, after the texts were copied out; the record's memory stays with the
    // context.
    soap->header = nullptr;
}

}  // namespace soap_env
