#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KVXShell/Startup.h"
#include "KVXShell/Waypoints.h"
#include "os/CString.h"
#include "os/Module.h"

namespace P2SP_DL {
class IP2SPDownload;
class IP2SPTask;
}  // namespace P2SP_DL

namespace kvxshell {

class CGoBaseCoreData;

// A size for the download dialog: "%.1f%s" in KB up to 1024 KB, above that in M (never larger).
CString SizeText(std::int64_t bytes);
// The text of a failed download task's state (3 to 6); false for any other state.
bool ErrorText(int state, CString& text);
// The download bar's position: `downloaded` per hundred of `total`, 0 while the total is 0.
int ProgressPosition(std::int64_t downloaded, std::int64_t total);

// What the server says about a package: where its blocks are and whether it holds only changes.
struct ClientDLInfo {
    std::string blockInfo;  // the block table, UTF-8
    std::vector<CString> urls;
    CString p2pServer;
    bool incremental = false;
};

// Fetches a client package through the download engine ("Swarm.dll" of the launcher's folder): the
// server's client-update manager says where the package's blocks are, the engine fetches and checks
// them into the download folder as <version>.zip.
class CClientDL {
public:
    explicit CClientDL(const CShellWaypoints& paths) : m_paths(paths) {}
    ~CClientDL() { Stop(); }
    CClientDL(const CClientDL&) = delete;
    CClientDL& operator=(const CClientDL&) = delete;

    // Loads the engine (once more on each call) with the share folder and the task list; false
    // when the library, its export or the engine is missing.
    bool Init();
    // Asks the server for the package of `version` built against `installed` ("0.0.0": a full
    // one) and starts its download; the package's path and kind come back.
    bool Start(CGoBaseCoreData& registry, const LoginData& data, int productId, const CString& installed,
               const CString& version, const CString& bitness, CString& packagePath, bool& incremental);
    // The task stopped and deleted, the engine unloaded.
    void Stop();
    // False without a task; else `finished` once every byte is there and the task is complete.
    bool IsFinished(bool& finished);
    // The text of a failed task (a task must exist).
    bool ErrorText(CString& text);
    // "<downloaded>/<total>", empty without a task; the zero form for a restart.
    CString ProgressText();
    CString ZeroProgressText();
    // Downloaded bytes per hundred of the total, 0 without a task or a total.
    int Position();

    // The server's answer for a package: the client-update manager's, else (an error or no block
    // table) the launcher's own `getClientDLInfo` with the header "platform" = `bitness`, its
    // faults recorded in `programDir` + "ShellSoap.log"; false without a block table.
    static bool FetchDownloadInfo(CGoBaseCoreData& registry, const LoginData& data, int productId,
                                  const CString& installed, const CString& version, const CString& bitness,
                                  const CString& programDir, ClientDLInfo& info);

private:
    static bool FetchFromManager(CGoBaseCoreData& registry, const LoginData& data, int productId,
                                 const CString& installed, const CString& version, const CString& bitness,
                                 ClientDLInfo& info);

    const CShellWaypoints& m_paths;
    os::ModuleHandle m_module = nullptr;
    P2SP_DL::IP2SPDownload* m_engine = nullptr;
    P2SP_DL::IP2SPTask* m_task = nullptr;
};

}  // namespace kvxshell
