#pragma once

namespace platform_server {

// The schema step of the user service's tables: enterprises, departments, roles, users.
constexpr int kUserSchemaVersion = 1;
extern const char* const kUserSchemaStep;

}  // namespace platform_server
