#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "Crunch/ModuleThread.h"

namespace {

// Waits until `count` reaches `want`, at most ten seconds.
bool Reaches(std::mutex& lock, std::condition_variable& changed, const int& count, int want)
{
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(10), [&] { return count >= want; });
}

}  // namespace

// A run that reports at once calls back before its starter has returned: it must already be the
// thread's current run then, or a start from the callback takes it for an ended one and frees its task.
TEST(ModuleThread, ARunThatCallsBackAtOnceIsTheCurrentThread)
{
    const std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable changed;
    int runs = 0, notCurrent = 0;
    ModuleThread thread;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(thread.Start(
            [&] {
                const bool current = thread.IsCurrent();
                const std::lock_guard<std::mutex> hold(lock);
                notCurrent += current ? 0 : 1;
                ++runs;
                changed.notify_all();
            },
            stop));
        ASSERT_TRUE(Reaches(lock, changed, runs, i + 1));
    }
    thread.Join();
    EXPECT_EQ(notCurrent, 0);
}

// A start from inside a run lets the calling thread go and runs the next one; the chain ends cleanly.
TEST(ModuleThread, AStartFromInsideARunRunsTheNextOne)
{
    const std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable changed;
    int runs = 0;
    ModuleThread thread;
    std::function<void()> body = [&] {
        bool again = false;
        {
            const std::lock_guard<std::mutex> hold(lock);
            again = ++runs < 50;
            changed.notify_all();
        }
        if (again) {
            EXPECT_TRUE(thread.Start(body, stop));
        }
    };
    ASSERT_TRUE(thread.Start(body, stop));
    EXPECT_TRUE(Reaches(lock, changed, runs, 50));
    thread.Join();
}
