#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The common service half: project areas, data types and analysis information, the inverse
// status of imported data, the deletion of project attributes. Needs the user service's tables
// and the project series.
const ServiceModule& CommonModule();

}  // namespace platform_server
