#pragma once

#include "KVXShell/ClientMng.h"
#include "KVXShell/ClientRunner.h"
#include "KVXShell/Settings.h"
#include "KVXShell/SignOn.h"
#include "KVXShell/Waypoints.h"

namespace kvxshell {

struct LoginOutcome {
    bool started = false;  // an installed client was started: its report decides
    int code = 0;          // else the login dialog's result code (0 with `message`: the sign-on's text)
    CString message;
};

// The sign-in chain: the sign-on (a server without it goes on), the server's client version, the
// installed clients and the version decision, which starts the installed client of that version's
// line. A version with no installed client of its line needs the download, which is not built
// here: code 18.
LoginOutcome DoLogin(CGoBaseCoreData& registry, const CShellSettings& settings, const CShellWaypoints& paths,
                     CClientRunner& runner, LoginData& data);

}  // namespace kvxshell
