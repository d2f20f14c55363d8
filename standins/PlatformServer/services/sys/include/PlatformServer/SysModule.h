#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The platform service half: the client version check, download notices, server addresses, the
// processing-error table, plan time synchronisation requests and the consumption and accessory
// item summaries of installation models. Needs the user, plan and installation halves' tables.
const ServiceModule& SysModule();

}  // namespace platform_server
