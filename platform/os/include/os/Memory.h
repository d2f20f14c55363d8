#pragma once

#include <cstddef>

#include "os/Export.h"

namespace os {

// Asks the kernel to back the whole 2 MB pages inside a large buffer that is about to be written with
// huge pages, where the machine leaves that to the program (transparent huge pages "madvise").
// Writing tens of megabytes into fresh memory otherwise takes a page fault every 4 KB. Only a hint:
// nothing changes in the buffer, and nothing happens where the kernel does not take it.
KVX_API void AdviseHugePages(const void* data, std::size_t bytes);

}  // namespace os
