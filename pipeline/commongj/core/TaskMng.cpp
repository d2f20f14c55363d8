/*
 * Gives the module its one log and its one set of outside tools, each created on first use.
 */
#include "TaskMng.h"

#include "DimsCommon/ModuleLog.h"
#include "Journal/QXLog.h"

namespace CommonGJ {

void WriteLog(const CString& line)
{
    static QX_LOG::IQXLogFile* file = DimsCommon::OpenModuleLog(L"CommonGJ.log");
    if (file) file->Write(line);
}

GJTools& Tools()
{
    static GJTools tools;
    return tools;
}

}  // namespace CommonGJ
