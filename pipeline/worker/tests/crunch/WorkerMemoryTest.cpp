// The worker's allocator settings, in a fresh child process (the settings are the whole process's
// and, as in the worker, must come before any other thread has allocated).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "Crunch/WorkerMemory.h"
#include "TestKit/BenchRounds.h"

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

// After a large run (a list beyond what is kept) the free pages go back: the heap gives the system all of
// the list but the kept bytes, and the resident memory falls by as much, less the pages of the heap's top
// that no run touched (the allocator grows its top by a padding beyond each request) and the rounding of
// the kept bytes to a page; after a small run nothing is given back. 0 when all hold.
int ALargeRunsMemoryGoesBackAfterTheRun()
{
    constexpr size_t kKeep = 16u << 20;
    constexpr long long kUntouched = 1 << 20;
    if (!Crunch::KeepFreedMemory()) return 2;
    auto run = [](size_t bytes) {
        std::thread([bytes] {
            g_list = static_cast<char*>(std::malloc(bytes));
            if (g_list) std::memset(g_list, 1, bytes);
            std::free(g_list);
        }).join();
    };
    run(kKeep / 4);
    if (Crunch::ReturnFreedMemory(kKeep)) return 3;
    run(kList);
    const size_t heapKept = mallinfo2().arena;
    const long long kept = TestKit::ResidentBytes();
    if (!Crunch::ReturnFreedMemory(kKeep)) return 4;
    const long long returned = TestKit::ResidentBytes();
    const size_t heapReturned = mallinfo2().arena;
    if (heapKept - heapReturned < kList - kKeep) return 5;
    return kept - returned >= static_cast<long long>(kList - kKeep) - kUntouched ? 0 : 6;
}

}  // namespace

TEST(WorkerMemory, ALargeRunsFreedMemoryGoesBackAfterItAndASmallRunsStays)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(ALargeRunsMemoryGoesBackAfterTheRun()), ::testing::ExitedWithCode(0), "");
}

TEST(WorkerMemory, ALargeListFreedOnAModuleThreadStaysForTheNextRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh, not forked from this one
    EXPECT_EXIT(std::_Exit(LargeListKeptForTheNextRun()), ::testing::ExitedWithCode(0), "");
}

#endif
