#pragma once

#include <memory>
#include <string>

#include "os/CString.h"
#include "os/Export.h"

namespace KVX_TOOLS {

// The process's debug log: lines go to "DebugLog.txt" in the folder "log" of the program folder,
// through the buffered log.
class KVX_API IDebugLog {
public:
    virtual void WriteText(const std::string& ansiText) = 0;
    virtual void WriteText(const CString& text) = 0;

protected:
    ~IDebugLog() = default;
};

// A timing probe: appends "[time]label--seconds" lines to "time.txt" in the program folder (or a
// named file there or in its "Report" folder).
class KVX_API IKVXTimeTest {
public:
    virtual ~IKVXTimeTest() = default;
    // Throws std::runtime_error when the file cannot be created.
    virtual void ClearFile() = 0;
    virtual long StartTimer() = 0;
    virtual void WriteElapsed(CString label) = 0;
    virtual void SetFileName(const CString& name) = 0;
    virtual void SetReportFileName(const CString& name) = 0;
};

}  // namespace KVX_TOOLS

KVX_EXTERN_C KVX_TOOLS::IDebugLog* GetDebugLog();
KVX_API void GetIKVXTimeTest(std::shared_ptr<KVX_TOOLS::IKVXTimeTest>& probe);
