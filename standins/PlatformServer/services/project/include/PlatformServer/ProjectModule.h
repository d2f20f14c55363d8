#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The project service half: project series, versions, areas and prices on its path. Needs the
// user service's tables (enterprises, departments, users).
const ServiceModule& ProjectModule();

}  // namespace platform_server
