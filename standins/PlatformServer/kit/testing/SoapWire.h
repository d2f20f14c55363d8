#pragma once

// SOAP requests as the clients write them, and the texts of their answers, for the server's tests on the wire.
#include <string>

namespace test_http {

// A SOAP 1.1 envelope of `body`, the prefix ns1 bound to the service's namespace `ns`.
inline std::string SoapEnvelope(const std::string& ns, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"" +
           ns + "\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The text of the first element `tag` of an answer ("faultstring"), empty without one.
inline std::string TextOf(const std::string& body, const std::string& tag)
{
    const auto at = body.find("<" + tag + ">");
    if (at == std::string::npos) return std::string();
    const auto from = at + tag.size() + 2;
    return body.substr(from, body.find('<', from) - from);
}

}  // namespace test_http
