#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "KVXShell/ClientMng.h"
#include "KVXShell/ClientRunner.h"
#include "KVXShell/LoginDlg.h"
#include "KVXShell/LoginHistory.h"
#include "KVXShell/Settings.h"
#include "KVXShell/SignOn.h"
#include "KVXShell/Startup.h"
#include "KVXShell/Waypoints.h"

namespace kvxshell {

// The launcher's controller on screen. The UI thread runs the login dialog (and, over it, the upgrade
// box and the download dialog); each sign-in runs the chain on the dialog's worker; a waiter thread
// waits for the client's reports on the status event and hands each code to the UI thread, which
// alone touches the windows. 0 and 1 end the launcher (1 remembered by the dialog); any other code is
// shown in the login dialog, and the user may sign in again.
class CKVXShellFrame : public ILoginOb {
public:
    CKVXShellFrame(const StartArgs& args, const CShellWaypoints& paths, const CShellSettings& settings,
                   const CServerList& servers, CShellLoginHistory& history);
    ~CKVXShellFrame() override;

    // On the UI thread: the login dialog until the client reports 0 or 1. The launcher's status:
    // 0 when the client signed in, 1 otherwise.
    int Run();

    void DoLogin() override;
    void Cancel() override;
    void Quit() override;
    bool IsStartedByClient() const override { return m_args.startedByClient; }

private:
    void Waiter();
    void OnReport(int code);

    StartArgs m_args;
    const CShellWaypoints& m_paths;
    const CShellSettings& m_settings;
    const CServerList& m_servers;
    CShellLoginHistory& m_history;
    CGoBaseCoreData m_registry;
    CClientRunner m_runner;
    CKVXLoginDlg* m_dialog = nullptr;  // the UI thread's
    int m_status = 1;
    bool m_ended = false;
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_stopWaiter{false};
    std::thread m_waiter;
    // Tasks posted to the UI thread find the frame through this; it is cleared when the frame goes.
    std::shared_ptr<CKVXShellFrame*> m_self;
};

}  // namespace kvxshell
