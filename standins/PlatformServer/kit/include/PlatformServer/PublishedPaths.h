#pragma once

#include <string>

#include "PlatformServer/HttpServer.h"

namespace platform_server {

// The servers getServUrl announces, each as a folder under this server's own base: "extract" is
// "data", "mongodb" and "management" are their own names.
struct AnnouncedServer {
    const char* name;
    const char* folder;
};
inline constexpr AnnouncedServer kAnnouncedServers[] = {
    {"extract", "data"}, {"mongodb", "mongodb"}, {"management", "management"}};

// Routes a POST service that clients reach through "WSPubAddin.ini": they join its relative path to
// whichever address they hold (the base of "urlsetting.ini", or an announced address such as the
// hand-off's "http://<host>/management"), so it answers at `path` and under every announced folder.
void RoutePublished(HttpServer& http, const std::string& path, const HttpHandler& handler);

}  // namespace platform_server
