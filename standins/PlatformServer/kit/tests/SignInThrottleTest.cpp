#include <gtest/gtest.h>

#include <malloc.h>

#include "PlatformServer/SignInThrottle.h"
#include "StateStore.h"

using platform_server::Migration;
using platform_server::SignInAttempt;
using platform_server::SignInThrottle;
using platform_server::Statement;
using platform_server::Store;
using namespace std::chrono_literals;

namespace {

const std::vector<Migration> kThrottleTable = {{SignInThrottle::kSchemaVersion, SignInThrottle::kSchemaStep}};

// A store holding the throttle's table.
struct ThrottleStore : test_store::StateStore {
    ThrottleStore() : StateStore(kThrottleTable) {}
};

// The throttle on a clock the test moves.
class SignInThrottleTest : public ::testing::Test {
protected:
    SignInThrottleTest() : throttle_(stored_.store, Settings(), [this] { return now_; }) {}

    static SignInThrottle::Settings Settings()
    {
        SignInThrottle::Settings s;
        s.freeFailures = 3;
        s.delay = 500ms;
        s.maxDelay = 4000ms;
        s.lockoutFailures = 10;
        s.lockoutTime = 300s;
        s.addressFactor = 20;
        s.forgetAfter = 900s;
        return s;
    }

    // One failed check, the clock then moved past its answer: the delay it was given.
    long long FailAndWait(const std::string& user, const std::string& address = "10.0.0.1")
    {
        const auto delay = throttle_.Checked(user, address, true);
        now_ += delay + 1ms;
        return delay.count();
    }

