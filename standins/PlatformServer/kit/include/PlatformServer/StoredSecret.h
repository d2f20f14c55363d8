#pragma once

#include <functional>
#include <string>

#include "PlatformServer/Store.h"

namespace platform_server {

// The installation's secrets that the server must use, not only check (the key that signs download addresses, the
// member centre's key pair): one row a name in the store's table `server_secret`, made by whichever process needs
// it first, so every process on the store uses the same. A password is kept as a hash instead (PasswordHash.h);
// a secret of this table is as safe as the store and its copies. Server README, "State in the store".
constexpr int kStoredSecretStepVersion = 201;
extern const char* const kStoredSecretStep;

// The stored secret of `name`; when there is none yet, `make()`'s is stored and given (another process's made at
// the same moment wins: both give the one stored). Empty, with the reason in `error`, when the store refused or
// `make` gave nothing.
std::string StoredSecret(Store& store, const std::string& name, const std::function<std::string()>& make,
                         std::string& error);

}  // namespace platform_server
