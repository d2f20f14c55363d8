#pragma once

#include "os/CString.h"

namespace serial_files {

// One line of "SerialFiles.log" in log/ below the program folder; dropped when the log cannot be had.
void WriteLog(const CString& text);

template <class... Args>
void WriteLogF(const wchar_t* format, const Args&... args)
{
    WriteLog(CString::Formatted(format, args...));
}

}  // namespace serial_files
