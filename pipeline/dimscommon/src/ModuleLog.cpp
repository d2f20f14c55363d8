#include "DimsCommon/ModuleLog.h"

#include "Journal/QXLog.h"
#include "os/Files.h"
#include "os/LogFolder.h"

namespace DimsCommon {

QX_LOG::IQXLogFile* OpenModuleLog(const CString& fileName)
{
    QX_LOG::IQXLogMng* logs = GetQXLogMng();
    return logs ? logs->GetLogFile(os::GetLogFolder() + fileName) : nullptr;
}

}  // namespace DimsCommon
