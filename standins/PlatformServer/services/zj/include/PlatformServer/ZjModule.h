#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The cost-estimate service half: model trees, bill and norm items, resource items and analyses
// of cost unit projects. Needs the user service's tables and the project service's unit projects.
const ServiceModule& ZjModule();

}  // namespace platform_server
