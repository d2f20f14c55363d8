#pragma once

#include "Journal/QXLog.h"
#include "os/CString.h"

namespace serial_files {

// One line of "SerialFiles.log" in log/ below the program folder; dropped when the log cannot be had.
inline void WriteLog(const CString& text) { QX_LOG::WriteProgramLog(L"SerialFiles.log", text); }

template <class... Args>
void WriteLogF(const wchar_t* format, const Args&... args)
{
    QX_LOG::WriteProgramLogF(L"SerialFiles.log", format, args...);
}

}  // namespace serial_files
