/*
 * Gives ModelExtras one process-wide log, silent when no log file was obtained, and turns a
 * caller's folder into an absolute path.
 */
#include "ModelExtrasSupport/PubModuleTool.h"

#include "Utilities/Tools.h"
#include "os/LogFolder.h"

namespace modelextras {

CPubModuleTool::CPubModuleTool()
{
    if (QX_LOG::IQXLogMng* manager = GetQXLogMng())
        m_log = manager->GetLogFile(os::GetLogFolder() + L"ModelExtras.log");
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

CString AbsoluteFolder(const CString& folder)
{
    CString path = folder;
    // Backslashes go first so that "\data\" passes the leading-slash test and ends as "/data".
    path.Replace(L'\\', L'/');
    if (path.Left(1) != L"/") path = KVX_TOOLS::GetAPathFromRPath(path);
    path.TrimRight(L'/');
    return path;
}

}  // namespace modelextras
