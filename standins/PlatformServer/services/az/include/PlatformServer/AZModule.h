#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The installation service half: the trees, item lists and analyses of installation models.
// Needs the project series.
const ServiceModule& AZModule();

}  // namespace platform_server
