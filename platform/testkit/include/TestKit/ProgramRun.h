#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TestKit {

// The "name=value" lines a probe program prints, by name (a later line wins).
using NameValues = std::map<std::string, std::string>;

// What one run of a program left behind.
struct ProgramRun {
    bool started = false;  // false when the program could not be executed
    int exitCode = -1;     // the exit status, or 128 + the signal number when a signal ended it
    std::string output;    // everything it wrote to standard output
    NameValues values;     // the "name=value" lines of `output`

    bool Succeeded() const { return started && exitCode == 0; }
};

// Runs `program` (a path) with `args` (argv[1..]) and the environment `env` ("NAME=value" entries),
// collects its standard output and waits for it to end. Besides `env` it gets only this test's runtime
// and temporary folders (XDG_RUNTIME_DIR, TMPDIR), so what it leaves there is the test's, a screen
// test's file of layout faults (KVX_LAYOUT_FAULTS: the program's windows are checked into it), its settings
// folder (KVX_CONFIG_DIR, unless `env` names HOME or XDG_CONFIG_HOME), and, for a
// program of the build's program or launcher folder (however the path reaches it), the test's log and
// data folders, KVX_LOG_DIR and KVX_DATA_DIR: it logs and keeps its files there, not beside the build's
// programs; each unless `env` names it (so does StartProgram).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env);
// The same with what the program writes to standard error in `output` too, in order.
ProgramRun RunProgramWithMessages(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env);

// A program started without waiting for it (InstallTree::Start). Its standard output and error go
// to a file; the destructor ends it (SIGKILL) if it still runs and reaps it.
class StartedProgram {
public:
    StartedProgram(int pid, std::string outputFile) : pid_(pid), outputFile_(std::move(outputFile)) {}
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    int Pid() const { return pid_; }
    // Waits at most timeoutMs for the end (woken by it where the kernel has pidfds, else polling);
    // true once it has ended.
    bool WaitForEnd(int timeoutMs);
    // Waits at most timeoutMs for `text` in what it writes, woken by each write to its output file
    // (inotify), or until it ends; true once the text is there.
    bool WaitForOutput(const std::string& text, int timeoutMs);
    bool Ended() const { return ended_; }
    int ExitCode() const { return exitCode_; }  // as ProgramRun::exitCode, once ended
    void Kill();
    // What it wrote to standard output and error so far.
    std::string Output() const;

private:
    bool Reap(bool block);
    int pid_;
    std::string outputFile_;
    bool ended_ = false;
    int exitCode_ = -1;
};

// Starts `program` like RunProgram but returns at once; output to `outputFile`. Its standard input
// is `inputFile` when given (opened for reading and writing, so a FIFO neither blocks the start nor
// ends at once: the test writes the program's input lines into it), else the caller's. Null when it
// could not be started.
std::unique_ptr<StartedProgram> StartProgram(const std::string& program, const std::vector<std::string>& args,
                                             const std::vector<std::string>& env, const std::string& outputFile,
                                             const std::string& inputFile = {});

// The "name=value" lines of `text`; lines without '=' are skipped.
NameValues ParseNameValues(const std::string& text);

}  // namespace TestKit
