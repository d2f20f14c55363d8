#include "PlatformServer/SessionTable.h"

#include "PlatformServer/PasswordHash.h"

namespace platform_server {

namespace {

constexpr std::size_t kSessionIdBytes = 32;
constexpr std::chrono::seconds kPurgeInterval{5};
// Replaced ids are kept as long as a session could have lived on, but never beyond this many.
constexpr std::size_t kMaxReplaced = 100000;

}  // namespace

SessionTable::SessionTable(std::chrono::seconds timeout, std::function<Clock::time_point()> now)
    : timeout_(timeout), now_(std::move(now)), lastPurge_(now_())
{}

std::string SessionTable::Open(std::int64_t userId, std::int64_t enterpriseId, const std::string& peer)
{
    std::string id = PasswordHash::RandomHex(kSessionIdBytes);
    std::unique_lock<std::shared_mutex> guard(mutex_);
    auto now = now_();
    PurgeLocked(now);
    auto old = byUser_.find(userId);
    if (old != byUser_.end()) {
        active_.erase(old->second);
        if (replaced_.size() < kMaxReplaced) replaced_[old->second] = now;
    }
    Session s;
    s.id = id;
    s.userId = userId;
    s.enterpriseId = enterpriseId;
    s.peer = peer;
    s.lastSeen = now;
    active_.erase(id);
    active_.emplace(id, std::move(s));
    byUser_[userId] = id;
    return id;
}

SessionTable::State SessionTable::Check(const std::string& id, Session* session)
{
    // Every call of every worker checks its session: the clock is read and the id (the key, a heap string) copied
    // outside the lock, and a live session found while no purge is due is refreshed under the shared lock, so the
    // checks of many workers at once do not wait on each other.
    const auto now = now_();
    const auto found = [&](Entry& entry) {
        entry.seen.store(now.time_since_epoch().count(), std::memory_order_relaxed);
        if (!session) return;
        session->userId = entry.session.userId;
        session->enterpriseId = entry.session.enterpriseId;
        session->peer = entry.session.peer;
        session->lastSeen = now;
    };
    bool live = false;
    {
        std::shared_lock<std::shared_mutex> guard(mutex_);
        if (now - lastPurge_ < kPurgeInterval) {
            auto it = active_.find(id);
            if (it != active_.end() && now - it->second.Seen() <= timeout_) {
                found(it->second);
                live = true;
            }
        }
    }
    if (!live) {
        std::unique_lock<std::shared_mutex> guard(mutex_);
        PurgeLocked(now);
        auto it = active_.find(id);
        if (it == active_.end()) return replaced_.count(id) ? State::Replaced : State::Unknown;
        if (now - it->second.Seen() > timeout_) {
            byUser_.erase(it->second.session.userId);
            active_.erase(it);
            return State::Unknown;
        }
        found(it->second);
    }
    if (session) session->id = id;
    return State::Active;
}

bool SessionTable::IsLive(const std::string& id) const
{
    std::shared_lock<std::shared_mutex> guard(mutex_);
    auto it = active_.find(id);
    return it != active_.end() && now_() - it->second.Seen() <= timeout_;
}

void SessionTable::Close(const std::string& id)
{
    std::unique_lock<std::shared_mutex> guard(mutex_);
    auto it = active_.find(id);
    if (it == active_.end()) return;
    byUser_.erase(it->second.session.userId);
    active_.erase(it);
}

bool SessionTable::CloseUser(std::int64_t userId)
{
    std::unique_lock<std::shared_mutex> guard(mutex_);
    auto it = byUser_.find(userId);
    if (it == byUser_.end()) return false;
    active_.erase(it->second);
    byUser_.erase(it);
    return true;
}

bool SessionTable::FindUser(std::int64_t userId, Session* session)
{
    std::unique_lock<std::shared_mutex> guard(mutex_);
    auto now = now_();
    auto it = byUser_.find(userId);
    if (it == byUser_.end()) return false;
    auto s = active_.find(it->second);
    if (s == active_.end() || now - s->second.Seen() > timeout_) return false;
    if (session) {
        *session = s->second.session;
        session->lastSeen = s->second.Seen();
    }
    return true;
}

std::size_t SessionTable::ActiveCount()
{
    std::unique_lock<std::shared_mutex> guard(mutex_);
    auto now = now_();
    PurgeLocked(now);
    std::size_t n = 0;
    for (const auto& s : active_)
        if (now - s.second.Seen() <= timeout_) ++n;
    return n;
}

void SessionTable::PurgeLocked(Clock::time_point now)
{
    if (now - lastPurge_ < kPurgeInterval) return;
    lastPurge_ = now;
    for (auto it = active_.begin(); it != active_.end();) {
        if (now - it->second.Seen() > timeout_) {
            byUser_.erase(it->second.session.userId);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = replaced_.begin(); it != replaced_.end();) {
        if (now - it->second > timeout_) it = replaced_.erase(it);
        else ++it;
    }
}

}  // namespace platform_server
