#pragma once

#include <functional>
#include <optional>

#include "KVXShell/ClientGetter.h"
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
    bool cancelled = false;  // the user cancelled the download: nothing to show
};

// The sign-in chain: the sign-on (a server without it goes on), the server's client version, the
// installed clients and the version decision. An installed client of that version's line starts,
// unless it is older and `askUpgrade` says yes: then the package that upgrades it is fetched,
// installed in its place and started. Without a client of that line the package is fetched in
// full (against the nearest version below, kept beside it). A download that cannot start gives 18;
// one that fails gives its status text as the message. `fetch` runs the started download to its
// end (the download dialog); without it, or when it gives nothing (no window was shown), the
// sign-in thread polls the download alone.
// The upgrade question ("发现更新版本,是否升级?" with "现在升级" and "以后再说") on the UI thread, from
// any thread: true for "现在升级".
bool AskUpgrade();

using FetchClient = std::function<std::optional<CClientGetter::State>(CClientGetter&)>;
LoginOutcome DoLogin(CGoBaseCoreData& registry, const CShellSettings& settings, const CShellWaypoints& paths,
                     CClientRunner& runner, LoginData& data, const std::function<bool()>& askUpgrade,
                     const FetchClient& fetch = {});

}  // namespace kvxshell
