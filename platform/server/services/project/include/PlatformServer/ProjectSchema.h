#pragma once

namespace platform_server {

// The schema step of the project service's tables (see Store's migrations).
constexpr int kProjectSchemaVersion = 2;
extern const char* const kProjectSchemaStep;

}  // namespace platform_server
