#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "os/Export.h"

namespace os {

// One file mapped whole into memory (shared mapping: what is written reaches the file, and stays
// in it when the process is killed). A file that is new or empty is first grown to a default size.
// Stands in for the design's file-mapping objects over a file handle.
class KVX_API FileMapping {
public:
    enum class Access { ReadOnly, ReadWrite };

    FileMapping() = default;
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Opens `path` (created when missing and the access is ReadWrite) and maps it whole. An empty
    // file is grown to `defaultSize` first; an empty file with a default size of 0 cannot be
    // mapped and fails. `exclusive` refuses the open while another opener holds the file
    // exclusively (the design's share mode 0). False on failure, with the errno in LastError().
    bool Open(const std::wstring& path, std::int64_t defaultSize, Access access, bool exclusive = false);
    // Opens and maps a file that must exist already and is not empty; never creates or grows it
    // (another program made it for this one).
    bool OpenExisting(const std::wstring& path, Access access);

    // Grows or shrinks the file and maps it again at the new size (the data pointer changes).
    bool Resize(std::int64_t newSize);

    // Copies bytes into the file at `offset` through the file itself rather than the view: new
    // pages of a sparse file are then not read (and zeroed) before they are overwritten. The
    // view shows the bytes at once (one page cache). Returns the bytes written, or -1.
    std::int64_t Write(std::int64_t offset, const void* data, std::int64_t length);
    // Copies bytes out of the file at `offset` through the file itself: the pages read stay in the
    // page cache and are not mapped into the process, so reading a large file through here does
    // not grow the process's resident memory as reading through the view does. Returns the bytes
    // read (fewer at the end of the file), or -1.
    std::int64_t Read(std::int64_t offset, void* data, std::int64_t length) const;

    // Maps the pages of a range in one go before they are read through the view (instead of one
    // fault per page); a hint only, nothing fails without it.
    void Prefetch(std::int64_t offset, std::int64_t length) const;

    // Writes changed pages to the file; `wait` blocks until they are on the disk.
    bool Flush(bool wait = true);

    // Unmaps and closes; true when nothing was open or everything closed cleanly.
    bool Close();

    bool IsOpen() const { return m_data != nullptr; }
    unsigned char* Data() const { return m_data; }
    std::int64_t Size() const { return m_size; }
    const std::wstring& Path() const { return m_path; }
    int LastError() const { return m_error; }

private:
    bool Map();

    std::wstring m_path;
    int m_fd = -1;
    unsigned char* m_data = nullptr;
    std::int64_t m_size = 0;
    bool m_writable = false;
    bool m_create = true;
    mutable int m_error = 0;
};

}  // namespace os
