#pragma once

#include <string>

#include "PlatformServer/Store.h"

namespace platform_server {

// The demo data of `--seed demo` (listed in standins/PlatformServer/README.md). Adds only what is missing,
// so seeding an existing store again changes nothing.
bool SeedDemo(Store& store, std::string& error);

// The demo roles (系统管理员, 预算员, 访客, 项目经理) of one enterprise, each enterprise having its
// own; adds only those missing. On the connection in use, inside the caller's transaction.
bool SeedDemoRoles(Store& store, const std::string& enterpriseCode);
// Makes an existing user a member of the enterprise, holding its role of that name (none when
// the enterprise has no such role); a membership already there stays as it is.
bool AddDemoMember(Store& store, const std::string& userName, const std::string& enterpriseCode,
                   const std::string& roleName);

// Every right the client knows: the function codes of its rights table, as a role's rights text.
extern const char* const kAllRights;

}  // namespace platform_server
