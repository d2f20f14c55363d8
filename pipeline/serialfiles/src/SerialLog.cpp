#include "SerialLog.h"

#include "Journal/QXLog.h"

namespace serial_files {

void WriteLog(const CString& text)
{
    // Kept for the life of the process: Journal owns the file object.
    static QX_LOG::IQXLogFile* const s_log = QX_LOG::GetProgramLogFile(L"SerialFiles.log");
    if (s_log) s_log->Write(text);
}

}  // namespace serial_files
