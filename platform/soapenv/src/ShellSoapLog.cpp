/*
 * Builds one log entry for a failed SOAP call, a local time stamp with four labelled lines, and
 * appends it in GBK to a file under the program folder.
 */
#include "SoapEnv/ShellSoapLog.h"

#include "os/Files.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace soap_env {

void AppendShellSoapLog(const CString& programFolder, const CString& endpoint, const CString& function,
                        const CString& faultCode, const CString& faultText)
{
    CString code = faultCode;
    code.MakeLower();
    CString entry = os::FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]");
    entry += L"\r\nEndPoint:" + endpoint;
    entry += L"\r\nFunction:" + function;
    entry += L"\r\nFaultCode:" + code;
    entry += L"\r\nFaultStr:" + faultText + L"\r\n";
    // Folder and file name are joined as they are, so one of them must bring the separator.
    os::AppendToFile(programFolder + kShellSoapLogFile, os::text::ToGbk(entry));
}

}  // namespace soap_env