    SignInThrottle::Time now_{std::chrono::hours(1)};
    ThrottleStore stored_;
    SignInThrottle throttle_;
};

TEST_F(SignInThrottleTest, RepeatedFailuresOfOneNameAreSlowedThenLockedWhileOthersAreNot)
{
    std::vector<long long> delays;
    for (int i = 0; i < 9; ++i) delays.push_back(FailAndWait("admin"));
    EXPECT_EQ(delays, (std::vector<long long>{0, 0, 0, 500, 1000, 2000, 4000, 4000, 4000}));
    EXPECT_FALSE(throttle_.Locked("admin", "10.0.0.1"));
    FailAndWait("admin");
    EXPECT_TRUE(throttle_.Locked("admin", "10.0.0.1"));
    // Another user from the same address signs in as ever.
    EXPECT_FALSE(throttle_.Locked("estimator", "10.0.0.1"));
    EXPECT_EQ(throttle_.Checked("estimator", "10.0.0.1", false), 0ms);
    EXPECT_EQ(FailAndWait("estimator"), 0);
    // The lock-out ends.
    now_ += 300s;
    EXPECT_FALSE(throttle_.Locked("admin", "10.0.0.1"));
}

// Whoever knows a name cannot keep its user out: failures from one address never hold back or
// refuse the name's right password from another, while that address stays slowed and locked.
TEST_F(SignInThrottleTest, FailuresFromOneAddressLeaveTheNameFreeFromAnother)
{
    for (int i = 0; i < 10; ++i) FailAndWait("admin", "10.0.0.1");
    ASSERT_TRUE(throttle_.Locked("admin", "10.0.0.1"));
    // Parallel guesses still pending there hold back no one else.
    throttle_.Checked("admin", "10.0.0.1", true);
    EXPECT_FALSE(throttle_.Locked("admin", "10.0.0.2"));
    EXPECT_EQ(throttle_.Checked("admin", "10.0.0.2", false), 0ms);
    // The right password from the other address leaves the first one locked, then slowed as before.
    EXPECT_TRUE(throttle_.Locked("admin", "10.0.0.1"));
    now_ += 300s;
    EXPECT_FALSE(throttle_.Locked("admin", "10.0.0.1"));
    EXPECT_EQ(FailAndWait("admin", "10.0.0.1"), 4000);
    // A second address guessing the name starts with its own free failures.
    std::vector<long long> delays;
    for (int i = 0; i < 4; ++i) delays.push_back(FailAndWait("admin", "10.0.0.3"));
    EXPECT_EQ(delays, (std::vector<long long>{0, 0, 0, 500}));
}

TEST_F(SignInThrottleTest, ParallelGuessesWaitForEachOther)
{
    for (int i = 0; i < 3; ++i) FailAndWait("admin");
    // Three guesses at once: each answer goes out after the one before.
    EXPECT_EQ(throttle_.Checked("admin", "10.0.0.1", true), 500ms);
    EXPECT_EQ(throttle_.Checked("admin", "10.0.0.1", true), 1500ms);
    EXPECT_EQ(throttle_.Checked("admin", "10.0.0.1", true), 3500ms);
    // The right password now is answered only after them, so it tells nothing sooner.
    EXPECT_EQ(throttle_.Checked("admin", "10.0.0.1", false), 3500ms);
    now_ += 3501ms;
    EXPECT_EQ(FailAndWait("admin"), 0);  // and it cleared the count
}

// A sign-in's statements and the throttle's sent together (SignInAttempt): its read before the check tells a lock-out
// as Locked does, and a right password, in the change that keeps the sign-in, is held and clears the count as
// Checked does; a failure is counted as ever.
TEST_F(SignInThrottleTest, ASignInsAttemptJudgesAsTheThrottleDoes)
{
    Store& store = stored_.store;
    // One attempt: its read with a statement of the sign-in's own, then (`passed`) its right password in a change,
    // or else its failure; the hold it gives, or -1 when it found the name locked out.
    auto attempt = [&](const std::string& user, bool passed) -> long long {
        SignInAttempt a(&throttle_, user, "10.0.0.1");
        {
            auto lock = store.Read();
            std::vector<Statement*> sent = a.Read();
            Statement own(store, "SELECT COUNT(*) FROM signin_throttle");
            sent.push_back(&own);
            Statement::SendTogether(sent);
            a.Take();
            EXPECT_TRUE(own.Step());
        }
        if (a.Locked()) return -1;
        if (passed) {
            EXPECT_TRUE(store.InTransaction([&] {
                Statement own(store, "DELETE FROM signin_throttle WHERE throttle_key = 'none'");
                std::vector<Statement*> sent{&own};
                for (Statement* s : a.Passed()) sent.push_back(s);
                Statement::SendTogether(sent, Statement::Then::Commit);
                const bool ran = own.Run();
                return a.TakePassed() && ran;
            }));
        }
        return a.Hold(!passed).count();
    };
    for (int i = 0; i < 3; ++i) FailAndWait("admin");
    // Two guesses held; the right password beside them goes out after them.
    EXPECT_EQ(attempt("admin", false), 500);
    EXPECT_EQ(attempt("admin", false), 1500);
    EXPECT_EQ(attempt("admin", true), 1500);
    now_ += 1501ms;
    // It cleared the count: three failures are free again, and the tenth after it locks the name out.
    std::vector<long long> holds;
    for (int i = 0; i < 10; ++i) {
        holds.push_back(attempt("admin", false));
        now_ += std::chrono::milliseconds(std::max(0LL, holds.back())) + 1ms;
    }
    EXPECT_EQ(holds, (std::vector<long long>{0, 0, 0, 500, 1000, 2000, 4000, 4000, 4000, 4000}));
    EXPECT_EQ(attempt("admin", true), -1);
    EXPECT_EQ(attempt("estimator", true), 0);
    // A name without failures of its own from an address whose guesses are held goes out after them: 60 names
    // guessed from the address (its free failures twenty times a name's), then one held the longest.
    for (int i = 0; i < 60; ++i) FailAndWait("user" + std::to_string(i));
    EXPECT_EQ(throttle_.Checked("guess", "10.0.0.1", true), 4000ms);
    EXPECT_EQ(attempt("estimator", true), 4000);
    // Without a throttle it sends nothing and holds nothing.
    SignInAttempt none(nullptr, "admin", "10.0.0.1");
    EXPECT_TRUE(none.Read().empty());
    EXPECT_TRUE(none.Passed().empty());
    EXPECT_FALSE(none.Locked());
    EXPECT_EQ(none.Hold(true), 0ms);
}

TEST_F(SignInThrottleTest, AnAddressTryingManyNamesIsSlowedAndLocked)
{
    for (int i = 0; i < 60; ++i) EXPECT_EQ(FailAndWait("user" + std::to_string(i), "10.0.0.9"), 0) << i;
    EXPECT_EQ(FailAndWait("fresh", "10.0.0.9"), 500);
    EXPECT_EQ(FailAndWait("fresh2", "10.0.0.8"), 0);  // another address is not
    for (int i = 0; i < 200; ++i) FailAndWait("more" + std::to_string(i), "10.0.0.9");
    EXPECT_TRUE(throttle_.Locked("anyone", "10.0.0.9"));
    EXPECT_FALSE(throttle_.Locked("anyone", "10.0.0.8"));
    // A right password from that address clears nothing there.
    throttle_.Checked("anyone", "10.0.0.9", false);
    EXPECT_TRUE(throttle_.Locked("someone", "10.0.0.9"));
}

TEST_F(SignInThrottleTest, OldFailuresAreForgotten)
{
    for (int i = 0; i < 5; ++i) FailAndWait("admin");
    now_ += 901s;
    EXPECT_EQ(FailAndWait("admin"), 0);
}

TEST_F(SignInThrottleTest, NamesMadeUpAMebibyteLongAreNotKeptAsTheyCame)
{
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 64; ++i) {
        std::string name(1u << 20, 'a');
        name += std::to_string(i);
        FailAndWait(name);
    }
    const std::size_t kept = mallinfo2().uordblks - before;
    EXPECT_LT(kept, 1u << 20) << "64 failed names of 1 MiB kept " << kept << " bytes";
    // A long name is still told apart from another and counted as itself.
    std::string name(1u << 20, 'b');
    for (int i = 0; i < 9; ++i) FailAndWait(name);
    EXPECT_FALSE(throttle_.Locked(name, "10.0.0.1"));
    FailAndWait(name);
    EXPECT_TRUE(throttle_.Locked(name, "10.0.0.1"));
    name.back() = 'c';
    EXPECT_FALSE(throttle_.Locked(name, "10.0.0.1"));
}

