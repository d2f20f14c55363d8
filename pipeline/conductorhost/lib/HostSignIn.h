#pragma once

// The sign-in of the host process: the product's monitor runs inside the signed-in client process,
// and the scheduler's calls that need a session (the download addresses of a project's previous
// serial packs) take the process's session cookie.
#include "os/CString.h"

namespace ConductorHost {

// Signs this process in to `server` (base address, e.g. "http://127.0.0.1:8080/") as `user` with the
// password's digest in `enterprise`, through the user service add-in of the web-service core (its
// address settings pointed at the server first). False when the sign-in is refused or fails.
bool SignIn(const CString& server, const CString& user, const CString& passwordDigest, const CString& enterprise);

}  // namespace ConductorHost
