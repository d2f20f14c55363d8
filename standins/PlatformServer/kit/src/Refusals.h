#pragma once

#include <string>
#include <string_view>

#include "PlatformServer/HttpServer.h"
#include "RequestParser.h"

namespace platform_server::transport {

// What a request is answered that its handler does not answer; the session carries these answers, this decides
// them. A POST here is a SOAP call, so it is answered a SOAP fault, unless its route answers refusals its own way
// (HttpServer::AnswerRefusals); anything else plain text.

// A request refused before its body is read (a coding not read, a body too large, the server busy).
HttpReply RefusedAnswer(const HttpServer& server, const HttpRequest& head, bool soap, unsigned status,
                        const std::string& text);
// A request whose handler threw `what` (written to the standard error).
HttpReply FailedHandlerAnswer(const HttpServer& server, const HttpRequest& request, bool post, const char* what);
// A request the parser refused with `ec`; `unread` is what the read buffer still holds of it.
HttpReply ProtocolErrorAnswer(boost::beast::error_code ec, const RequestParser& parser, std::string_view unread);

}  // namespace platform_server::transport
