#pragma once

#include "os/CString.h"

namespace library_fetch {

// One line of "PubLibMngLog.log" in log/ below the program folder; dropped when the log cannot be had.
void WriteLog(const CString& text);

template <class... Args>
void WriteLogF(const wchar_t* format, const Args&... args)
{
    WriteLog(CString::Formatted(format, args...));
}

}  // namespace library_fetch
