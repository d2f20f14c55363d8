#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PlatformServer/HttpServer.h"

namespace platform_server {

// The addresses of the named servers as this server hands them out: its own base, taken from the
// request's Host, followed by the server's folder of `kAnnouncedServers` ("data" for "extract",
// "mongodb", "management"); names it does not know are left out. The extraction service's getServUrl and the web-service core's built-in of the same
// name both answer with it.
std::vector<std::pair<std::string, std::string>> ServerUrls(const HttpRequest& request,
                                                            const std::vector<std::string>& names);

}  // namespace platform_server
