#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The login form of the launcher's single sign-on at "/login", "/kvx/login" and "/cas/login", and
// the sign-on service's getServUrl for a caller with a live session of that form. Its sign-ons are
// the context's CasSignOns, never the user service's sessions.
const ServiceModule& CasModule();

constexpr const char* kCasLoginServicePath = "/kvx/webservice/qvws/casLoginService";
constexpr const char* kCasSessionCookie = "JSESSIONID";
constexpr const char* kCasGrantingCookie = "CASTGC";

}  // namespace platform_server
