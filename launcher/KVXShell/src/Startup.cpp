#include "KVXShell/Startup.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KVXShell/ClientInstall.h"
#include "KVXShell/DlgGetClient.h"
#include "KVXShell/DoLogin.h"
#include "KVXShell/LoginHistory.h"
#include "KVXShell/Settings.h"
#include "KVXShell/ShellFrame.h"
#include "KVXShell/ShellLog.h"
#include "KVXShell/Waypoints.h"
#include "Nexus/MsgWnd.h"
#include "UiParts/NoDisplay.h"
#include "Updater/Updater.h"
#include "os/FileLock.h"
#include "os/Process.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace kvxshell {

namespace {

std::mutex g_loginDataLock;

// Where no window is shown (prompts logged): the automatic sign-in of the newest remembered user (not
// when the client started the launcher), the sign-in chain, then the client's reports until it signs
// in (0) or gives up. With no login dialog to go back to, any other end is status 1.
int AutoSignIn(const StartArgs& args, const CShellWaypoints& paths, const CShellSettings& settings,
               const CServerList& servers, CShellLoginHistory& history)
{
    if (args.startedByClient || history.Entries().empty()) return 1;
    const ShellLoginEntry newest = history.Entries().front();
    if (!newest.autoLogin || newest.digest.IsEmpty()) return 1;
    LoginData data;
    data.user = newest.user;
    data.digest = newest.digest;
    data.passwordLength = newest.passwordLength;
    data.serverAddress = servers.GetCurrentServer();
    CGoBaseCoreData registry(paths.GetProgramDir());
    registry.InitInstance();
    CClientRunner runner(paths, settings.ClientName());
    runner.SetThirdPartDir(settings.ThirdPartDir());
    CClientMng clients(paths);
    CClientInstall(paths, clients).RemoveLeftovers();  // what a killed install left
    // This is the sign-in thread: the box and the download dialog run on the UI thread.
    const auto fetch = [&](CClientGetter& getter) -> std::optional<CClientGetter::State> {
        std::optional<CClientGetter::State> state;
        uikit::RunOnUiThread([&] {
            CDlgGetClient dialog(getter, settings, paths);
            dialog.DoModal();
            if (dialog.WasShown()) state = dialog.Result();
        });
        return state;
    };
    const LoginOutcome outcome = DoLogin(registry, settings, paths, runner, data, AskUpgrade, fetch);
    SHELL_LOG::IShellLogFile* log = SHELL_LOG::GetShellLog()->GetLogFile(paths.GetShellLogPath());
    int status = 1;
    if (!outcome.started) {
        if (log) log->Write(CString::Formatted(L"登录失败: %d %s", outcome.code, outcome.message));
    } else {
        for (;;) {
            const int code = runner.WaitReport(-1).value_or(0);
            if (code == 1) {
                // The user signed in: remembered, and the server first in the list.
                ShellLoginEntry entry = newest;
                entry.loginTime = LoginTimeNow();
                history.Update(entry);
                history.Save();
                std::vector<CString> list = servers.ReadServers();
                list.erase(std::remove(list.begin(), list.end(), data.serverAddress), list.end());
                list.insert(list.begin(), data.serverAddress);
                servers.SaveServers(list);
                status = 0;
            }
            if (code == 0 || code == 1) break;
            if (log) log->Write(CString::Formatted(L"客户端登录结果: %d", code));
            runner.Cancel();
        }
    }
    registry.ExitInstance();
    return status;
}

}  // namespace

CLoginDataMng& CLoginDataMng::Get()
{
    static CLoginDataMng data;
    return data;
}

LoginData CLoginDataMng::GetData() const
{
    std::lock_guard<std::mutex> hold(g_loginDataLock);
    return m_data;
}

void CLoginDataMng::SetData(const LoginData& data)
{
    std::lock_guard<std::mutex> hold(g_loginDataLock);
    m_data = data;
}

StartArgs ParseStartArgs(CString commandTail)
{
    StartArgs args;
    commandTail.Trim();
    if (commandTail == L"-C") args.startedByClient = true;
    else args.signInLine = commandTail;
    return args;
}

