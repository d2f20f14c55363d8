#pragma once

#include "PlatformServer/HttpServer.h"
#include "PlatformServer/SignInThrottle.h"
#include "PlatformServer/UserService.h"

namespace platform_server {

// The user web service's path.
constexpr const char* kUserServicePath = "/qx/webservice/sys/userService";

// Routes SOAP POSTs on the user service's path to its generated skeleton, which calls `service`.
// ValidInfo and login check passwords through `throttle` when one is given.
void RegisterUserSoapEndpoint(HttpServer& server, UserService& service, SignInThrottle* throttle = nullptr);

}  // namespace platform_server
