#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// Every service half of the server, in the order of their schema steps and demo seeds.
const ServiceModules& ServerModules();

}  // namespace platform_server
