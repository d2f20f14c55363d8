#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The civil-works service half: the models (civil series) with their floors, structure, items and
// quantity rows, the lists and the two analyses over them. Needs the project service's tables.
const ServiceModule& TJModule();

}  // namespace platform_server
