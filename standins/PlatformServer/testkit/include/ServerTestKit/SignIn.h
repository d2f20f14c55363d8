#pragma once

#include <string>

namespace ServerTestKit {

// Signs `user` in to `enterprise` (its code, "1001") at the server on 127.0.0.1:`port` with the user service's
// login, as the client does, and gives the session cookie the answer sets ("KVXSESSIONID=..."), empty when the
// sign-in failed. `passwordDigest` is what the client sends: the MD5 hex of the password. For tests that play a
// signed-in client handing its session on (a download task).
std::string SignInCookie(int port, const std::string& user, const std::string& passwordDigest,
                         const std::string& enterprise);

}  // namespace ServerTestKit
