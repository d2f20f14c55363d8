/*
 * Gives access to the process-wide log manager and to log files named relative to the log folder.
 */
#include "Journal/QXLog.h"

#include "JournalState.h"
#include "LogCore/BufferedLog.h"
#include "os/Files.h"
#include "os/LogFolder.h"

QX_LOG::IQXLogMng* GetQXLogMng() { return &journal::State().logs; }

QX_LOG::IQXLogFile* QX_LOG::GetProgramLogFile(const CString& name)
{
    return GetQXLogMng()->GetLogFile(os::GetLogFolder() + name);
}
