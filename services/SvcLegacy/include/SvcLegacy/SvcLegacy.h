#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The launcher's second way of asking which client version the server offers: the older form of
// the client-update service. One call at a time; the object belongs to the library.

struct StServVerParam {
    CString
        strServAddr;  // host of the platform server, with ":port" when needed, "https://" before it for TLS; no path
    CString strUserName;
    CString strPassword;  // as the launcher holds it for sign-in; sent unchanged
    CString strLogDir;    // folder of "ShellSoap.log", ending in a path separator
};

class ISvcLegacy {
public:
    virtual ~ISvcLegacy() = default;
    // true: strVersion holds the offered client version (empty when the answer names none).
    // false: strVersion is empty; strFaultCode (lower case) and strFaultText hold the failed call's
    // fault as far as there was one, and the failure is appended to "<strLogDir>ShellSoap.log"; an
    // answer without a result gives false with neither and no log entry.
    virtual bool GetServVerInfo(const StServVerParam& param, CString& strVersion, CString& strFaultCode,
                                CString& strFaultText) = 0;
};

extern "C" KVX_API ISvcLegacy* GetWSOldServ();
