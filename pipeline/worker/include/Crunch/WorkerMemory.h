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

}  // namespace Crunch
