#pragma once

#include <string>
#include <vector>

#include "os/Export.h"

namespace TKVX_TOOLBOX {

// One HTTP cookie as the SOAP engine keeps it (narrow text as received).
struct StWebCookie {
    std::string strName;
    std::string strValue;
    std::string strDomain;
    std::string strPath;
};

// The sign-in's session cookies, shared by every service add-in of the process. The toolbox keeps
// its own copy under a lock, so an add-in that starts a new sign-in or goes away never leaves the
// others reading its freed cookies. An empty list clears the session.
KVX_API void SetWebCookies(const std::vector<StWebCookie>& cookies);
// A copy of the list; empty before the first sign-in.
KVX_API std::vector<StWebCookie> GetWebCookies();

KVX_API void SetRouteCookies(const std::string& strCookie);
KVX_API std::string GetRouteCookies();

}  // namespace TKVX_TOOLBOX
