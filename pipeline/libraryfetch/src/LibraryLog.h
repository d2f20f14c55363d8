#pragma once

#include "Journal/QXLog.h"
#include "os/CString.h"

namespace library_fetch {

// One line of "PubLibMngLog.log" in log/ below the program folder; dropped when the log cannot be had.
inline void WriteLog(const CString& text)
{
    // Kept for the life of the process: Journal owns the file object.
    static QX_LOG::IQXLogFile* const s_log = QX_LOG::GetProgramLogFile(L"PubLibMngLog.log");
    if (s_log) s_log->Write(text);
}

template <class... Args>
void WriteLogF(const wchar_t* format, const Args&... args)
{
    WriteLog(CString::Formatted(format, args...));
}

}  // namespace library_fetch
