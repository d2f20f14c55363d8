#include "PlatformServer/Authorize.h"

#include <utility>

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

std::optional<ServiceFault> Judged(SessionTable::State state, SessionTable::Session& session,
                                   SessionTable::Account& account, const Need& need, Caller& caller)
{
    switch (state) {
    case SessionTable::State::Active: break;
    case SessionTable::State::Replaced: return ServiceFault{kFaultSignedInElsewhere};
    case SessionTable::State::Unknown: return ServiceFault{kFaultSignInAgain};
    case SessionTable::State::StoreFailed: return ServiceFault{kFaultStoreUnavailable};
    }
    caller.sessionId = std::move(session.id);
    caller.userId = session.userId;
    caller.enterpriseId = session.enterpriseId;
    // A session whose account is gone is over.
    if (!account.found) return ServiceFault{kFaultSignInAgain};
    caller.userName = std::move(account.name);
    caller.admin = account.admin;
    if (need.right() && !HasRight(account.rights, need.right())) return ServiceFault{kFaultPermissionDenied};
    if (need.adminOnly() && !caller.admin) return ServiceFault{kFaultPermissionDenied};
    return std::nullopt;
}

}  // namespace

std::optional<ServiceFault> Authorize(SessionTable& sessions, const std::string& sid, const Need& need, Caller& caller)
{
    SessionTable::Session session;
    SessionTable::Account account;
    const SessionTable::State state = sessions.Check(sid, &session, &account);
    return Judged(state, session, account, need, caller);
}

std::optional<ServiceFault> Authorize(SessionTable::SentRead& read, const Need& need, Caller& caller)
{
    SessionTable::Session session;
    SessionTable::Account account;
    const SessionTable::State state = read.Check(&session, &account);
    return Judged(state, session, account, need, caller);
}

}  // namespace platform_server
