#pragma once

// The parts of ConductorHost: its options, the observer that prints the scheduler's reports, and
// the monitor that drives the scheduler's frame with the commands of its input.
#include <cstdio>
#include <functional>
#include <future>
#include <istream>
#include <mutex>
#include <string>
#include <vector>

#include "Conductor/SchedulerFrame.h"

namespace ConductorHost {

struct Options {
    std::vector<StOpenProject> projects;  // in command-line order
    std::string error;                    // not empty when the command line is refused
};

// ConductorHost [--server1 S] [--server2 S] [--server3 S] [--server4 S]
//               --package AGENT,KEY,DISCIPLINE,PATH... | --no-package
// The server texts go to every project; the path is all that follows the third comma. Options may
// come in any order; the server texts apply to packages named before them as well. A command line
// without a package is refused unless it says "--no-package" (the scheduler then takes only the
// projects the schedulers of its network hand it): without either the host would start the scheduler,
// which clears its workspace, for nothing.
Options ParseOptions(const std::vector<std::string>& args);

// The usage the program prints for --help.
extern const char* const kUsageText;

// One line per call, as UTF-8, flushed at once; calls come from the scheduler's threads.
//   OnTaskState <agent> <key>
//   OnProcessLog <agent> <key> <text>
//   OnProcessInfo <agent> <key> <code> <text>
// With `ready` given, each call waits for it first, and so does the scheduler's thread that made it:
// the host's sign-in runs beside the scheduler's load and the projects' opening, and no project goes
// past a report before the session is there (a merge, whose calls need the session, reports before
// its first call; the preprocessing's hand-out reports once its message has gone to the worker).
class PrintingObserver : public IProcessInfoOb {
public:
    explicit PrintingObserver(std::FILE* out, std::shared_future<void> ready = {})
        : m_out(out), m_ready(std::move(ready))
    {}
    void OnTaskState(int agentId, const CString& projKey) override;
    void OnProcessLog(int agentId, const CString& projKey, const CString& text) override;
    void OnProcessInfo(const StProcessInfo& info) override;
    // Any other line, under the same lock, without waiting.
    void Print(const std::string& line);
    // Returns once `ready` is (at once without it).
    void AwaitReady() const;

private:
    void Report(const std::string& line);

    std::FILE* m_out;
    std::shared_future<void> m_ready;
    std::mutex m_lock;
};

// Starts the service, sets the observer and opens the projects; then runs the commands of `input`
// until "exit" or its end, printing each call's answer ("StartService 1", "OpenProject 7 key 0",
// "PauseProject 7 key 1", "NotifyProjectUploaded 7 key 1", "Exit 1"). "pause" and "uploaded" act
// on every opened project, or on the one named after them ("pause 7 key"); any other line prints
// "unknown command: <line>". `whileOpened`, when given, runs once the projects are opened, before
// the first command is read (the monitor's thread only waits for its input from there on). Returns
// after Exit.
void RunMonitor(IKVXSchedulerFrame& frame, const std::vector<StOpenProject>& projects, std::istream& input,
                PrintingObserver& observer, const std::function<void()>& whileOpened = {});

}  // namespace ConductorHost
