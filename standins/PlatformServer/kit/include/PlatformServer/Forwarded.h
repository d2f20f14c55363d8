#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PlatformServer/HttpServer.h"

namespace platform_server {

// Who a request came from and how, when it came through the balancer in front (config/haproxy.cfg). The
// balancer ends TLS, adds the address its client connected from to X-Forwarded-For and says in
// X-Forwarded-Proto whether that connection was TLS. Both are believed only on a connection from one of
// `trusted` (--trusted-proxy): the server keeps caps per client address (feedback, large bodies, sign-in
// failures, partial uploads), and a stranger who could name any address would pass them all.
//
// From a trusted address: `peer` becomes the last address of the X-Forwarded-For headers (the one the
// balancer added; what came before is the client's own word) when it is an IP address, and `secure` is
// whether X-Forwarded-Proto is "https", and `fromBalancer` is true. From anyone else both headers are ignored:
// `peer` is the connection's address and `secure` false. The balancer's own requests (its health checks) carry
// neither.
void ApplyForwarded(const std::vector<std::string>& trusted, const std::string& connectionPeer, HttpRequest& request);

// The address a client reaches this server at, as the addresses the server hands out begin: "https://"
// when the request came over TLS at the balancer, else "http://", then the request's Host.
std::string PublicRoot(const HttpRequest& request);

// `text` as the server writes an IPv4 or IPv6 address (what --trusted-proxy takes); empty when it is none.
std::string CanonicalAddress(std::string_view text);
// Whether an IP address names this machine's loopback (127.0.0.0/8, ::1, or 127.x.y.z mapped into IPv6).
bool IsLoopbackAddress(std::string_view text);

}  // namespace platform_server
