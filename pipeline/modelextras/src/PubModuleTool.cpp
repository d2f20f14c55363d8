/*
 * Sends ModelExtras messages to a log file below the program folder through one process-wide
 * object, dropping them when the constructor got no log file.
 */
#include "PubModuleTool.h"

#include "os/Module.h"

namespace modelextras {

CPubModuleTool::CPubModuleTool()
{
    if (QX_LOG::IQXLogMng* manager = GetQXLogMng()) m_log = manager->GetLogFile(os::GetProgramFolder() + L"log/ModelExtras.log");
}

std::shared_ptr<CPubModuleTool> CPubModuleTool::GetInstance()
{
    static const std::shared_ptr<CPubModuleTool> tool(new CPubModuleTool);
    return tool;
}

void CPubModuleTool::WriteLog(const CString& text)
{
    if (m_log) m_log->Write(text);
}

}  // namespace modelextras
