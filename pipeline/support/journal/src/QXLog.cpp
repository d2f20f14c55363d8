#include "Journal/QXLog.h"

#include "JournalState.h"
#include "LogCore/BufferedLog.h"
#include "os/Files.h"
#include "os/Module.h"

QX_LOG::IQXLogMng* GetQXLogMng() { return &journal::State().logs; }

QX_LOG::IQXLogFile* QX_LOG::GetProgramLogFile(const CString& name)
{
    const CString folder = os::GetProgramFolder() + L"log/";
    if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
    return GetQXLogMng()->GetLogFile(folder + name);
}
