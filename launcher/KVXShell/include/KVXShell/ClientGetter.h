#pragma once

#include <functional>

#include "KVXShell/ClientDL.h"
#include "KVXShell/ClientInstall.h"
#include "KVXShell/ClientMng.h"
#include "KVXShell/ClientRunner.h"
#include "KVXShell/Settings.h"
#include "os/CString.h"

namespace kvxshell {

// Getting a client the launcher does not have: the download of its package, then its install and
// its start. The download dialog drives it with its timer and shows its status texts; without the
// dialog the sign-in runs it to its end (`Run`).
class CClientGetter {
public:
    enum class State { Downloading, DownloadFailed, Cancelled, InstallFailed, Started, StartFailed };

    CClientGetter(const CShellWaypoints& paths, const CShellSettings& settings, CGoBaseCoreData& registry,
                  CClientMng& clients, CClientRunner& runner)
        : m_paths(paths), m_settings(settings), m_registry(registry), m_clients(clients), m_runner(runner),
          m_download(paths)
    {}

    // The package of `version` built against `installed`, replacing it when `replace`: true once
    // the download runs ("正在下载%s版本..." the status).
    bool StartDownload(const LoginData& data, const CString& installed, const CString& version, bool replace);
    // One poll (the dialog's timer): the status text when it changes, the progress in per cent.
    State Poll();
    // The dialog's "重新下载": what was fetched is dropped and the download starts again.
    void Restart();
    // Stops the download ("正在取消软件升级...").
    void Cancel();
    // Polls until the client started or the getting failed, a failed download ending it.
    State Run(int pollMs);

    // Told the statuses of the install and the start before their work goes on (the dialog shows
    // them while that work holds its window).
    void SetStatusObserver(std::function<void(const CString&)> observer) { m_onStatus = std::move(observer); }

    const CString& Status() const { return m_status; }
    const CString& LogLine() const { return m_logLine; }
    int Position() { return m_download.Position(); }
    CString ProgressText() { return m_download.ProgressText(); }
    CString ZeroProgressText() { return m_download.ZeroProgressText(); }
    const CString& Version() const { return m_package.version; }

private:
    State InstallAndStart();

    const CShellWaypoints& m_paths;
    const CShellSettings& m_settings;
    CGoBaseCoreData& m_registry;
    CClientMng& m_clients;
    CClientRunner& m_runner;
    CClientDL m_download;
    LoginData m_data;
    ClientPackage m_package;
    CString m_status;
    CString m_logLine;
    std::function<void(const CString&)> m_onStatus;
};

}  // namespace kvxshell
