#pragma once

#include "os/CString.h"

namespace Crunch {

// The worker's log "Crunch.log" in the path service's log folder, written through Journal. The
// holder is made by the first line and dropped by the host's release; a line without a log file
// (its folder could not be made) is dropped.
void WriteWorkerLog(const CString& line);

template <class... Args>
void WorkerLog(const wchar_t* format, const Args&... args)
{
    WriteWorkerLog(CString::Formatted(format, args...));
}

// Drops the holder; the next line makes a new one.
void ReleaseWorkerLog();

}  // namespace Crunch
