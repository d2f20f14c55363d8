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
// Units stored with a discipline word ("土建") as their project type get the type text the clients
// compare ("土建预算").
constexpr int kOrganKindTextStepVersion = 10;
extern const char* const kOrganKindTextStep;

// Adds the demo organisations, department details, items and unit models when missing.
bool SeedDemoOrgans(Store& store, std::string& error);

}  // namespace platform_server
