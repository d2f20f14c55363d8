#pragma once

#include "KVXShell/ClientMng.h"
#include "KVXShell/Waypoints.h"
#include "os/CString.h"

namespace kvxshell {

// What a downloaded package installs.
struct ClientPackage {
    CString path;                   // the package file (download folder + version + ".zip")
    CString version;                // the version it installs
    CString installedVersion;       // the version it was built against ("0.0.0" for none)
    bool incremental = false;       // it holds only the changes against the installed version
    bool replaceInstalled = false;  // the installed version goes once the new one is in place
};

// Installs a client package all or nothing. The package (over a copy of the installed version for
// an incremental one) is unpacked into "client/.<version>.partial/", synced and renamed to
// "client/<version>/"; the list is saved at once, and only then does the replaced version go. A
// launcher killed at any step leaves either the old or the new client complete and listed, and a
// staging folder that the next start removes.
class CClientInstall {
public:
    CClientInstall(const CShellWaypoints& paths, CClientMng& clients) : m_paths(paths), m_clients(clients) {}

    // Removes the staging folders an interrupted install left.
    void RemoveLeftovers() const;
    // The install; false with the log line the failure asks for in `logLine` (empty when there is
    // none), nothing of the installed clients changed.
    bool Install(const ClientPackage& package, CString& logLine);
    // The entry the install listed.
    const ClientEntry& Installed() const { return m_installed; }

private:
    CString StagingDir(const CString& version) const;

    const CShellWaypoints& m_paths;
    CClientMng& m_clients;
    ClientEntry m_installed;
};

// The test switch KVX_SHELL_TEST_KILL_AT: the launcher kills itself (SIGKILL) when it reaches the
// named step of an install ("base-copied", "unpacked", "renamed", "list-saved", "removing").
void KillPointForTests(const char* step);

}  // namespace kvxshell
