#include <gtest/gtest.h>

#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SessionTable.h"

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

TEST(SessionTable, TimesOutUnusedSessionsAndKeepsUsedOnes)
{
    FakeClock clock;
    SessionTable table(std::chrono::seconds(60), clock.Fn());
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
    SessionTable table(std::chrono::seconds(60), clock.Fn());
    const std::string id = table.Open(7, 10, "127.0.0.1");
    clock.now += std::chrono::seconds(50);
    SessionTable::Session s;
    ASSERT_TRUE(table.FindUser(7, &s));
    EXPECT_EQ(s.id, id);
    clock.now += std::chrono::seconds(11);
    EXPECT_FALSE(table.FindUser(7, nullptr));
    EXPECT_EQ(table.Check(id), State::Unknown);
}

// Looking at another caller's session (the holder of a lock) must not keep it alive.
TEST(SessionTable, IsLiveLeavesTheTimeoutAlone)
{
    FakeClock clock;
    SessionTable table(std::chrono::seconds(60), clock.Fn());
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
    SessionTable table(std::chrono::seconds(60), clock.Fn());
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

}  // namespace
