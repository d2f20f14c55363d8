#pragma once

#include <string>

#include "PlatformServer/Store.h"

namespace platform_server {

// The demo data of `--seed demo` (listed in platform/server/README.md). Adds only what is missing,
// so seeding an existing store again changes nothing.
bool SeedDemo(Store& store, std::string& error);

// Every right the client knows: the function codes of its rights table, as a role's rights text.
extern const char* const kAllRights;

}  // namespace platform_server
