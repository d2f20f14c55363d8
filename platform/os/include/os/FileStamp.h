#pragma once

#include <cstdint>

#include "os/CString.h"
#include "os/Export.h"

namespace os {

// What tells a file's contents apart without reading them: its device, inode and size and its
// modification and change times (a change time cannot be set back, so a copy that keeps its old
// times still counts as a change). File times move in clock ticks (two seconds on FAT): a rewrite
// of the same size within one tick keeps the stamp, so a caller that must not take such a file
// for unchanged checks its bytes as well, or waits until the file has settled.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;  // -1: no file
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs &&
               changedNs == o.changedNs;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// The stamp of the file at the path (links followed) or of an open file; a stamp of no file
// (size -1) when there is none.
KVX_API FileStamp StampOfPath(const CString& path);
KVX_API FileStamp StampOfFile(int fd);

}  // namespace os
