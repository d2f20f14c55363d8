#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The user service half: sign-in, sessions and user administration on its path.
const ServiceModule& UserModule();

}  // namespace platform_server
