#include "LibraryLog.h"

#include <mutex>

#include "Journal/QXLog.h"
#include "os/Files.h"
#include "os/Module.h"

namespace library_fetch {

void WriteLog(const CString& text)
{
    // Kept for the life of the process: Journal owns the file object.
    static QX_LOG::IQXLogFile* s_log = nullptr;
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        const CString folder = os::GetProgramFolder() + L"log/";
        if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
        if (QX_LOG::IQXLogMng* mng = GetQXLogMng()) s_log = mng->GetLogFile(folder + L"PubLibMngLog.log");
    });
    if (s_log) s_log->Write(text);
}

}  // namespace library_fetch
