#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace TKVX_TOOLBOX {

// The launcher side's SOAP fault log, "ShellSoap.log" in `programFolder` (with its trailing
// separator): one record per failed call, appended in GBK with CR LF line ends: the local time
// "[%Y-%m-%d %H:%M:%S]", "EndPoint:", "Function:", "FaultCode:" (lower case) and "FaultStr:". A folder
// that cannot take the file loses the record silently. The updater and the launcher's own service
// client write it.
KVX_API void AppendShellSoapLog(const CString& programFolder, const CString& endpoint, const CString& function,
                                const CString& faultCode, const CString& faultText);

constexpr const wchar_t* kShellSoapLogFile = L"ShellSoap.log";

}  // namespace TKVX_TOOLBOX
