#include "PlatformServer/Authorize.h"

#include <utility>
#include <vector>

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

// A caller's user row and role in one enterprise as a read of the store found them, kept with the
// store's mark of that moment.
struct UserRow {
    const Store* store = nullptr;
    std::int64_t userId = 0;
    std::int64_t enterpriseId = 0;
    Store::ChangeMark mark;
    bool found = false;
    std::string name, rights;
    bool admin = false;
};
constexpr std::size_t kRowsKept = 256;  // per thread

// Each thread keeps the rows it read until the store changes: a read transaction per call makes
// every worker wait in turn for SQLite's lock of the WAL index.
UserRow* KeptRow(const Store& store, std::int64_t userId, std::int64_t enterpriseId)
{
    thread_local std::vector<UserRow> rows;
    for (auto& r : rows)
        if (r.store == &store && r.userId == userId && r.enterpriseId == enterpriseId) return &r;
    if (rows.size() >= kRowsKept) rows.clear();
    UserRow& row = rows.emplace_back();
    row.store = &store;
    row.userId = userId;
    row.enterpriseId = enterpriseId;
    return &row;
}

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
    // Inside a call's own Use (a write's uncommitted rows among them) the row is read afresh.
    Store::ChangeMark mark;
    UserRow* row =
        !store.Current() && store.ReadChangeMark(mark) ? KeptRow(store, session.userId, session.enterpriseId) : nullptr;
    UserRow fresh;
    if (!row || !(row->mark == mark)) {
        auto lock = store.Read();
        // The rights are those of the user's role in the session's enterprise, a role of that enterprise.
        Statement s(store,
                    "SELECT u.name, COALESCE(r.rights, ''), COALESCE(r.may_admin_users, 0) FROM users u "
                    "LEFT JOIN membership m ON m.user_id = u.id AND m.enterprise_id = ?2 "
                    "LEFT JOIN role r ON r.id = m.role_id AND r.enterprise_id = m.enterprise_id WHERE u.id = ?1");
        s.Bind(1, session.userId).Bind(2, session.enterpriseId);
        UserRow& target = row ? *row : fresh;
        target.found = s.Step();
        if (target.found) {
            target.name = s.Text(0);
            target.rights = s.Text(1);
            target.admin = s.Int(2) != 0;
        }
        // A read that failed is not kept: the next call reads again.
        target.mark = s.Ok() ? mark : Store::ChangeMark{};
        if (!row) row = &fresh;
    }
    // A session whose account is gone is over.
    if (!row->found) return ServiceFault{kFaultSignInAgain};
    caller.userName = row->name;
    caller.admin = row->admin;
    if (need.right() && !HasRight(row->rights, need.right())) return ServiceFault{kFaultPermissionDenied};
    if (need.adminOnly() && !caller.admin) return ServiceFault{kFaultPermissionDenied};
    return std::nullopt;
}

}  // namespace platform_server
