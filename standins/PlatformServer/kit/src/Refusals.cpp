#include "Refusals.h"

#include <algorithm>
#include <cstdio>

namespace platform_server::transport {

namespace http = boost::beast::http;

HttpReply RefusedAnswer(const HttpServer& server, const HttpRequest& head, bool soap, unsigned status,
                        const std::string& text)
{
    if (const RefusalReply* own = server.RefusalFor(head)) return (*own)(status, text);
    if (!soap) return HttpReply::Text(status, text + "\n");
    // As a SOAP engine reads it: a body too large or a busy server is a fault of its call.
    const bool client = status != 503;
    HttpReply reply = HttpReply::SoapFault(client, text);
    if (status == 501) reply.status = status;
    return reply;
}

HttpReply FailedHandlerAnswer(const HttpServer& server, const HttpRequest& request, bool post, const char* what)
{
    std::fprintf(stderr, "PlatformServer: handler failed for %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                 what);
    if (const RefusalReply* own = server.RefusalFor(request)) return (*own)(500, "Internal server error");
    return post ? HttpReply::SoapFault(false, "Internal server error")
                : HttpReply::Text(500, "Internal server error\n");
}

HttpReply ProtocolErrorAnswer(boost::beast::error_code ec, const RequestParser& parser, std::string_view unread)
{
    // The parser takes the request line off the buffer once it has read it.
    const bool lineRead = parser.LineRead();
    bool soap = parser.is_header_done() && parser.Method() == http::verb::post;
    unsigned status = 400;
    std::string text = soap ? "Malformed HTTP request: " + ec.message() : "Bad request: " + ec.message();
    if (ec == http::error::header_limit) {
        // A SOAP call's head too large is still a SOAP call.
        soap = lineRead ? parser.Method() == http::verb::post : unread.rfind("POST ", 0) == 0;
        // The buffer may hold more than the limit: the line is too long when it does not end within it.
        const bool lineTooLong = !lineRead && std::min(unread.find("\r\n"), unread.size()) + 2 > kHeadLimit;
        status = lineTooLong ? 414 : 431;
        text = lineTooLong ? "Request line too long" : "Request header fields too large";
    }
    if (!soap) return HttpReply::Text(status, text + "\n");
    HttpReply fault = HttpReply::SoapFault(true, text);
    fault.status = status;
    return fault;
}

}  // namespace platform_server::transport
