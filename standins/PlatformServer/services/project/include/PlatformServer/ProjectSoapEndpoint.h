#pragma once

#include "PlatformServer/HttpServer.h"
#include "PlatformServer/ProjectService.h"

namespace platform_server {

// The project web service's path.
constexpr const char* kProjectServicePath = "/qx/webservice/sys/projectService";

// Routes SOAP POSTs on the project service's path to its generated skeleton, which calls `service`.
void RegisterProjectSoapEndpoint(HttpServer& server, ProjectService& service);

}  // namespace platform_server
