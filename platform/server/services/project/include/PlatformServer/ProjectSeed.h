#pragma once

#include <string>

#include "PlatformServer/Store.h"

namespace platform_server {

// The demo projects of `--seed demo` (listed in platform/server/README.md), added after the demo
// enterprises and users. Adds nothing to an enterprise that already has projects.
bool SeedDemoProjects(Store& store, std::string& error);

// What the demo holds, for the tests that read it.
constexpr int kDemoSerialsOf1001 = 450;
constexpr int kDemoSerialsOf1002 = 30;

}  // namespace platform_server
