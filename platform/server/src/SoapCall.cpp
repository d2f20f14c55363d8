#include "SoapCall.h"

namespace platform_server {

namespace {

std::string Trim(const std::string& s)
{
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string CookieValue(const std::string& header, const std::string& name)
{
    std::size_t start = 0;
    while (start <= header.size()) {
        auto end = header.find_first_of(";,", start);
        std::string part = Trim(header.substr(start, end == std::string::npos ? std::string::npos : end - start));
        auto eq = part.find('=');
        if (eq != std::string::npos && Trim(part.substr(0, eq)) == name) {
            std::string value = Trim(part.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            return value;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::string();
}

std::string SessionCookieHeader(const std::string& sessionId)
{
    return std::string(kSessionCookie) + "=" + sessionId + "; Path=/; HttpOnly";
}

HttpReply SoapReply(int soapError, std::string envelope, const SoapCall& call)
{
    HttpReply reply;
    reply.status = soapError == SOAP_OK ? 200 : 500;
    reply.body = std::move(envelope);
    if (reply.body.empty() && soapError != SOAP_OK) {
        // The engine could not write its fault; the caller still gets an envelope.
        reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                     "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Internal error</faultstring>"
                     "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
    }
    reply.SetHeader("Content-Type", "text/xml; charset=utf-8");
    for (const auto& c : call.setCookies) reply.headers.emplace_back("Set-Cookie", c);
    return reply;
}

}  // namespace platform_server