std::optional<LoginData> ParseSignInLine(const CString& line, const std::optional<LoginData>& newestHistory,
                                         const CString& currentServer)
{
    // Each TAB ends a piece (empty ones too); a non-empty rest after the last TAB is one more.
    std::vector<CString> pieces;
    int start = 0;
    for (int tab = line.Find(L'\t'); tab >= 0; tab = line.Find(L'\t', start)) {
        pieces.push_back(line.Mid(start, tab - start));
        start = tab + 1;
    }
    if (start < line.GetLength()) pieces.push_back(line.Mid(start));
    if (pieces.size() != 3) return std::nullopt;
    for (CString& piece : pieces) piece.Trim();

    LoginData data;
    if (newestHistory) {
        data.user = newestHistory->user;
        data.digest = newestHistory->digest;
        data.passwordLength = newestHistory->passwordLength;
    } else {
        data.user = pieces[0];
        data.digest = pieces[1];
        data.passwordLength = static_cast<int>(std::wcstol(pieces[2].c_str(), nullptr, 10));
    }
    data.serviceHost = currentServer;
    return data;
}

CString InstanceLockName(const CString& clientType)
{
    CString type = clientType;
    type.MakeLower();
    return CString(L"tavrelsoft::kvx::shell::") + type;
}

void InstallUiReportPoster() { BASECORE::SetThreadPoster(uikit::PostToUiThread); }

int RunShell(int argc, char** argv)
{
    static const os::ProgramUsage usage{
        "KVXShell",
        "usage: KVXShell [-C | USER<TAB>PASSWORD-DIGEST<TAB>PASSWORD-LENGTH]\n"
        "  the launcher: signs the user in, installs the client the server offers and starts it; -C when the\n"
        "  client starts it again (it starts while the client runs, without the automatic sign-in)\n"};
    if (os::AsksOnlyForHelp(argc, argv)) return usage.Help();
    if (!uikit::InitUi(argc, argv)) {
        std::fputs(GUI::NoDisplayLine("KVXShell").c_str(), stderr);
        return 1;
    }
    InstallUiReportPoster();
    static uikit::LoggingPrompter logged;
    const char* logPrompts = std::getenv(kLogPromptsVariable);
    const bool promptsLogged = logPrompts && *logPrompts == '1';
    if (promptsLogged) uikit::SetPrompter(&logged);
    const StartArgs args = ParseStartArgs(GUI::CommandTail(argc, argv));
    CShellWaypoints& paths = CShellWaypoints::Get();
    const CShellSettings settings(paths.GetSettingsFile());

    // One launcher per client type, and none while the client runs unless the client started it.
    // The lock is a file the kernel releases when its holder dies, so a crash never blocks a start.
    std::unique_ptr<os::FileLock> instance;
    bool anotherInstance = false;
    const CString runtime = os::GetRuntimeFolder();
    if (!runtime.IsEmpty()) {
        instance =
            std::make_unique<os::FileLock>(runtime + os::RuntimeFileName(InstanceLockName(settings.ClientType())));
        anotherInstance = !instance->TryLock();
    }
    anotherInstance =
        anotherInstance ||
        !os::process::FindByName(ProgramFileOf(settings.ClientName()), os::process::NameCase::Ignored).empty();
    int status = 0;
    if (anotherInstance && !args.startedByClient) {
        uikit::MessageBox(L"已经有一个相同程序正在运行!", settings.LoginCaption(),
                          uikit::MB_OK | uikit::MB_ICONWARNING);
    } else if (!ShowUpdateDlg()) {
        const CServerList servers(paths.GetSettingsFile());
        CShellLoginHistory history(paths.GetHistoryPath());
        history.Load();
        if (!args.signInLine.IsEmpty()) {
            if (auto data = ParseSignInLine(args.signInLine, history.Newest(), servers.GetCurrentServer()))
                CLoginDataMng::Get().SetData(*data);
        }
        if (!promptsLogged) {
            // On screen: the login dialog, its sign-ins and the client's reports (the frame).
            CKVXShellFrame frame(args, paths, settings, servers, history);
            status = frame.Run();
        } else {
            // No window: the remembered user signs in by itself on a thread of its own while this
            // thread, the UI thread, keeps the queue going.
            std::atomic<bool> done{false};
            std::thread signIn([&] {
                status = AutoSignIn(args, paths, settings, servers, history);
                done = true;
            });
            while (!done) {
                uikit::PumpEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            signIn.join();
        }
    }
    // The lock's file goes with the launcher, unless another opener holds it by now.
    if (instance) instance->CloseAndRemove();
    instance.reset();
    uikit::ShutdownUi();
    return status;
}

}  // namespace kvxshell
