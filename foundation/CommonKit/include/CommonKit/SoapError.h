#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace Serv_Ret {

// What a failed SOAP call was, as TKVX_TOOLBOX::DealSoapFault decides it. Callers branch on it.
enum eErrorType {
    eClientFault = 0,       // failed on the client side, or the user has been told already
    eNoConnection = 1,      // network or server unreachable, or a server fault we do not recognise
    ePermissionDenied = 2,  // the server refused the call ("Permission denied")
    eSignedOut = 5,         // the server ended the sign-in
};

}  // namespace Serv_Ret

// Holder of the process-wide last service error text.
class KVX_API CSoapError {
public:
    CSoapError() = default;
    ~CSoapError() = default;
    CSoapError& operator=(const CSoapError&) { return *this; }

    static void SetLastError(const CString& strError);
    // Hands the text out once: a second call without a new SetLastError gives "".
    static CString GetLastError();
};
