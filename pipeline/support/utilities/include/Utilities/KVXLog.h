#pragma once

#include "os/CString.h"
#include "os/Export.h"

// Utilities' buffered log: one object per log file; lines are stamped and queued by the callers
// and written by one writer thread every 2000 ms.
namespace KVX_LOG {

class KVX_API IKVXLogFile {
public:
    virtual ~IKVXLogFile() = default;
    virtual void Write(const CString& text) = 0;
};

class KVX_API IKVXLogMng {
public:
    virtual ~IKVXLogMng() = default;
    // Null when the folder of the path neither exists nor can be created. The object lives as long
    // as the manager; callers never delete it.
    virtual IKVXLogFile* GetLogFile(const CString& path) = 0;
    // Writes the lines queued so far on every file and returns when they are written (lines that cannot
    // be written stay queued). For an owner about to remove a log's folder: a pass of the writer with
    // lines queued makes the file again inside the folder being removed, and the folder stays.
    virtual void FlushAll() = 0;
};

}  // namespace KVX_LOG

KVX_EXTERN_C KVX_LOG::IKVXLogMng* GetKVXLogMng();
