#include "KVXShell/ShellFrame.h"

#include <chrono>
#include <cstdlib>
#include <optional>

#include "KVXShell/ClientInstall.h"
#include "KVXShell/DlgGetClient.h"
#include "KVXShell/DoLogin.h"
#include "KVXShell/ShellLog.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace kvxshell {

namespace {
// The waiter looks at its stop flag this often between reports.
constexpr int kWaiterSliceMs = 200;
}  // namespace

CKVXShellFrame::CKVXShellFrame(const StartArgs& args, const CShellWaypoints& paths, const CShellSettings& settings,
                               const CServerList& servers, CShellLoginHistory& history)
    : m_args(args), m_paths(paths), m_settings(settings), m_servers(servers), m_history(history),
      m_registry(paths.GetProgramDir()), m_runner(paths, settings.ClientName()),
      m_self(std::make_shared<CKVXShellFrame*>(this))
{
    m_runner.SetThirdPartDir(settings.ThirdPartDir());
}

CKVXShellFrame::~CKVXShellFrame()
{
    *m_self = nullptr;
    m_stopWaiter = true;
    if (m_waiter.joinable()) m_waiter.join();
}

int CKVXShellFrame::Run()
{
    m_registry.InitInstance();
    {
        CClientMng clients(m_paths);
        CClientInstall(m_paths, clients).RemoveLeftovers();  // what a killed install left
    }
    if (m_runner.Ready()) m_waiter = std::thread([this] { Waiter(); });
    {
        CKVXLoginDlg dialog(*this, m_paths, m_settings, m_servers, m_history);
        m_dialog = &dialog;
        dialog.DoModal();
        m_dialog = nullptr;
        // A sign-in under way asks the UI thread for its boxes: they are refused from now on, and the
        // worker is waited for with the events going.
        m_closing = true;
        while (dialog.IsWorkerRunning()) {
            uikit::PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    m_stopWaiter = true;
    if (m_waiter.joinable()) m_waiter.join();
    m_registry.ExitInstance();
    return m_status;
}

void CKVXShellFrame::DoLogin()
{
    LoginData data = CLoginDataMng::Get().GetData();
    const std::weak_ptr<CKVXShellFrame*> self = m_self;
    // On the worker: the upgrade box and the download dialog run on the UI thread.
    const auto askUpgrade = [this] { return !m_closing && AskUpgrade(); };
    const auto fetch = [this](CClientGetter& getter) -> std::optional<CClientGetter::State> {
        std::optional<CClientGetter::State> state = CClientGetter::State::Cancelled;
        if (m_closing) {
            getter.Cancel();
            return state;
        }
        uikit::RunOnUiThread([&] {
            // The download dialog takes the login dialog's place while it runs.
            if (m_dialog) m_dialog->ShowWindow(false);
            CDlgGetClient dialog(getter, m_settings, m_paths);
            dialog.DoModal();
            state = dialog.WasShown() ? std::optional<CClientGetter::State>(dialog.Result()) : std::nullopt;
            if (m_dialog) m_dialog->ShowWindow(true);
        });
        return state;
    };
    const LoginOutcome outcome = kvxshell::DoLogin(m_registry, m_settings, m_paths, m_runner, data, askUpgrade, fetch);
    CLoginDataMng::Get().SetData(data);
    if (outcome.started) return;  // the client's report decides
    if (SHELL_LOG::IShellLogFile* log = SHELL_LOG::GetShellLog()->GetLogFile(m_paths.GetShellLogPath()))
        log->Write(CString::Formatted(L"登录失败: %d %s", outcome.code, outcome.message));
    uikit::PostToUiThread([self, outcome] {
        const auto frame = self.lock();
        if (!frame || !*frame || !(*frame)->m_dialog) return;
        CKVXLoginDlg& dialog = *(*frame)->m_dialog;
        if (outcome.cancelled || outcome.code != 0 || outcome.message.IsEmpty()) dialog.OnLoginResult(outcome.code);
        else dialog.ShowError(outcome.message);
    });
}

void CKVXShellFrame::Cancel() { m_runner.Cancel(); }

void CKVXShellFrame::Quit()
{
    // The close button ends the launcher at once, whatever runs; the log's lines go first.
    if (auto* log = dynamic_cast<SHELL_LOG::CShellLog*>(SHELL_LOG::GetShellLog())) log->Flush();
    std::_Exit(0);
}

void CKVXShellFrame::Waiter()
{
    const std::weak_ptr<CKVXShellFrame*> self = m_self;
    while (!m_stopWaiter) {
        const std::optional<int> code = m_runner.WaitReport(kWaiterSliceMs);
        if (!code) continue;
        uikit::PostToUiThread([self, code = *code] {
            const auto frame = self.lock();
            if (frame && *frame) (*frame)->OnReport(code);
        });
        if (*code == 0 || *code == 1) return;
    }
}

// On the UI thread: a report of the client.
void CKVXShellFrame::OnReport(int code)
{
    if (SHELL_LOG::IShellLogFile* log = SHELL_LOG::GetShellLog()->GetLogFile(m_paths.GetShellLogPath()))
        log->Write(CString::Formatted(L"客户端登录结果: %d", code));
    if (code == 0 || code == 1) {
        m_status = code == 1 ? 0 : 1;
        m_ended = true;
        if (m_dialog) {
            if (code == 1) m_dialog->OnLoginResult(1);
            m_dialog->EndDialog(code == 1 ? uikit::IDOK : uikit::IDCANCEL);
        }
        return;
    }
    if (m_dialog) m_dialog->OnLoginResult(code);
}

}  // namespace kvxshell
