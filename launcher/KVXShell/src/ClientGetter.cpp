#include "KVXShell/ClientGetter.h"

#include <chrono>
#include <thread>

#include "KVXShell/ShellLog.h"
#include "os/Shell.h"

namespace kvxshell {

namespace {
// The launcher is a 64-bit program: its clients are the 64-bit ones.
const wchar_t* const kBitness = L"64";
}  // namespace

bool CClientGetter::StartDownload(const LoginData& data, const CString& installed, const CString& version, bool replace)
{
    m_data = data;
    m_package = ClientPackage();
    m_package.version = version;
    m_package.installedVersion = installed;
    m_package.replaceInstalled = replace;
    if (!IsClientVersion(version) || !m_download.Init()) return false;
    if (!m_download.Start(m_registry, data, m_settings.ProductId(), installed, version, kBitness, m_package.path,
                          m_package.incremental))
        return false;
    m_status = CString::Formatted(L"正在下载%s版本...", static_cast<const wchar_t*>(version));
    return true;
}

CClientGetter::State CClientGetter::Poll()
{
    CString error;
    if (m_download.ErrorText(error)) {
        m_status = error;
        return State::DownloadFailed;
    }
    bool finished = false;
    if (!m_download.IsFinished(finished)) {
        Cancel();
        return State::Cancelled;
    }
    return finished ? InstallAndStart() : State::Downloading;
}

void CClientGetter::Restart()
{
    m_status = CString::Formatted(L"重新下载%s版本...", static_cast<const wchar_t*>(m_package.version));
    m_download.Stop();
    DeleteDirTree(m_paths.GetShareDir(), false);
    DeleteDirTree(m_paths.GetDownloadDir(), false);
    if (m_download.Init())
        m_download.Start(m_registry, m_data, m_settings.ProductId(), m_package.installedVersion, m_package.version,
                         kBitness, m_package.path, m_package.incremental);
    m_status = CString::Formatted(L"正在下载%s版本...", static_cast<const wchar_t*>(m_package.version));
}

void CClientGetter::Cancel()
{
    m_status = L"正在取消软件升级...";
    m_download.Stop();
}

CClientGetter::State CClientGetter::InstallAndStart()
{
    m_download.Stop();
    m_status = L"正在解压...";
    if (m_onStatus) m_onStatus(m_status);
    CClientInstall install(m_paths, m_clients);
    if (!install.Install(m_package, m_logLine)) {
        if (!m_logLine.IsEmpty())
            if (auto* log = SHELL_LOG::GetShellLog()->GetLogFile(m_paths.GetShellLogPath())) log->Write(m_logLine);
        m_status = L"解压失败!";
        return State::InstallFailed;
    }
    m_status = L"正在启动...";
    if (m_onStatus) m_onStatus(m_status);
    CString error;
    CheckClientFiles(m_paths, install.Installed().version);
    if (!m_runner.Run(install.Installed().path, m_data, error)) {
        m_status = L"启动失败!";
        return State::StartFailed;
    }
    if (const CString page = m_settings.UpdateInfoUrl(); !page.IsEmpty()) os::shell::Open(page);
    return State::Started;
}

CClientGetter::State CClientGetter::Run(int pollMs)
{
    // With no one to press cancel, a download that stops moving for five minutes is given up.
    constexpr auto kStalled = std::chrono::minutes(5);
    CString progress;
    auto moved = std::chrono::steady_clock::now();
    for (;;) {
        const State state = Poll();
        if (state != State::Downloading) return state;
        if (const CString now = m_download.ProgressText(); now != progress) {
            progress = now;
            moved = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - moved > kStalled) {
            Cancel();
            return State::Cancelled;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

}  // namespace kvxshell
