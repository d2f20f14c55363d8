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

std::optional<ServiceFault> Judged(SessionTable::State state, const SessionTable::Session& session,
                                   const SessionTable::Account& account, const Need& need, Caller& caller)
{
    switch (state) {
    case SessionTable::State::Active: break;
    case SessionTable::State::Replaced: return ServiceFault{kFaultSignedInElsewhere};
    case SessionTable::State::Unknown: return ServiceFault{kFaultSignInAgain};
    case SessionTable::State::StoreFailed: return ServiceFault{kFaultStoreUnavailable};
    }
    caller.sessionId = session.id;
    caller.userId = session.userId;
    caller.enterpriseId = session.enterpriseId;
    // A session whose account is gone is over.
    if (!account.found) return ServiceFault{kFaultSignInAgain};
    caller.userName = account.name;
    caller.admin = account.admin;
    if (need.right() && !HasRight(account.rights, need.right())) return ServiceFault{kFaultPermissionDenied};
    if (need.adminOnly() && !caller.admin) return ServiceFault{kFaultPermissionDenied};
    return std::nullopt;
}

// The session and account a check fills, one pair a thread: copied into, they keep their texts' room from one call
// to the next (the role's rights text is the longest), so a call's check allocates for the caller it fills alone.
struct Checked {
    SessionTable::Session session;
    SessionTable::Account account;
};
Checked& CheckedOfThisThread()
{
    thread_local Checked checked;
    return checked;
}

}  // namespace

std::optional<ServiceFault> Authorize(SessionTable& sessions, const std::string& sid, const Need& need, Caller& caller)
{
    Checked& checked = CheckedOfThisThread();
    const SessionTable::State state = sessions.Check(sid, &checked.session, &checked.account);
    return Judged(state, checked.session, checked.account, need, caller);
}

std::optional<ServiceFault> Authorize(SessionTable::SentRead& read, const Need& need, Caller& caller)
{
    Checked& checked = CheckedOfThisThread();
    const SessionTable::State state = read.Check(&checked.session, &checked.account);
    return Judged(state, checked.session, checked.account, need, caller);
}

}  // namespace platform_server
