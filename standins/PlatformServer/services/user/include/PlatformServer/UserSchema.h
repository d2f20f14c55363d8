#pragma once

namespace platform_server {

// The schema step of the user service's tables: enterprises, departments, roles, users.
constexpr int kUserSchemaVersion = 1;
extern const char* const kUserSchemaStep;

// Roles belong to an enterprise (names unique within it) and a member's role is the membership's.
constexpr int kUserRoleEnterpriseVersion = 160;
extern const char* const kUserRoleEnterpriseStep;
extern const char* const kUserRoleEnterpriseStepPostgresql;

}  // namespace platform_server
