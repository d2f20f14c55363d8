#include "PlatformServer/SessionTable.h"

#include <cryptopp/sha.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "KeptRows.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SignInThrottle.h"

namespace platform_server {

namespace {

constexpr std::size_t kSessionIdBytes = 32;
// The rows of sessions over (timed out, or replaced longer ago than the time-out) are removed by a sign-in at
// most this often a process.
constexpr std::chrono::seconds kPurgeInterval{60};
constexpr std::chrono::milliseconds kMaxRefreshStep{60 * 1000};

}  // namespace

// `seen_ms`: the last use written (RefreshStep), or, once replaced, when it was; both in milliseconds since 1970.
// `replaced` 1: signed in again elsewhere, kept as long as it could have lived on. A user has one active row.
const char* const SessionTable::kSchemaStep = R"(
    CREATE TABLE IF NOT EXISTS sessions (
        session_key TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL,
        enterprise_id INTEGER NOT NULL,
        peer TEXT NOT NULL,
        seen_ms INTEGER NOT NULL,
        replaced INTEGER NOT NULL DEFAULT 0
    ) WITHOUT ROWID;
    CREATE UNIQUE INDEX IF NOT EXISTS sessions_of_user ON sessions(user_id) WHERE replaced = 0;
    CREATE INDEX IF NOT EXISTS sessions_by_seen ON sessions(seen_ms);
)";

struct SessionTable::Row {
    bool found = false;
    std::int64_t userId = 0;
    std::int64_t enterpriseId = 0;
    std::string peer;
    std::int64_t seenMs = 0;
    bool replaced = false;
    Account account;  // when read with it
};

SessionTable::SessionTable(Store& store, std::chrono::seconds timeout, std::function<Clock::time_point()> now)
    : store_(store), timeout_(timeout),
      refresh_(std::min<std::chrono::milliseconds>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout) / 10,
                                                   kMaxRefreshStep)),
      now_(std::move(now))
{}

std::int64_t SessionTable::NowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_().time_since_epoch()).count();
}

std::string SessionTable::Key(const std::string& id)
{
    unsigned char digest[CryptoPP::SHA256::DIGESTSIZE];
    CryptoPP::SHA256().CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(id.data()), id.size());
    return PasswordHash::Hex(digest, sizeof digest);
}

std::string SessionTable::Open(std::int64_t userId, std::int64_t enterpriseId, const std::string& peer,
                               SignInAttempt* attempt)
{
    const std::string id = PasswordHash::RandomHex(kSessionIdBytes);
    const std::string key = Key(id);
    const std::int64_t now = NowMs();
    // One process's sign-ins purge at most every kPurgeInterval; a purge another process makes meanwhile is
    // as good.
    const std::int64_t purgeMs = std::chrono::duration_cast<std::chrono::milliseconds>(kPurgeInterval).count();
    std::int64_t last = lastPurgeMs_.load(std::memory_order_relaxed);
    const bool purge = now - last >= purgeMs && lastPurgeMs_.compare_exchange_strong(last, now);
    const std::int64_t over = now - std::chrono::duration_cast<std::chrono::milliseconds>(timeout_).count();
    const bool ok = store_.InTransaction([&] {
        if (purge && !Statement(store_, "DELETE FROM sessions WHERE seen_ms < ?").BindAll(over).Run()) return false;
        Statement replace(store_, "UPDATE sessions SET replaced = 1, seen_ms = ?2 WHERE user_id = ?1 AND replaced = 0");
        Statement add(
            store_, "INSERT INTO sessions (session_key, user_id, enterprise_id, peer, seen_ms) VALUES (?, ?, ?, ?, ?)");
        replace.BindAll(userId, now);
        add.BindAll(key, userId, enterpriseId, peer, now);
        // The throttle's statements first, so that the user's session row is held by this transaction only from its
        // replacing to the commit, as without them (16 sign-ins of one user at once each replace that row).
        std::vector<Statement*> sent = attempt ? attempt->Passed() : std::vector<Statement*>{};
        sent.push_back(&replace);
        sent.push_back(&add);
        // PostgreSQL: one round trip, with the begin and the commit.
        Statement::SendTogether(sent, Statement::Then::Commit);
        return (!attempt || attempt->TakePassed()) && replace.Run() && add.Run();
    });
    return ok ? id : std::string();
}

