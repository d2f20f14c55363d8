#include "Journal/QXLog.h"

#include "LogCore/BufferedLog.h"
#include "JournalState.h"
#include "os/Module.h"

QX_LOG::IQXLogMng* GetQXLogMng() { return &journal::State().logs; }

void QX_LOG::WriteProgramLog(const CString& fileName, const CString& text)
{
    // Journal keeps one object per path and makes the folder; the lookup is one map access.
    if (QX_LOG::IQXLogFile* file = GetQXLogMng()->GetLogFile(os::GetProgramFolder() + L"log/" + fileName)) file->Write(text);
}
