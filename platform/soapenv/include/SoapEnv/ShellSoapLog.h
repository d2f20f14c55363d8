#pragma once

#include "os/CString.h"

namespace soap_env {

// The launcher side's SOAP fault log, "ShellSoap.log" in `programFolder` (with its trailing
// separator): one record per failed call, appended in GBK with CR LF line ends: the local time
// "[%Y-%m-%d %H:%M:%S]", "EndPoint:", "Function:", "FaultCode:" (lower case) and "FaultStr:". A folder
// that cannot take the file loses the record silently. The one writer of the updater, the launcher's
// own service client and SvcLegacy.
void AppendShellSoapLog(const CString& programFolder, const CString& endpoint, const CString& function,
                        const CString& faultCode, const CString& faultText);

constexpr const wchar_t* kShellSoapLogFile = L"ShellSoap.log";

}  // namespace soap_env
