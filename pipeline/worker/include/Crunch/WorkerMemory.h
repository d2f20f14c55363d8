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
#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ under glibc
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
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

// The heap a worker's first run finds faulted in (FaultInHeap).
inline constexpr std::size_t kHeapAheadBytes = std::size_t(4) << 20;

// Makes `bytes` of heap and gives them back at once, their pages faulted in between: with the settings
// above the block comes from the heap's top and stays in the heap, so what the first run allocates there
// finds its pages present instead of faulting each one in as it is first written. The worker calls it on a
// thread of its own at its start, beside the connection and the library's load. The pages are asked for
// in slices (MADV_POPULATE_WRITE, one call a slice, no page written), so the process's mappings are never
// held for long; where the kernel lacks that, each page is written once. True when the block was made.
inline bool FaultInHeap(std::size_t bytes)
{
#if defined(__GLIBC__)
    char* block = static_cast<char*>(std::malloc(bytes));
    if (!block) return false;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    constexpr std::uintptr_t kSlice = std::uintptr_t(64) << 10;
    for (std::uintptr_t at = first; at < end; at += kSlice) {
        const std::uintptr_t length = end - at < kSlice ? end - at : kSlice;
        if (::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) == 0) continue;
        for (std::uintptr_t p = at; p < at + length; p += page) *reinterpret_cast<volatile char*>(p) = 0;
    }
    std::free(block);
    return true;
#else
    (void)bytes;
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
