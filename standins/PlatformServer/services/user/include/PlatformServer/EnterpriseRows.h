#pragma once

#include <cstdint>
#include <string>

#include "PlatformServer/Store.h"

namespace platform_server {

// The rows an enterprise needs before its users can sign in and work, for the demo seeds and the administrator's
// commands (`PlatformServer admin`). On the connection in use, inside the caller's transaction, on a store of every
// half's schema (the organisation half's tables among them); each adds only what is missing.

// The enterprise (its code, the wire's enterpriseId, and name), its organisation root (named as the enterprise,
// which the client's project tree hangs from) and its roles (SeedDemoRoles: 系统管理员 with every right and the
// user administration, 预算员, 访客, 项目经理).
bool AddEnterpriseRows(Store& store, const std::string& code, const std::string& name);

// The enterprise's department of that name (the client signs in only a user of a department), made under the
// enterprise's organisation root when missing; its id, 0 when the enterprise is unknown or the write failed.
std::int64_t AddDepartmentRow(Store& store, const std::string& enterpriseCode, const std::string& name);

// What the store keeps of a password typed by a person: the salted hash of the client's digest of it, the digest
// being what a sign-in sends and PasswordHash::Verify checks.
std::string StoredPassword(const std::string& typed);

}  // namespace platform_server
