#include "DimsLog.h"

#include "DimsCommon/ModuleLog.h"
#include "Journal/QXLog.h"

namespace DimsTJ {

namespace {

QX_LOG::IQXLogFile* LogFile()
{
    // Made on first use and kept for the process, as the log manager keeps its files.
    static QX_LOG::IQXLogFile* file = DimsCommon::OpenModuleLog(L"TjDimensionProcess.log");
    return file;
}

}  // namespace

void WriteLog(const CString& line)
{
    if (QX_LOG::IQXLogFile* file = LogFile()) file->Write(line);
}

}  // namespace DimsTJ
