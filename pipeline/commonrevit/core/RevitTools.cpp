/*
 * Holds the process-wide tool set and the module log, both created on first use and then shared.
 */
#include "RevitTools.h"

#include "DimsCommon/ModuleLog.h"
#include "Journal/QXLog.h"

namespace CommonRevit {

RevitTools& Tools()
{
    static RevitTools tools;
    return tools;
}

void WriteLog(const CString& line)
{
    static QX_LOG::IQXLogFile* file = DimsCommon::OpenModuleLog(L"CommonRevit.log");
    if (file) file->Write(line);
}

}  // namespace CommonRevit
