#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The organisation service half: organisations, the departments' details, the project-structure
// items with their unit models, and the departments' item locks. Needs the user and project
// services' tables.
const ServiceModule& OrganModule();

// Its schema step.
constexpr int kOrganSchemaVersion = 4;
extern const char* const kOrganSchemaStep;

// Adds the demo organisations, department details, items and unit models when missing.
bool SeedDemoOrgans(Store& store, std::string& error);

}  // namespace platform_server
