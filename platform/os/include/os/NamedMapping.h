#pragma once

#include <cstddef>
#include <memory>

#include "os/CString.h"
#include "os/Export.h"

// Named shared-memory blocks between the processes of one user (the design's page-file mappings
// by name). A block is a 0600 file of the runtime folder ("mapping-" + RuntimeFileName(name)) mapped
// shared; like NamedEvent, it exists while some process holds it: a file left behind by a process
// that ended is not a block, so creating over it starts afresh and "existed" stays false. The last
// holder removes the file. A reader that was handed only the name may also open the file with
// FileMapping::OpenExisting.
namespace os {

class KVX_API NamedMapping {
public:
    // Creates the block of `size` bytes, zeroed; when another process holds it already, opens it as
    // it is (its size kept) and sets `existed`. Null without a runtime folder or on failure.
    static std::unique_ptr<NamedMapping> Create(const CString& name, std::size_t size, bool* existed = nullptr);
    // Opens a block that some process holds; null when none does.
    static std::unique_ptr<NamedMapping> Open(const CString& name);
    // The file behind a name (for FileMapping::OpenExisting).
    static CString PathOf(const CString& name);
    ~NamedMapping();
    NamedMapping(const NamedMapping&) = delete;
    NamedMapping& operator=(const NamedMapping&) = delete;

    unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    NamedMapping(int fd, unsigned char* data, std::size_t size, std::string path)
        : fd_(fd), data_(data), size_(size), path_(std::move(path))
    {}
    int fd_;
    unsigned char* data_;
    std::size_t size_;
    std::string path_;
};

}  // namespace os
