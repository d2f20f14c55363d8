#pragma once

#include "PlatformServer/HttpServer.h"
#include "PlatformServer/UserService.h"

namespace platform_server {

// The user web service's path.
constexpr const char* kUserServicePath = "/qx/webservice/sys/userService";

// Routes SOAP POSTs on the user service's path to its generated skeleton, which calls `service`.
void RegisterUserSoapEndpoint(HttpServer& server, UserService& service);

}  // namespace platform_server
