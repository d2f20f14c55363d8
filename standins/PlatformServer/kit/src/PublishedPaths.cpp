#include "PlatformServer/PublishedPaths.h"

namespace platform_server {

void RoutePublished(HttpServer& http, const std::string& path, const HttpHandler& handler)
{
    http.Route("POST", path, handler);
    for (const AnnouncedServer& server : kAnnouncedServers)
        http.Route("POST", "/" + std::string(server.folder) + path, handler);
}

}  // namespace platform_server
