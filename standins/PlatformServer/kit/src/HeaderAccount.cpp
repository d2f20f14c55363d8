#include "PlatformServer/HeaderAccount.h"

#include "PlatformServer/PasswordHash.h"

#include <utility>

namespace platform_server {

bool CheckHeaderAccount(Store& store, const std::string& user, const std::string& passwordDigest,
                        const std::string* enterpriseCode, HeaderAccount& account)
{
    auto use = store.Read();
    if (!enterpriseCode) {
        Statement s(store, "SELECT id, password_hash FROM users WHERE name = ? AND may_sign_in = 1");
        s.Bind(1, user);
        if (!s.Step() || !PasswordHash::VerifyKept(passwordDigest, s.Text(1))) return false;
        account = {s.Int(0), user, 0, {}};
        return true;
    }
    if (enterpriseCode->empty()) {
        // A caller that could not carry the enterprise (a block served by a peer scheduler) acts in
        // the user's enterprise when there is exactly one; with several it would be a guess.
        Statement s(store,
                    "SELECT u.id, u.password_hash, e.id, e.code FROM users u JOIN membership m ON m.user_id = u.id "
                    "JOIN enterprise e ON e.id = m.enterprise_id WHERE u.name = ? AND u.may_sign_in = 1 LIMIT 2");
        s.Bind(1, user);
        if (!s.Step() || !PasswordHash::VerifyKept(passwordDigest, s.Text(1))) return false;
        HeaderAccount only{s.Int(0), user, s.Int(2), s.Text(3)};
        if (s.Step()) return false;
        account = std::move(only);
        return true;
    }
    Statement s(store,
                "SELECT u.id, u.password_hash, e.id FROM users u JOIN membership m ON m.user_id = u.id "
                "JOIN enterprise e ON e.id = m.enterprise_id WHERE u.name = ? AND e.code = ? AND u.may_sign_in = 1");
    s.Bind(1, user).Bind(2, *enterpriseCode);
    if (!s.Step() || !PasswordHash::VerifyKept(passwordDigest, s.Text(1))) return false;
    account = {s.Int(0), user, s.Int(2), *enterpriseCode};
    return true;
}

}  // namespace platform_server
