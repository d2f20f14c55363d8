#include "KVXShell/DoLogin.h"

#include "KVXShell/ShellLog.h"
#include "KVXShell/VersionCheck.h"

namespace kvxshell {

namespace {
constexpr int kUpgradeFailed = 18;
}

LoginOutcome DoLogin(CGoBaseCoreData& registry, const CShellSettings& settings, const CShellWaypoints& paths,
                     CClientRunner& runner, LoginData& data)
{
    LoginOutcome outcome;
    const SignOnOutcome signOn = SignOn(registry, settings, data);
    if (!signOn.GoesOn()) {
        outcome.message = signOn.info;
        return outcome;
    }
    const VersionAnswer version = QueryServerVersion(registry, settings, data);
    if (!version.ok) {
        outcome.code = version.code;
        return outcome;
    }
    CClientMng clients(paths);
    clients.Load();
    ClientEntry entry;
    if (!clients.Find(version.version, entry)) {
        outcome.code = kUpgradeFailed;
        return outcome;
    }
    CString error;
    outcome.started = runner.Run(entry.path, data, error);
    if (!outcome.started) outcome.message = error;
    return outcome;
}

}  // namespace kvxshell
