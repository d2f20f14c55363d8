#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "ThreadAhead.h"

namespace {

// The threads this process has (its tasks).
size_t Threads()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

}  // namespace

// The work runs on the thread the object made, which it is handed to: no thread is started for it. Join waits for
// its end; a second piece of work is refused.
TEST(ThreadAhead, TheWorkRunsOnTheThreadStartedAheadAndHandingItStartsNone)
{
    const size_t before = Threads();
    SnapshotTool::ThreadAhead ahead;
    std::atomic<size_t> during{0};
    std::thread::id ranOn;
    bool done = false;
    ASSERT_TRUE(ahead.Run([&] {
        during = Threads();
        ranOn = std::this_thread::get_id();
        done = true;
    }));
    ahead.Join();
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(during, before + 1) << "a thread was started for the work";
    EXPECT_FALSE(ahead.Run([] {})) << "a second piece of work";
}

// Made, its thread has run and waits for the work when the constructor returns (a thread just made had not run
// yet), and no longer once the work is handed.
TEST(ThreadAhead, ItsThreadWaitsForTheWorkOnceMade)
{
    SnapshotTool::ThreadAhead ahead;
    EXPECT_TRUE(ahead.Waiting());
    ASSERT_TRUE(ahead.Run([] {}));
    ahead.Join();
    EXPECT_FALSE(ahead.Waiting());
}

// Without work, Join returns at once and the thread ends with its object.
TEST(ThreadAhead, WithoutWorkItsThreadEndsWithIt)
{
    SnapshotTool::ThreadAhead ahead;
    ahead.Join();
    EXPECT_FALSE(ahead.Run(nullptr));
}
