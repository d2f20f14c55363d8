#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The extraction service (/qx/webservice/extract/extractMutualService and
// /data/webservice/extract/extractMutualService).
const ServiceModule& ExtractModule();

}  // namespace platform_server
