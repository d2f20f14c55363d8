#pragma once

#include "os/CString.h"
#include "os/Export.h"

// Journal's buffered log: one object per log file; lines are stamped and queued by the callers
// and written by one writer thread every 2000 ms.
namespace QX_LOG {

class KVX_API IQXLogFile {
public:
    virtual ~IQXLogFile() = default;
    virtual void Write(const CString& text) = 0;
};

class KVX_API IQXLogMng {
public:
    virtual ~IQXLogMng() = default;
    // Null when the folder of the path neither exists nor can be created. The object lives as long
    // as the manager; callers never delete it.
    virtual IQXLogFile* GetLogFile(const CString& path) = 0;
};

// One line of the log file "<program folder>/log/<fileName>" (the folder made when missing), the
// program folder being the running executable's; dropped when the log cannot be had. The libraries
// that keep one log file each write through this.
KVX_API void WriteProgramLog(const CString& fileName, const CString& text);

template <class... Args>
void WriteProgramLogF(const CString& fileName, const wchar_t* format, const Args&... args)
{
    WriteProgramLog(fileName, CString::Formatted(format, args...));
}

}  // namespace QX_LOG

KVX_EXTERN_C QX_LOG::IQXLogMng* GetQXLogMng();
