#pragma once

#include <filesystem>
#include <string>

namespace TestKit {

// How many descriptors of this process are open on the file at `path` (as the kernel names it): whether a
// writer or a lock keeps its file open between uses.
inline int DescriptorsOpenOn(const std::filesystem::path& path)
{
    int count = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec))
        if (std::filesystem::read_symlink(fd.path(), ec) == path) ++count;
    return count;
}

}  // namespace TestKit
