#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PlatformServer/Store.h"

namespace platform_server {

class SignInAttempt;

// The signed-in sessions, kept in the store (table `sessions`, the schema step below), so that a restart of the
// server, or another server process on the same store, knows them. One session per user: a new sign-in replaces
// the user's earlier session, whose row is then kept for a while so its holder can be told that it was signed in
// elsewhere. A session ends when signed out or when unused for longer than the time-out. The store holds a
// session's key (the SHA-256 of its id), never the id the client carries. Server README, "State in the store".
class SessionTable {
    struct Row;  // a session's row as read

public:
    using Clock = std::chrono::system_clock;

    // The table, a step of the user half's schema (the server's state in the store takes the steps 200-209, above
    // every step that had shipped).
    static constexpr int kSchemaVersion = 200;
    static const char* const kSchemaStep;

    struct Session {
        std::string id;   // filled by Check: the id checked
        std::string key;  // the session's key in the store
        std::int64_t userId = 0;
        std::int64_t enterpriseId = 0;
        std::string peer;  // address the sign-in came from
        Clock::time_point lastSeen;
    };
    // What a call's authorization needs of the session's user (the user half's tables `users`, `membership` and
    // `role`), read in the statement that reads the session: one round trip a call on a PostgreSQL store.
    struct Account {
        bool found = false;  // the user exists and may still sign in
        std::string name;
        std::string rights;  // of the user's role in the session's enterprise
        bool admin = false;  // that role may administer users
    };

    enum class State {
        Active,
        Unknown,      // never existed, signed out or timed out
        Replaced,     // the same user signed in again elsewhere
        StoreFailed,  // the store did not answer: neither the session nor its absence is known
    };

    SessionTable(Store& store, std::chrono::seconds timeout, std::function<Clock::time_point()> now = Clock::now);

    std::chrono::seconds Timeout() const { return timeout_; }
    // A session's last use is written to the store when the one stored is older than this (a tenth of the
    // time-out, at most a minute): a session lives between the time-out less this and the time-out after its
    // last use.
    std::chrono::milliseconds RefreshStep() const { return refresh_; }

    // The key the store keeps for a session id.
    static std::string Key(const std::string& id);

    // Opens a session for the user and returns its id; the user's earlier session is replaced. Empty when the
    // store refused the change. With `attempt`, the throttle's statements of its right password go in the same
    // change (SignInAttempt::Passed).
    std::string Open(std::int64_t userId, std::int64_t enterpriseId, const std::string& peer,
                     SignInAttempt* attempt = nullptr);
    // The session's state; an active session is refreshed (its time-out starts again). With `account`, the store
    // must hold the user half's tables: the session's account is read with it.
    State Check(const std::string& id, Session* session = nullptr, Account* account = nullptr);
    // A session's read (with its account) sent with a call's own reads, where each read is a round trip
    // (PostgreSQL): made in a Use of this thread (a Snapshot), Read's statement goes with the call's
    // (Statement::SendTogether) and Take reads its row in that Use; Check then, once the Use has ended, gives the
    // session's state as SessionTable::Check does, and writes its last use as that does.
    class SentRead {
    public:
        SentRead(SessionTable& sessions, std::string id);
        ~SentRead();
        SentRead(const SentRead&) = delete;
        SentRead& operator=(const SentRead&) = delete;

        Statement& Read();
        void Take();
        State Check(Session* session, Account* account);

    private:
        SessionTable& sessions_;
        std::string id_;
        std::optional<Statement> read_;
        std::unique_ptr<Row> row_;
        bool failed_ = true;  // until Take read the row
    };

    // True while the session is active; unlike Check it leaves its time-out as it is (for locks
    // and check-outs that belong to another caller's session).
    bool IsLive(const std::string& id) const;
    // The same by the session's key (Key), which a half that keeps a session beside its rows (a lock's holder)
    // stores instead of the id.
    bool IsLiveKey(const std::string& key) const;
    void Close(const std::string& id);
    // Ends the user's session, if any; true when one was open.
    bool CloseUser(std::int64_t userId);
    // The user's active session (its key, not its id).
    bool FindUser(std::int64_t userId, Session* session);
    std::size_t ActiveCount();

private:
    static const char* ReadText(bool withAccount);
    static void TakeRow(const Statement& s, Row& row, bool withAccount);
    // The state of the session `id` from its row as read (`failed`: the store did not answer the read).
    State Judge(const std::string& id, const Row& row, bool failed, Session* session, Account* account);
    // The session's row, by its id or by its key: one indexed read, or none when the store has not changed since
    // this thread read it. The row this thread keeps, or `fresh` filled where none is kept (its `found` says whether
    // the session's row was found); `failed` (when given) tells a read the store did not answer.
    const Row& Read(const std::string& id, Row& fresh, bool withAccount = false, bool* failed = nullptr) const;
    const Row& ReadKey(const std::string& key, Row& fresh) const;
    static bool Fetch(Store& store, const std::string& key, Row& row, bool withAccount);
    bool Live(const Row& row) const;
    std::int64_t NowMs() const;

    Store& store_;
    std::chrono::seconds timeout_;
    std::chrono::milliseconds refresh_;
    std::function<Clock::time_point()> now_;
    std::atomic<std::int64_t> lastPurgeMs_{0};  // this process's last purge of the rows of sessions over
};

}  // namespace platform_server
