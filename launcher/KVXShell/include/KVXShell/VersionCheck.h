#pragma once

#include "KVXShell/SignOn.h"
#include "KVXShell/Waypoints.h"
#include "os/CString.h"

namespace kvxshell {

struct VersionAnswer {
    bool ok = false;
    int code = 0;     // the login dialog's result code when not ok
    CString version;  // the client version the server prescribes
};

// The login dialog's code for a failed version query's fault text: 26 for exactly
// "clienttype mismatch", 17 for a text holding "用户名或密码不正确", else 4.
int VersionFaultCode(const CString& faultText);

// The client version the server prescribes: the client-update manager's answer, else the
// launcher's own `getServVerInfo` at the service host, else (a client fault "Unmarshalling Error":
// a server of the older form) the older service library's. Faults are recorded in the program
// folder's "ShellSoap.log". An empty version, or one that is no plain name, is code 24.
VersionAnswer QueryServerVersion(CGoBaseCoreData& registry, const CShellSettings& settings,
                                 const CShellWaypoints& paths, const LoginData& data);

}  // namespace kvxshell
