#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonKit/CoreObjAssist.h"
#include "KVXShell/Startup.h"
#include "KVXShell/Waypoints.h"
#include "os/CString.h"
#include "os/FileMapping.h"
#include "os/NamedEvent.h"
#include "os/Process.h"

namespace kvxshell {

// The outside file updater before a client start: "Net/NetUpdate.dll" (under the program folder) and
// its `CheckNetUpdateEx`(version, the version's client folder), both texts GBK; its answer is ignored
// and the library unloaded. A missing library or export skips the step. True when it was called.
bool CheckClientFiles(const CShellWaypoints& paths, const CString& version);

// Starts the client program and reads the result of its sign-in. The launcher creates the status
// event and the status mapping; the client gets their names, signs in and writes its result code as
// decimal text at offset 0 of the mapping, then sets the event. The password digest never travels
// on the command line (every local user can read that): it waits in bytes 8-71 of the mapping,
// which the client takes and zeroes.
class CClientRunner {
public:
    CClientRunner(const CShellWaypoints& paths, const CString& clientName);
    ~CClientRunner();
    CClientRunner(const CClientRunner&) = delete;
    CClientRunner& operator=(const CClientRunner&) = delete;

    bool Ready() const { return m_event && m_mapping.IsOpen(); }
    const CString& EventName() const { return m_eventName; }
    const CString& MappingName() const { return m_mappingName; }
    CString MappingPath() const;

    // `thirdpartdir`: a folder under the launcher's own whose libraries the client finds first
    // (put in front of its LD_LIBRARY_PATH); empty for none.
    void SetThirdPartDir(const CString& folder) { m_thirdPartDir = folder; }
    // The environment entries the client starts with over the launcher's own.
    std::vector<std::wstring> ClientEnvironment() const;

    // The program of a client folder ("$ROOT\" standing for the launcher folder's parent).
    CString ProgramOf(const CString& clientFolder) const;
    // Starts the client; false (with "启动客户端失败!" in `error`) when it cannot start or is gone
    // 600 ms later; false with an empty error for an empty folder or a launcher without a parent.
    bool Run(const CString& clientFolder, const LoginData& data, CString& error);
    // One report: the code the client wrote (0 for none or no number), the mapping's code zeroed
    // after the read; 0 too when the started client ended before any report. Nothing when the event
    // was not set within timeoutMs (negative: no limit).
    std::optional<int> WaitReport(int timeoutMs);
    // Wakes the waiter without a report (it then reads 0) and ends the started client.
    void Cancel();

    os::process::ProcessId ClientId() const { return m_client; }

private:
    const CShellWaypoints& m_paths;
    CString m_clientName;
    CString m_thirdPartDir;
    CString m_eventName;
    CString m_mappingName;
    std::unique_ptr<os::NamedEvent> m_event;
    os::FileMapping m_mapping;
    // Set by the starting thread, read by a waiter on another.
    std::atomic<os::process::ProcessId> m_client{};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_awaited{false};  // started and not yet reported
    std::atomic<bool> m_alive{false};    // past the start's check
};

}  // namespace kvxshell
