#include "PlatformServer/Authorize.h"

#include <utility>

#include "KeptRows.h"

namespace platform_server {

bool HasRight(const std::string& rights, const char* code)
{
    // The rights text is a role's configuration text: items "group:v1;v2" joined by "@", the group
    // optional. Texts written before it took that form separate the codes by ",".
    std::size_t item = 0;
    while (item <= rights.size()) {
        std::size_t itemEnd = rights.find('@', item);
        if (itemEnd == std::string::npos) itemEnd = rights.size();
        std::size_t start = rights.find(':', item);
        start = start < itemEnd ? start + 1 : item;
        while (start <= itemEnd) {
            std::size_t end = rights.find_first_of(",;", start);
            if (end == std::string::npos || end > itemEnd) end = itemEnd;
            if (rights.compare(start, end - start, code) == 0) return true;
            start = end + 1;
        }
        item = itemEnd + 1;
    }
    return false;
}

namespace {

// A caller's user row and role in one enterprise. Each thread keeps the rows it read until the store changes
// (KeptRow): a read transaction per call makes every worker wait in turn for SQLite's lock of the WAL index.
struct UserRow {
    bool found = false;
    std::string name, rights;
    bool admin = false;
};
struct UserKey {
    std::int64_t userId = 0;
    std::int64_t enterpriseId = 0;
    bool operator==(const UserKey& other) const { return userId == other.userId && enterpriseId == other.enterpriseId; }
};

}  // namespace

std::optional<ServiceFault> Authorize(Store& store, SessionTable& sessions, const std::string& sid, const Need& need,
                                      Caller& caller)
{
    SessionTable::Session session;
    switch (sessions.Check(sid, &session)) {
    case SessionTable::State::Active: break;
    case SessionTable::State::Replaced: return ServiceFault{kFaultSignedInElsewhere};
    case SessionTable::State::Unknown: return ServiceFault{kFaultSignInAgain};
    }
    caller.sessionId = std::move(session.id);
    caller.userId = session.userId;
    caller.enterpriseId = session.enterpriseId;
    UserRow fresh;
    const UserRow& row = KeptRow(store, UserKey{session.userId, session.enterpriseId}, fresh, [&](UserRow& target) {
        auto lock = store.Read();
        // The rights are those of the user's role in the session's enterprise, a role of that enterprise. An
        // account that may no longer sign in (`PlatformServer admin user disable`) is as one gone.
        Statement s(store,
                    "SELECT u.name, COALESCE(r.rights, ''), COALESCE(r.may_admin_users, 0) FROM users u "
                    "LEFT JOIN membership m ON m.user_id = u.id AND m.enterprise_id = ?2 "
                    "LEFT JOIN role r ON r.id = m.role_id AND r.enterprise_id = m.enterprise_id "
                    "WHERE u.id = ?1 AND u.may_sign_in <> 0");
        s.Bind(1, session.userId).Bind(2, session.enterpriseId);
        target.found = s.Step();
        if (target.found) {
            target.name = s.Text(0);
            target.rights = s.Text(1);
            target.admin = s.Int(2) != 0;
        }
        return s.Ok();
    });
    // A session whose account is gone is over.
    if (!row.found) return ServiceFault{kFaultSignInAgain};
    caller.userName = row.name;
    caller.admin = row.admin;
    if (need.right() && !HasRight(row.rights, need.right())) return ServiceFault{kFaultPermissionDenied};
    if (need.adminOnly() && !caller.admin) return ServiceFault{kFaultPermissionDenied};
    return std::nullopt;
}

}  // namespace platform_server
