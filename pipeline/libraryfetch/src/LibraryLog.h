#pragma once

#include "Journal/QXLog.h"
#include "os/CString.h"

namespace library_fetch {

// One line of "PubLibMngLog.log" in log/ below the program folder; dropped when the log cannot be had.
inline void WriteLog(const CString& text) { QX_LOG::WriteProgramLog(L"PubLibMngLog.log", text); }

template <class... Args>
void WriteLogF(const wchar_t* format, const Args&... args)
{
    QX_LOG::WriteProgramLogF(L"PubLibMngLog.log", format, args...);
}

}  // namespace library_fetch