// A second server process on the store (here a second opening of it) counts on from the first's failures: a
// guesser gains nothing by turning to another process, nor by waiting out a restart.
TEST_F(SignInThrottleTest, AnotherProcessOnTheStoreCountsOnFromTheFailures)
{
    Store other;
    ASSERT_TRUE(stored_.Open(other));
    SignInThrottle second(other, Settings(), [this] { return now_; });
    for (int i = 0; i < 4; ++i) FailAndWait("admin");
    // Held as the next failure on the first would be, then locked out on both.
    EXPECT_EQ(second.Checked("admin", "10.0.0.1", true), 1000ms);
    now_ += 1001ms;
    for (int i = 0; i < 5; ++i) FailAndWait("admin");
    EXPECT_TRUE(second.Locked("admin", "10.0.0.1"));
    EXPECT_FALSE(second.Locked("admin", "10.0.0.2"));
    // The right password on the second, after the lock-out, clears the count on the first.
    now_ += 300s;
    EXPECT_FALSE(throttle_.Locked("admin", "10.0.0.1"));
    EXPECT_EQ(second.Checked("admin", "10.0.0.1", false), 0ms);
    EXPECT_EQ(FailAndWait("admin"), 0);
    other.Close();
}

TEST(SignInThrottle, WithoutDelayOrLockOutNothingIsHeld)
{
    SignInThrottle::Settings s;
    s.delay = 0ms;
    s.lockoutFailures = 0;
    ThrottleStore stored;
    SignInThrottle throttle(stored.store, s);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(throttle.Checked("admin", "a", true), 0ms);
    EXPECT_FALSE(throttle.Locked("admin", "a"));
}

}  // namespace