const char* SessionTable::ReadText(bool withAccount)
{
    // An account that may no longer sign in (`PlatformServer admin user disable`) is as one gone; the rights are
    // those of the user's role in the session's enterprise, a role of that enterprise.
    return withAccount ? "SELECT s.user_id, s.enterprise_id, s.peer, s.seen_ms, s.replaced, u.name, "
                         "COALESCE(r.rights, ''), COALESCE(r.may_admin_users, 0) FROM sessions s "
                         "LEFT JOIN users u ON u.id = s.user_id AND u.may_sign_in <> 0 "
                         "LEFT JOIN membership m ON m.user_id = u.id AND m.enterprise_id = s.enterprise_id "
                         "LEFT JOIN role r ON r.id = m.role_id AND r.enterprise_id = m.enterprise_id "
                         "WHERE s.session_key = ?"
                       : "SELECT user_id, enterprise_id, peer, seen_ms, replaced FROM sessions WHERE session_key = ?";
}

void SessionTable::TakeRow(const Statement& s, Row& row, bool withAccount)
{
    if (row.found) {
        row.userId = s.Int(0);
        row.enterpriseId = s.Int(1);
        row.peer = s.Text(2);
        row.seenMs = s.Int(3);
        row.replaced = s.Int(4) != 0;
    }
    row.account.found = row.found && withAccount && !s.IsNull(5);
    if (row.account.found) {
        row.account.name = s.Text(5);
        row.account.rights = s.Text(6);
        row.account.admin = s.Int(7) != 0;
    }
}

bool SessionTable::Fetch(Store& store, const std::string& key, Row& row, bool withAccount)
{
    auto lock = store.Read();
    Statement s(store, ReadText(withAccount));
    s.BindAll(key);
    row.found = s.Step();
    TakeRow(s, row, withAccount);
    return s.Ok();
}

const SessionTable::Row& SessionTable::Read(const std::string& id, Row& fresh, bool withAccount, bool* failed) const
{
    bool ok = true;
    auto fetch = [&](Row& target) {
        ok = Fetch(store_, Key(id), target, withAccount);
        return ok;
    };
    // The rows read with and without the account are kept apart (each call site of KeptRow keeps its own), so the
    // id itself is the key: looked up in place, copied only into a row kept anew.
    const Row& row = withAccount ? KeptRow(store_, id, fresh, [&](Row& target) { return fetch(target); })
                                 : KeptRow(store_, id, fresh, [&](Row& target) { return fetch(target); });
    if (failed) *failed = !ok;
    return row;
}

const SessionTable::Row& SessionTable::ReadKey(const std::string& key, Row& fresh) const
{
    return KeptRow(store_, key, fresh, [&](Row& target) { return Fetch(store_, key, target, false); });
}

bool SessionTable::Live(const Row& row) const
{
    return row.found && !row.replaced &&
           NowMs() - row.seenMs <= std::chrono::duration_cast<std::chrono::milliseconds>(timeout_).count();
}

SessionTable::State SessionTable::Check(const std::string& id, Session* session, Account* account)
{
    Row fresh;
    bool failed = false;
    // The row kept for this thread is judged in place: only what the caller asks for is copied out of it.
    const Row& row = id.empty() ? fresh : Read(id, fresh, account != nullptr, &failed);
    return Judge(id, row, failed, session, account);
}

