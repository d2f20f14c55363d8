#include "PlatformServer/Authorize.h"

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

std::optional<ServiceFault> Authorize(Store& store, SessionTable& sessions, const std::string& sid, const Need& need, Caller& caller)
{
    SessionTable::Session session;
    switch (sessions.Check(sid, &session)) {
    case SessionTable::State::Active:
        break;
    case SessionTable::State::Replaced:
        return ServiceFault{kFaultSignedInElsewhere};
    case SessionTable::State::Unknown:
        return ServiceFault{kFaultSignInAgain};
    }
    caller.sessionId = session.id;
    caller.userId = session.userId;
    caller.enterpriseId = session.enterpriseId;
    auto lock = store.Read();
    Statement s(store, "SELECT u.name, IFNULL(r.rights, ''), IFNULL(r.may_admin_users, 0) FROM users u "
                       "LEFT JOIN role r ON r.id = u.role_id WHERE u.id = ?");
    s.Bind(1, session.userId);
    // A session whose account is gone is over.
    if (!s.Step()) return ServiceFault{kFaultSignInAgain};
    caller.userName = s.Text(0);
    caller.admin = s.Int(2) != 0;
    if (need.right() && !HasRight(s.Text(1), need.right())) return ServiceFault{kFaultPermissionDenied};
    if (need.adminOnly() && !caller.admin) return ServiceFault{kFaultPermissionDenied};
    return std::nullopt;
}

}  // namespace platform_server
