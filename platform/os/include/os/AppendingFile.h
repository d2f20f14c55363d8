#pragma once

#include <string_view>

#include "os/CString.h"
#include "os/Export.h"

namespace os {

// AppendToFile (os/Files.h) for a writer of many records to one file: the file stays open between them
// (one open, not one a record), each record appended under the same exclusive lock, so records of several
// processes still never interleave. A file removed since the last record is made again at the path; a
// read-only file is refused when it is opened.
class KVX_API AppendingFile {
public:
    explicit AppendingFile(const CString& path) : path_(path) {}
    ~AppendingFile();
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;
    const CString& Path() const { return path_; }
    bool Append(std::string_view bytes);

private:
    bool Open();
    CString path_;
    int fd_ = -1;
};

}  // namespace os
