#include "KVXShell/DoLogin.h"

#include "KVXShell/ClientGetter.h"
#include "KVXShell/ShellLog.h"
#include "KVXShell/VersionCheck.h"
#include "uikit/Prompter.h"

namespace kvxshell {

namespace {
constexpr int kUpgradeFailed = 18;
// Without the download dialog the sign-in thread polls the download itself.
constexpr int kPollMs = 200;
}  // namespace

bool AskUpgrade()
{
    // The box's own answers: "现在升级" 6, "以后再说" 5.
    constexpr int kUpgradeNow = 6;
    constexpr int kUpgradeLater = 5;
    return uikit::MessageBox(L"发现更新版本,是否升级?", L"Tavrel软件", uikit::MB_ICONQUESTION,
                             {{L"现在升级", kUpgradeNow}, {L"以后再说", kUpgradeLater}}) == kUpgradeNow;
}

LoginOutcome DoLogin(CGoBaseCoreData& registry, const CShellSettings& settings, const CShellWaypoints& paths,
                     CClientRunner& runner, LoginData& data, const std::function<bool()>& askUpgrade,
                     const FetchClient& fetch)
{
    LoginOutcome outcome;
    const SignOnOutcome signOn = SignOn(registry, settings, data);
    if (!signOn.GoesOn()) {
        outcome.message = signOn.info;
        return outcome;
    }
    const VersionAnswer version = QueryServerVersion(registry, settings, paths, data);
    if (!version.ok) {
        outcome.code = version.code;
        return outcome;
    }
    CClientMng clients(paths);
    clients.Load();
    ClientEntry entry;
    const bool installed = clients.Find(version.version, entry);
    if (installed && !(GetVersionValue(entry.version) < GetVersionValue(version.version) && askUpgrade())) {
        CString error;
        CheckClientFiles(paths, entry.version);
        // A start that fails has said so in its box: the login dialog comes back without a line.
        outcome.started = runner.Run(entry.path, data, error);
        return outcome;
    }
    // A full download is built against the nearest installed version below; an upgrade replaces
    // the installed version it starts from.
    CClientGetter getter(paths, settings, registry, clients, runner);
    const CString base = installed ? entry.version : clients.GetNearestBase(version.version);
    if (!getter.StartDownload(data, base, version.version, installed)) {
        outcome.code = kUpgradeFailed;
        return outcome;
    }
    std::optional<CClientGetter::State> state;
    if (fetch) state = fetch(getter);
    if (!state) state = getter.Run(kPollMs);
    outcome.started = *state == CClientGetter::State::Started;
    outcome.cancelled = *state == CClientGetter::State::Cancelled;
    if (!outcome.started) outcome.message = getter.Status();
    return outcome;
}

}  // namespace kvxshell
