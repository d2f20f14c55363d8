#include "PlatformServer/CasSignOns.h"

#include <algorithm>

#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SessionTable.h"

namespace platform_server {

namespace {

constexpr std::int64_t kLoginTicketLifeMs = 5 * 60 * 1000;
constexpr std::int64_t kCasPurgeIntervalMs = 60 * 1000;
constexpr std::int64_t kCasMaxRefreshMs = 60 * 1000;
enum Kind { kLoginTicket = 0, kGranting = 1, kSession = 2 };

}  // namespace

// A row a ticket: its key (the SHA-256 of the ticket, SessionTable::Key), its kind (0 login ticket, 1 granting
// ticket, 2 session), the user (none for a login ticket) and when it was made or last used, ms since 1970.
const char* const CasSignOns::kSchemaStep = R"(
    CREATE TABLE IF NOT EXISTS cas_ticket (
        ticket_key TEXT PRIMARY KEY,
        kind INTEGER NOT NULL,
        user_name TEXT NOT NULL,
        seen_ms INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE INDEX IF NOT EXISTS cas_ticket_by_seen ON cas_ticket(seen_ms);
)";

CasSignOns::CasSignOns(Store& store, std::chrono::seconds lifetime, Clock clock)
    : store_(store), lifetime_(lifetime), clock_(std::move(clock))
{
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

std::int64_t CasSignOns::NowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count();
}

bool CasSignOns::Add(int kind, const std::string& ticket, const std::string& user, std::int64_t now)
{
    // What is over goes with a new ticket, at most every minute a process.
    std::int64_t last = lastPurgeMs_.load(std::memory_order_relaxed);
    if (now - last >= kCasPurgeIntervalMs && lastPurgeMs_.compare_exchange_strong(last, now)) {
        const std::int64_t lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(lifetime_).count();
        Statement(store_, "DELETE FROM cas_ticket WHERE seen_ms < ? OR (kind = 0 AND seen_ms < ?)")
            .BindAll(now - lifetime, now - kLoginTicketLifeMs)
            .Run();
    }
    return Statement(store_, "INSERT INTO cas_ticket (ticket_key, kind, user_name, seen_ms) VALUES (?, ?, ?, ?)")
        .BindAll(SessionTable::Key(ticket), kind, user, now)
        .Run();
}

std::string CasSignOns::NewLoginTicket()
{
    const std::string ticket = "LT-" + PasswordHash::RandomHex(16);
    return Add(kLoginTicket, ticket, std::string(), NowMs()) ? ticket : std::string();
}

bool CasSignOns::TakeLoginTicket(const std::string& ticket)
{
    auto lock = store_.Write();
    return Statement(store_, "DELETE FROM cas_ticket WHERE ticket_key = ? AND kind = 0 AND seen_ms >= ?")
               .BindAll(SessionTable::Key(ticket), NowMs() - kLoginTicketLifeMs)
               .Run() &&
           Changes(store_) == 1;
}

CasSignOns::Cookies CasSignOns::SignOn(const std::string& user)
{
    Cookies cookies{PasswordHash::RandomHex(16), "TGT-" + PasswordHash::RandomHex(16)};
    const std::int64_t now = NowMs();
    if (!store_.InTransaction(
            [&] { return Add(kGranting, cookies.granting, user, now) && Add(kSession, cookies.session, user, now); }))
        return Cookies{};
    return cookies;
}

bool CasSignOns::Use(int kind, const std::string& ticket, std::string& user)
{
    if (ticket.empty()) return false;
    const std::string key = SessionTable::Key(ticket);
    const std::int64_t now = NowMs();
    const std::int64_t lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(lifetime_).count();
    std::int64_t seen = 0;
    {
        auto lock = store_.Read();
        Statement s(store_, "SELECT user_name, seen_ms FROM cas_ticket WHERE ticket_key = ? AND kind = ?");
        if (!s.BindAll(key, kind).Step()) return false;
        user = s.Text(0);
        seen = s.Int(1);
    }
    if (now - seen > lifetime) return false;
    if (now - seen >= std::min(lifetime / 10, kCasMaxRefreshMs))
        Statement(store_, "UPDATE cas_ticket SET seen_ms = ?1 WHERE ticket_key = ?2 AND seen_ms < ?1")
            .BindAll(now, key)
            .Run();
    return true;
}

bool CasSignOns::LiveGranting(const std::string& granting)
{
    std::string user;
    return Use(kGranting, granting, user);
}

std::string CasSignOns::SessionUser(const std::string& session)
{
    std::string user;
    return Use(kSession, session, user) ? user : std::string();
}

}  // namespace platform_server
