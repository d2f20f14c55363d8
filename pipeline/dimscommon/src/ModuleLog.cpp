#include "DimsCommon/ModuleLog.h"

#include "Journal/QXLog.h"
#include "os/Files.h"
#include "os/Module.h"

namespace DimsCommon {

QX_LOG::IQXLogFile* OpenModuleLog(const CString& fileName)
{
    const CString folder = os::GetProgramFolder() + L"log";
    if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
    QX_LOG::IQXLogMng* logs = GetQXLogMng();
    return logs ? logs->GetLogFile(folder + L"/" + fileName) : nullptr;
}

}  // namespace DimsCommon
