/*
 * Asks for huge pages over the whole 2 MiB blocks inside a buffer.
 */
#include "os/Memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace os {

void AdviseHugePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (at + bytes) & ~(kHuge - 1);
    // From 0x100000 to 0x500000 this covers 0x200000 to 0x400000.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace os
