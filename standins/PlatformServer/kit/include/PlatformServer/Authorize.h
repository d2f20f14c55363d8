#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// The faults every service answers a caller it will not serve.
constexpr const char* kFaultSignedInElsewhere = "账号在别处登录,被迫下线.";
constexpr const char* kFaultSignInAgain = "请重新登录.";
constexpr const char* kFaultPermissionDenied = "Permission denied";
// The store did not answer a call's reads: a server fault, never a refusal of the caller (a store that is down is
// neither a session that ended nor a wrong name or password).
constexpr const char* kFaultStoreUnavailable = "the store is unavailable";

// Who is calling, from their live session.
struct Caller {
    std::string sessionId;
    std::int64_t userId = 0;
    std::string userName;
    std::int64_t enterpriseId = 0;
    bool admin = false;  // the role may administer users (and sees every department)
};

// What a call asks of its caller beyond a live session.
class Need {
public:
    static Need SignedIn() { return Need(nullptr, false); }
    // A function code of the rights table, e.g. "01001001".
    static Need Right(const char* code) { return Need(code, false); }
    // A role that may administer users.
    static Need AdminOnly() { return Need(nullptr, true); }

    const char* right() const { return right_; }
    bool adminOnly() const { return adminOnly_; }

private:
    Need(const char* right, bool adminOnly) : right_(right), adminOnly_(adminOnly) {}
    const char* right_;
    bool adminOnly_;
};

// The one check of every call: the session of `sid` is live (kFaultSignedInElsewhere when it was
// replaced, kFaultSignInAgain otherwise, kFaultStoreUnavailable when the store did not answer) and its user
// meets `need` (kFaultPermissionDenied).
// Fills `caller` as far as it got. The session and its user's account are one read (SessionTable::Check).
std::optional<ServiceFault> Authorize(SessionTable& sessions, const std::string& sid, const Need& need, Caller& caller);
// The same check of a session read sent with the call's own reads (SessionTable::SentRead, once its Use has ended).
std::optional<ServiceFault> Authorize(SessionTable::SentRead& read, const Need& need, Caller& caller);

// True when the rights text (a role's configuration text, see the notes) holds `code`.
bool HasRight(const std::string& rights, const char* code);

}  // namespace platform_server