SessionTable::State SessionTable::Judge(const std::string& id, const Row& row, bool failed, Session* session,
                                        Account* account)
{
    if (id.empty()) return State::Unknown;
    if (failed) return State::StoreFailed;
    if (!row.found) return State::Unknown;
    if (row.replaced) return State::Replaced;
    const std::int64_t now = NowMs();
    if (now - row.seenMs > std::chrono::duration_cast<std::chrono::milliseconds>(timeout_).count())
        return State::Unknown;
    // The last use is written once it is a refresh step on from the stored one, so most calls only read (and not
    // inside a Use of this thread: the next call writes it).
    if (now - row.seenMs >= refresh_.count() && !store_.Current())
        Statement(store_, "UPDATE sessions SET seen_ms = ?1 WHERE session_key = ?2 AND replaced = 0 AND seen_ms < ?1")
            .BindAll(now, Key(id))
            .Run();
    if (session) {
        session->id = id;
        session->key.clear();
        session->userId = row.userId;
        session->enterpriseId = row.enterpriseId;
        session->peer = row.peer;
        session->lastSeen = Clock::time_point(std::chrono::milliseconds(now));
    }
    if (account) *account = row.account;
    return State::Active;
}

SessionTable::SentRead::SentRead(SessionTable& sessions, std::string id)
    : sessions_(sessions), id_(std::move(id)), row_(std::make_unique<Row>())
{}

SessionTable::SentRead::~SentRead() = default;

Statement& SessionTable::SentRead::Read()
{
    read_.emplace(sessions_.store_, ReadText(true));
    read_->BindAll(Key(id_));
    return *read_;
}

void SessionTable::SentRead::Take()
{
    if (!read_) return;
    row_->found = read_->Step();
    TakeRow(*read_, *row_, true);
    failed_ = !read_->Ok();
    read_.reset();  // in the Use it was made in
}

SessionTable::State SessionTable::SentRead::Check(Session* session, Account* account)
{
    return sessions_.Judge(id_, *row_, failed_, session, account);
}

bool SessionTable::IsLive(const std::string& id) const
{
    Row fresh;
    bool failed = false;
    return !id.empty() && Live(Read(id, fresh, false, &failed)) && !failed;
}

bool SessionTable::IsLiveKey(const std::string& key) const
{
    Row fresh;
    return !key.empty() && Live(ReadKey(key, fresh));
}

void SessionTable::Close(const std::string& id)
{
    Statement(store_, "DELETE FROM sessions WHERE session_key = ? AND replaced = 0").BindAll(Key(id)).Run();
}

bool SessionTable::CloseUser(std::int64_t userId)
{
    auto lock = store_.Write();
    return Statement(store_, "DELETE FROM sessions WHERE user_id = ? AND replaced = 0").BindAll(userId).Run() &&
           Changes(store_) > 0;
}

bool SessionTable::FindUser(std::int64_t userId, Session* session)
{
    const std::int64_t since = NowMs() - std::chrono::duration_cast<std::chrono::milliseconds>(timeout_).count();
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT session_key, enterprise_id, peer, seen_ms FROM sessions "
                "WHERE user_id = ? AND replaced = 0 AND seen_ms >= ?");
    s.BindAll(userId, since);
    if (!s.Step()) return false;
    if (session) {
        session->id.clear();
        session->key = s.Text(0);
        session->userId = userId;
        session->enterpriseId = s.Int(1);
        session->peer = s.Text(2);
        session->lastSeen = Clock::time_point(std::chrono::milliseconds(s.Int(3)));
    }
    return true;
}

std::size_t SessionTable::ActiveCount()
{
    const std::int64_t since = NowMs() - std::chrono::duration_cast<std::chrono::milliseconds>(timeout_).count();
    auto lock = store_.Read();
    Statement s(store_, "SELECT COUNT(*) FROM sessions WHERE replaced = 0 AND seen_ms >= ?");
    s.BindAll(since);
    return s.Step() ? static_cast<std::size_t>(s.Int(0)) : 0;
}

}  // namespace platform_server
