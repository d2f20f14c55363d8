#include "PlatformServer/HttpServer.h"
#include "PlatformServer/HttpText.h"

// What HttpServer.h declares of a request and a reply.
namespace platform_server {

const std::string& HttpRequest::Header(std::string_view name) const
{
    static const std::string none;
    for (const auto& h : headers)
        if (EqualNoCase(h.first, name)) return h.second;
    return none;
}

bool HttpRequest::HasHeader(std::string_view name) const
{
    for (const auto& h : headers)
        if (EqualNoCase(h.first, name)) return true;
    return false;
}

HttpReply HttpReply::Text(unsigned status, std::string body, std::string contentType)
{
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

HttpReply HttpReply::SoapFault(bool client, const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else if (c == '&') escaped += "&amp;";
        else escaped += c;
    }
    return Text(500,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:" +
                    std::string(client ? "Client" : "Server") + "</faultcode><faultstring>" + escaped +
                    "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>\n",
                "text/xml; charset=utf-8");
}

void HttpReply::SetHeader(std::string name, std::string value)
{
    for (auto& h : headers) {
        if (EqualNoCase(h.first, name)) {
            h.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace platform_server
