#include "KVXShell/Startup.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KVXShell/LoginHistory.h"
#include "KVXShell/Settings.h"
#include "KVXShell/Waypoints.h"
#include "UiParts/NoDisplay.h"
#include "Updater/Updater.h"
#include "os/FileLock.h"
#include "os/Process.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

namespace kvxshell {

namespace {

std::mutex g_loginDataLock;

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
    if (commandTail == L"-C")
        args.startedByClient = true;
    else
        args.signInLine = commandTail;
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

int RunShell(int argc, char** argv)
{
    if (!uikit::InitUi(argc, argv)) {
        std::fputs(GUI::NoDisplayLine("KVXShell").c_str(), stderr);
        return 1;
    }
    const StartArgs args = ParseStartArgs(GUI::CommandTail(argc, argv));
    CShellWaypoints& paths = CShellWaypoints::Get();
    const CShellSettings settings(paths.GetSettingsFile());

    // One launcher per client type, and none while the client runs unless the client started it.
    // The lock is a file the kernel releases when its holder dies, so a crash never blocks a start.
    std::unique_ptr<os::FileLock> instance;
    bool anotherInstance = false;
    const CString runtime = os::GetRuntimeFolder();
    if (!runtime.IsEmpty()) {
        instance = std::make_unique<os::FileLock>(runtime + os::RuntimeFileName(InstanceLockName(settings.ClientType())));
        anotherInstance = !instance->TryLock();
    }
    anotherInstance = anotherInstance || !os::process::FindByName(ProgramFileOf(settings.ClientName())).empty();
    int status = 0;
    if (anotherInstance && !args.startedByClient) {
        uikit::MessageBox(L"已经有一个相同程序正在运行!", settings.LoginCaption(), uikit::MB_OK);
    } else if (!ShowUpdateDlg()) {
        if (!args.signInLine.IsEmpty()) {
            const CServerList servers(paths.GetSettingsFile());
            CShellLoginHistory history(paths.GetHistoryPath());
            history.Load();
            if (auto data = ParseSignInLine(args.signInLine, history.Newest(), servers.GetCurrentServer()))
                CLoginDataMng::Get().SetData(*data);
        }
    }
    instance.reset();
    uikit::ShutdownUi();
    return status;
}

}  // namespace kvxshell
