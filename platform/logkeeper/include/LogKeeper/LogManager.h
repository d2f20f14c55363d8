#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The log manager the catalog reader writes its trace through: one line per write, appended to the
// current log file.
namespace LogKeeper {

// Slot order is part of the contract: SetLogFile second, WriteLog third.
class ILogManager {
public:
    virtual ~ILogManager() = default;
    // The file later lines go to; false for an empty path (the file is kept).
    virtual bool SetLogFile(const CString& path) = 0;
    // One UTF-8 line: local time, module, source, operation, message, separated by TAB; false when
    // it could not be appended.
    virtual bool WriteLog(const CString& message, const CString& operation, const CString& source,
                          const CString& module) = 0;
};

}  // namespace LogKeeper

// A new manager writing to `path`; freed with FreeLogManager.
extern "C" KVX_API LogKeeper::ILogManager* GetLogManager(const CString& path);
extern "C" KVX_API void FreeLogManager(LogKeeper::ILogManager* manager);
