#pragma once

#include <cstdint>
#include <string>

#include "PlatformServer/Store.h"

namespace platform_server {

// The account of a caller that carries no session but names itself in each call (user name and
// the digest sign-in sends as password): the user must be allowed to sign in with that digest and,
// when an enterprise code is given, be a member of that enterprise. An empty code stands for the
// user's only enterprise (refused when the user has none or several). The user's row is read at
// every call; a digest that matched the stored hash before is not derived again (VerifyKept).
struct HeaderAccount {
    std::int64_t userId = 0;
    std::string userName;
    std::int64_t enterpriseId = 0;  // the row; 0 when no enterprise was asked for
    std::string enterpriseCode;     // what the clients call the enterprise's id ("1001")
};

bool CheckHeaderAccount(Store& store, const std::string& user, const std::string& passwordDigest,
                        const std::string* enterpriseCode, HeaderAccount& account);

}  // namespace platform_server
