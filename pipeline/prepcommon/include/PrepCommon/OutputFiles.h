#pragma once

#include <string_view>

#include "os/CString.h"

namespace PrepCommon {

// A run's output file (a block, the public data, a copy of the package's public or 3-D files), read on
// this machine by the next stages and so not flushed to disk. A name that is free, as every name of a
// run's new block folder is, gets its file straight away: there is no old content for a failed write
// to keep, and a failed write removes what it made. A file of the name that is there already (a run
// again into the same folder) is replaced at once through a file beside it, as os::WriteFileUnflushed
// and os::CopyFileUnflushed replace it, so a failed write leaves it as it was. False when the file could
// not be made or written.
bool WriteOutputFile(const CString& path, std::string_view bytes);
bool CopyOutputFile(const CString& from, const CString& to);

}  // namespace PrepCommon
