#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The audit report service half: the audit facts of processed quantity series and the fourteen
// reports made of them. Needs the user service's tables and the project series and attributes.
const ServiceModule& AuditModule();

}  // namespace platform_server
