#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace platform_server {

// The signed-in sessions, in memory. One session per user: a new sign-in replaces the user's
// earlier session, whose id is then remembered for a while so its holder can be told that it was
// signed in elsewhere. A session ends when signed out or when unused for longer than the time-out.
class SessionTable {
public:
    using Clock = std::chrono::steady_clock;

    struct Session {
        std::string id;
        std::int64_t userId = 0;
        std::int64_t enterpriseId = 0;
        std::string peer;  // address the sign-in came from
        Clock::time_point lastSeen;
    };

    enum class State {
        Active,
        Unknown,   // never existed, signed out or timed out
        Replaced,  // the same user signed in again elsewhere
    };

    explicit SessionTable(std::chrono::seconds timeout, std::function<Clock::time_point()> now = Clock::now);

    std::chrono::seconds Timeout() const { return timeout_; }

    // Opens a session for the user and returns its id; the user's earlier session is replaced.
    std::string Open(std::int64_t userId, std::int64_t enterpriseId, const std::string& peer);
    // The session's state; an active session is refreshed (its time-out starts again).
    State Check(const std::string& id, Session* session = nullptr);
    // True while the session is active; unlike Check it leaves its time-out as it is (for locks
    // and check-outs that belong to another caller's session).
    bool IsLive(const std::string& id) const;
    void Close(const std::string& id);
    // Ends the user's session, if any; true when one was open.
    bool CloseUser(std::int64_t userId);
    bool FindUser(std::int64_t userId, Session* session);
    std::size_t ActiveCount();

private:
    void PurgeLocked(Clock::time_point now);

    std::chrono::seconds timeout_;
    std::function<Clock::time_point()> now_;
    // An active session and when it was last used, which a check under the shared lock moves on.
    struct Entry {
        Session session;
        std::atomic<Clock::rep> seen;
        Entry(Session s) : session(std::move(s)), seen(session.lastSeen.time_since_epoch().count()) {}
        Clock::time_point Seen() const
        {
            return Clock::time_point(Clock::duration(seen.load(std::memory_order_relaxed)));
        }
    };

    // Shared by the checks of live sessions (every call), alone for any change of the maps.
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, Entry> active_;
    std::unordered_map<std::int64_t, std::string> byUser_;
    std::unordered_map<std::string, Clock::time_point> replaced_;  // id -> when replaced
    Clock::time_point lastPurge_;
};

}  // namespace platform_server
