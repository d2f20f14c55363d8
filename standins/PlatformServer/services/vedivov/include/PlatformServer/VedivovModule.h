#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The cockpit service half: the bill and norm tasks of processed quantity series with their
// details per attribute, the model entities, and the 3-D file records of versions. Needs the
// user and project services' tables and the organisation half's unit models.
const ServiceModule& VedivovModule();

}  // namespace platform_server
