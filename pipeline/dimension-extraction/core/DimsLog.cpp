#include "DimsLog.h"

#include "Journal/QXLog.h"
#include "os/Files.h"
#include "os/Module.h"

namespace DimsTJ {

namespace {

QX_LOG::IQXLogFile* LogFile()
{
    // Made on first use and kept for the process, as the log manager keeps its files.
    static QX_LOG::IQXLogFile* file = [] {
        const CString folder = os::GetProgramFolder() + L"log";
        if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
        QX_LOG::IQXLogMng* logs = GetQXLogMng();
        return logs ? logs->GetLogFile(folder + L"/TjDimensionProcess.log") : nullptr;
    }();
    return file;
}

}  // namespace

void WriteLog(const CString& line)
{
    if (QX_LOG::IQXLogFile* file = LogFile()) file->Write(line);
}

}  // namespace DimsTJ
