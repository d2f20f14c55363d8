#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The plan service half: a department's plans over project series, their task trees, the links of
// tasks to the series' time dimensions, and check-outs. Needs the user, project and organisation
// halves' tables.
const ServiceModule& PlanModule();

}  // namespace platform_server
