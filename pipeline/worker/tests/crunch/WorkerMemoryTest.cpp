// The worker's allocator settings, in a fresh child process (the settings are the whole process's
// and, as in the worker, must come before any other thread has allocated).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "Crunch/WorkerMemory.h"

#if defined(__GLIBC__)

namespace {

constexpr size_t kList = 64u << 20;  // a large record list: above any mapping threshold and a thread heap's size
char* volatile g_list = nullptr;     // seen from outside, so the list is really made

// A module thread makes and frees a large list, the next one makes it again: 0 when the freed list
// stayed in the heap (no mapping of its own, nothing given back) and the second one took no new
// memory from the system.
int LargeListKeptForTheNextRun()
{
    if (!Crunch::KeepFreedMemory()) return 2;
    auto run = [] {
        g_list = static_cast<char*>(std::malloc(kList));
        if (g_list) std::memset(g_list, 1, kList);
        std::free(g_list);
    };
    std::thread(run).join();
    const struct mallinfo2 first = mallinfo2();
    if (first.hblkhd != 0 || first.fordblks < kList) return 3;
    std::thread(run).join();
    const struct mallinfo2 second = mallinfo2();
    return second.arena == first.arena && second.hblkhd == 0 ? 0 : 4;
}

}  // namespace

TEST(WorkerMemory, ALargeListFreedOnAModuleThreadStaysForTheNextRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh, not forked from this one
    EXPECT_EXIT(std::_Exit(LargeListKeptForTheNextRun()), ::testing::ExitedWithCode(0), "");
}

#endif
