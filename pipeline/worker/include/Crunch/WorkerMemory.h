#pragma once

// How the worker's allocator treats what a run frees. A block run builds and frees millions of
// small texts and record lists of hundreds of megabytes; by default the allocator gives the freed
// heap top and every large list's own mapping back to the system, and the next run faults the same
// memory in again page by page (over a million faults for a block of 500,000 results, the time
// growing faster than the rows). The worker keeps it instead, for the next run of the same process:
// - one arena for every thread, as the modules run on threads of their own and the listener beside
//   them allocates little: the module thread then allocates as a single-threaded program does;
// - no trimming of the heap's top;
// - no mappings of their own for large allocations, so a freed list stays in the heap for the next.
// The process's memory so stays at the largest run's. Called once at the start of the process,
// before any other thread; the benchmarks that run a module as the worker does call it too.
// After each run the worker gives back what a large run left free beyond kKeptFreeBytes
// (ReturnFreedMemory), so an ordinary run finds its memory again and one large block does not hold
// gigabytes until the worker ends.

#include <cstddef>
#include <cstdlib>  // defines __GLIBC__ under glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Crunch {

// True when the allocator took every setting (false off glibc, where nothing is changed).
inline bool KeepFreedMemory()
{
#if defined(__GLIBC__)
    bool ok = mallopt(M_ARENA_MAX, 1) == 1;
    ok = mallopt(M_TRIM_THRESHOLD, -1) == 1 && ok;  // -1: never trim
    ok = mallopt(M_MMAP_MAX, 0) == 1 && ok;
    return ok;
#else
    return false;
#endif
}

// The free memory a worker keeps for its next run; what a run left free beyond it goes back.
inline constexpr std::size_t kKeptFreeBytes = std::size_t(256) << 20;

// After a run, with no run going on: when the heap holds more free memory than `keep`, every free
// page goes back to the system but `keep` bytes at the heap's top. True when memory went back.
inline bool ReturnFreedMemory(std::size_t keep = kKeptFreeBytes)
{
#if defined(__GLIBC__)
    if (mallinfo2().fordblks <= keep) return false;
    return malloc_trim(keep) == 1;
#else
    (void)keep;
    return false;
#endif
}

}  // namespace Crunch
