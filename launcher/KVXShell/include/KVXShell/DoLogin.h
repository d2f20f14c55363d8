#pragma once

#include <functional>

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
// installed clients and the version decision. An installed client of that version's line starts,
// unless it is older and `askUpgrade` says yes: then the package that upgrades it is fetched,
// installed in its place and started. Without a client of that line the package is fetched in
// full (against the nearest version below, kept beside it). A download that cannot start gives 18;
// one that fails gives its status text as the message.
LoginOutcome DoLogin(CGoBaseCoreData& registry, const CShellSettings& settings, const CShellWaypoints& paths,
                     CClientRunner& runner, LoginData& data, const std::function<bool()>& askUpgrade);

}  // namespace kvxshell
