#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The extract-import service (/data/webservice/extract/extractDataService).
const ServiceModule& ExtractFeedModule();

}  // namespace platform_server
