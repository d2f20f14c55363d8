#pragma once

#include <string>

struct soap;

// The entries of the shared SOAP header: the account ("username", "password", "enterpriseid"),
// which the extraction services carry instead of a session, and the launcher's "platform". Only
// this library sees the header record.
namespace soap_env {

// Attaches a header with the three texts (as they go on the wire) to the context's next message;
// it lives in the context's memory.
void AttachAccountHeader(struct soap* soap, const std::string& user, const std::string& password,
                         const std::string& enterprise);
// A header with the one entry "platform" (the launcher's bitness text, "32" or "64") for the
// context's next message.
void AttachPlatformHeader(struct soap* soap, const std::string& platform);
// The "platform" text of the header a message brought (empty when absent); the header stays.
std::string PlatformOfHeader(const struct soap* soap);
// The three texts of the header a message brought (empty when absent), then drops the header, so
// an answer never repeats it.
void TakeAccountHeader(struct soap* soap, std::string& user, std::string& password, std::string& enterprise);

}  // namespace soap_env
