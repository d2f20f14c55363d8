#include <gtest/gtest.h>

#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SessionTable.h"
#include "ServerTestKit/StoreQuery.h"
#include "StateStore.h"

using namespace platform_server;
using State = SessionTable::State;

namespace {

struct FakeClock {
    SessionTable::Clock::time_point now = SessionTable::Clock::time_point() + std::chrono::hours(1);
    std::function<SessionTable::Clock::time_point()> Fn()
    {
        return [this] { return now; };
    }
};

// A store holding the sessions' table.
struct SessionStore : test_store::StateStore {
    SessionStore() : StateStore({{SessionTable::kSchemaVersion, SessionTable::kSchemaStep}}) {}
};

TEST(SessionTable, TimesOutUnusedSessionsAndKeepsUsedOnes)
{
    FakeClock clock;
    SessionStore stored;
    SessionTable table(stored.store, std::chrono::seconds(60), clock.Fn());
    std::string a = table.Open(1, 10, "127.0.0.1");
    EXPECT_EQ(a.size(), 64u);
    SessionTable::Session s;
    ASSERT_EQ(table.Check(a, &s), State::Active);
    EXPECT_EQ(s.userId, 1);
    EXPECT_EQ(s.enterpriseId, 10);

    // Each use restarts the time-out.
    for (int i = 0; i < 5; ++i) {
        clock.now += std::chrono::seconds(50);
        EXPECT_EQ(table.Check(a), State::Active);
    }
    clock.now += std::chrono::seconds(61);
    EXPECT_EQ(table.Check(a), State::Unknown);
    EXPECT_FALSE(table.FindUser(1, nullptr));
}

// Another service may ask whether a user is signed in (a lock holder, say) without keeping the
// user's session alive.
TEST(SessionTable, FindingAUserDoesNotRefreshTheSession)
{
    FakeClock clock;
    SessionStore stored;
    SessionTable table(stored.store, std::chrono::seconds(60), clock.Fn());
    const std::string id = table.Open(7, 10, "127.0.0.1");
    clock.now += std::chrono::seconds(50);
    SessionTable::Session s;
    ASSERT_TRUE(table.FindUser(7, &s));
    EXPECT_EQ(s.key, SessionTable::Key(id));
    clock.now += std::chrono::seconds(11);
    EXPECT_FALSE(table.FindUser(7, nullptr));
    EXPECT_EQ(table.Check(id), State::Unknown);
}

// Looking at another caller's session (the holder of a lock) must not keep it alive.
TEST(SessionTable, IsLiveLeavesTheTimeoutAlone)
{
    FakeClock clock;
    SessionStore stored;
    SessionTable table(stored.store, std::chrono::seconds(60), clock.Fn());
    std::string a = table.Open(1, 10, "127.0.0.1");
    EXPECT_TRUE(table.IsLive(a));
    clock.now += std::chrono::seconds(50);
    EXPECT_TRUE(table.IsLive(a));
    clock.now += std::chrono::seconds(11);
    EXPECT_FALSE(table.IsLive(a));
    EXPECT_EQ(table.Check(a), State::Unknown);
    std::string b = table.Open(2, 10, "127.0.0.1");
    const std::string c = table.Open(2, 10, "127.0.0.1");
    EXPECT_FALSE(table.IsLive(b));  // replaced by a later sign-in
    EXPECT_TRUE(table.IsLive(c));
    table.Close(c);
    EXPECT_FALSE(table.IsLive(c));
    EXPECT_FALSE(table.IsLive(""));
}

TEST(SessionTable, ASecondSignInReplacesTheFirst)
{
    FakeClock clock;
    SessionStore stored;
    SessionTable table(stored.store, std::chrono::seconds(60), clock.Fn());
    std::string first = table.Open(1, 10, "10.0.0.1");
    std::string second = table.Open(1, 10, "10.0.0.2");
    EXPECT_NE(first, second);
    EXPECT_EQ(table.Check(first), State::Replaced);
    EXPECT_EQ(table.Check(second), State::Active);
    EXPECT_EQ(table.Check("no-such-session"), State::Unknown);
    EXPECT_EQ(table.Check(""), State::Unknown);
    // Another user's sign-in replaces nothing.
    std::string other = table.Open(2, 10, "10.0.0.3");
    EXPECT_EQ(table.Check(second), State::Active);
    EXPECT_EQ(table.ActiveCount(), 2u);

    table.Close(second);
    EXPECT_EQ(table.Check(second), State::Unknown);
    EXPECT_TRUE(table.CloseUser(2));
    EXPECT_FALSE(table.CloseUser(2));
    EXPECT_EQ(table.Check(other), State::Unknown);
}

// Another process on the same store (here a second table on a second opening of it) knows the sessions the first
// handed out, and their ends; the store keeps each session's key, never the id a client carries.
TEST(SessionTable, ASecondServerOnTheStoreKnowsTheSessions)
{
    FakeClock clock;
    SessionStore stored;
    SessionTable first(stored.store, std::chrono::seconds(60), clock.Fn());
    Store otherStore;
    ASSERT_TRUE(stored.Open(otherStore));
    SessionTable second(otherStore, std::chrono::seconds(60), clock.Fn());

    const std::string a = first.Open(1, 10, "10.0.0.1");
    SessionTable::Session s;
    ASSERT_EQ(second.Check(a, &s), State::Active);
    EXPECT_EQ(s.userId, 1);
    EXPECT_EQ(s.enterpriseId, 10);
    EXPECT_EQ(s.peer, "10.0.0.1");
    EXPECT_EQ(ServerTestKit::QueryStore(stored.address, "SELECT session_key FROM sessions"),
              SessionTable::Key(a) + ";");

    // Used on the second, it stays alive on the first past the time-out of its sign-in.
    clock.now += std::chrono::seconds(50);
    EXPECT_EQ(second.Check(a), State::Active);
    clock.now += std::chrono::seconds(50);
    EXPECT_TRUE(first.IsLive(a));

    // A sign-in on the second replaces it on the first; a sign-out on the first ends it on the second.
    const std::string b = second.Open(1, 10, "10.0.0.2");
    EXPECT_EQ(first.Check(a), State::Replaced);
    EXPECT_EQ(first.Check(b), State::Active);
    first.Close(b);
    EXPECT_EQ(second.Check(b), State::Unknown);
    otherStore.Close();
}

// Most checks only read: the last use is written when the stored one is a refresh step old, so a session lives at
// least the time-out less that step after its last use.
TEST(SessionTable, TheLastUseIsWrittenOnceARefreshStep)
{
    FakeClock clock;
    SessionStore stored;
    SessionTable table(stored.store, std::chrono::seconds(60), clock.Fn());
    ASSERT_EQ(table.RefreshStep(), std::chrono::seconds(6));
    const std::string a = table.Open(1, 10, "127.0.0.1");
    const auto seen = [&] { return ServerTestKit::QueryStore(stored.address, "SELECT seen_ms FROM sessions"); };
    const std::string opened = seen();
    clock.now += std::chrono::seconds(5);
    EXPECT_EQ(table.Check(a), State::Active);
    EXPECT_EQ(seen(), opened);
    clock.now += std::chrono::seconds(1);
    EXPECT_EQ(table.Check(a), State::Active);
    EXPECT_NE(seen(), opened);
    clock.now += std::chrono::seconds(59);
    EXPECT_EQ(table.Check(a), State::Active);
    clock.now += std::chrono::seconds(61);
    EXPECT_EQ(table.Check(a), State::Unknown);
}

TEST(PasswordHash, StoresASaltedHashOfTheWireDigest)
{
    const std::string digest = PasswordHash::WireDigest("admin123");
    EXPECT_EQ(digest, "0192023a7bbd73250516f069df18b500");
    std::string a = PasswordHash::Make(digest);
    std::string b = PasswordHash::Make(digest);
    EXPECT_NE(a, b);  // salted
    EXPECT_EQ(a.find(digest), std::string::npos);
    EXPECT_TRUE(PasswordHash::Verify(digest, a));
    EXPECT_TRUE(PasswordHash::Verify(digest, b));
    EXPECT_FALSE(PasswordHash::Verify(PasswordHash::WireDigest("admin124"), a));
    EXPECT_FALSE(PasswordHash::Verify(digest, ""));
    EXPECT_FALSE(PasswordHash::Verify(digest, "pbkdf2-sha256$0$00$00"));
    EXPECT_FALSE(PasswordHash::Verify(digest, digest));
}

TEST(PasswordHash, AKeptSuccessAnswersOnlyTheSamePasswordAgainstTheSameStoredHash)
{
    const std::string right = PasswordHash::WireDigest("builder123");
    const std::string wrong = PasswordHash::WireDigest("builder124");
    const std::string stored = PasswordHash::Make(right);
    const std::string again = PasswordHash::Make(right);    // the same password stored anew
    const std::string changed = PasswordHash::Make(wrong);  // the password changed to the other one
    struct Case {
        const char* what;
        const std::string& wire;
        const std::string& stored;
        bool accepted;
    };
    const Case cases[] = {
        {"a wrong password before any success", wrong, stored, false},
        {"the same wrong password again: a failure is not kept", wrong, stored, false},
        {"the right password", right, stored, true},
        {"the right password again, from what was kept", right, stored, true},
        {"a wrong password after the right one was kept", wrong, stored, false},
        {"the right password against its hash stored anew", right, again, true},
        {"the old password once the stored hash changed", right, changed, false},
        {"the new password against the changed hash", wrong, changed, true},
        {"the old password against the old hash, still kept", right, stored, true},
        {"the stored hash's own text as the password", stored, stored, false},
        {"a malformed stored hash", right, "pbkdf2-sha256$0$00$00", false},
        {"the kept pair's texts run together differently", right, stored.substr(0, stored.size() - 1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(PasswordHash::VerifyKept(c.wire, c.stored), c.accepted) << c.what;
}

}  // namespace
