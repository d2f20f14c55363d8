#pragma once

// The sign-in of the host process: the product's monitor runs inside the signed-in client process,
// and the scheduler's calls that need a session (the download addresses of a project's previous
// serial packs) take the process's session cookie.
#include "os/CString.h"

namespace ConductorHost {

// Points this process at `server` (base address, e.g. "http://127.0.0.1:8080/"): the server's settings
// folder and the web-service core's address setting, which every service call of the process reads.
// False when the setting cannot be written.
bool PointAt(const CString& server);

// Signs the process in, at the server it was pointed at, as `user` with the password's digest in
// `enterprise`, through the user service add-in of the web-service core. False when the sign-in is
// refused or fails.
bool LogIn(const CString& user, const CString& passwordDigest, const CString& enterprise);

}  // namespace ConductorHost
