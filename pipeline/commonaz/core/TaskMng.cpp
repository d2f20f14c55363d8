/*
 * Keeps the module's log file and its set of outside tools, both made on first use as
 * function-local statics.
 */
#include "TaskMng.h"

#include "DimsCommon/ModuleLog.h"
#include "Journal/QXLog.h"

namespace CommonAZ {

void WriteLog(const CString& line)
{
    static QX_LOG::IQXLogFile* file = DimsCommon::OpenModuleLog(L"CommonAZ.log");
    if (file) file->Write(line);
}

DimsCommon::DimsTools& Tools()
{
    static DimsCommon::DimsTools tools;
    return tools;
}

}  // namespace CommonAZ
