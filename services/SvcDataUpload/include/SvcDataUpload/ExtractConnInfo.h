#pragma once

#include "os/CString.h"

namespace TKVX_WebServ {

// The server's base address (with "/data" or "/doc") and the account of the calls; the
// extract-import client and the data file upload both take it.
struct ExtractConnInfo {
    CString baseUrl;
    CString userName;
    CString password;  // the digest sign-in sends
    CString enterpriseId;
};

}  // namespace TKVX_WebServ
