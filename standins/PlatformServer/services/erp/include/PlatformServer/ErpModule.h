#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The ERP partner service half: the output of processed project versions to the ERP system and its
// progress. Needs the project service's tables.
const ServiceModule& ErpModule();

// Its schema step.
constexpr int kErpSchemaVersion = 9;
extern const char* const kErpSchemaStep;

}  // namespace platform_server
