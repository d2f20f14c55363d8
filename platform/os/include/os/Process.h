#pragma once

#include <string>
#include <vector>

#include "os/Export.h"

// Processes of this system. Programs are started directly with an argument vector (never through
// a shell), with no window and standard input from /dev/null. Ending a process is allowed only for
// the ids this process started: nothing here ends a process of another program or another user.
namespace os::process {

using ProcessId = int;

// Starts `program` (a path; a name without "/" is looked up in PATH) with `args` (argv[1..]) in
// `workingDir` (empty: the current folder). False when the program cannot be executed.
KVX_API bool Start(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                   const std::wstring& workingDir = std::wstring());

// The same with `environment` ("NAME=value" entries) over this process's environment: an entry
// replaces the inherited variable of its name or adds one. An entry without "=" is refused.
KVX_API bool StartWithEnvironment(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                                  const std::vector<std::wstring>& environment,
                                  const std::wstring& workingDir = std::wstring());

// The same with standard output and error going to `outputFile` (created or emptied, 0600), for a
// caller that reads what the program printed once it has ended.
KVX_API bool StartWithOutput(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                             const std::wstring& outputFile, const std::wstring& workingDir = std::wstring());

// The same with standard output and error on a pipe whose reading end this process gets in `console`
// (never inherited by other children), for a caller that takes what the program printed as soon as the
// program has closed them (ReadConsole), not only at its end: a program that gives its answer and
// closes its output before it tears down is then answered before its exit. The caller still waits for
// the program or hands it to ReapAside.
KVX_API bool StartWithConsole(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                              int& console, const std::wstring& workingDir = std::wstring());

// Reads `console` (StartWithConsole) until every writer has closed it, at most `timeoutMs` (negative:
// without limit), adding what came to `text`, and closes it. False when the time ran out or a read
// failed (what came so far is in `text`).
KVX_API bool ReadConsole(int console, int timeoutMs, std::string& text);

// A process Start started that this process no longer waits for: reaped aside once it ends (on a
// thread of its own; std::system_error when none can be had), so no zombie stays. Nothing may wait for
// it or end it afterwards.
KVX_API void ReapAside(ProcessId pid);

// Starts a program this process does not wait for (a window of its own, an opener that hands over): it is
// reaped aside when it ends, so no zombie stays. `pid` may be kept only to find its window; nothing
// here may wait for it or end it.
KVX_API bool StartDetached(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                           const std::wstring& workingDir = std::wstring());

enum class WaitResult { Exited, TimedOut, Failed };

// Waits for a process started by Start to end, at most `timeoutMs` (negative: without limit).
// On Exited, `exitCode` is the exit status, or 128 + the signal number when a signal ended it.
KVX_API WaitResult Wait(ProcessId pid, int timeoutMs, int* exitCode = nullptr);

// Ends a process that Start started and that has not been waited for yet (SIGKILL, then reaps it).
// False for any other id.
KVX_API bool Terminate(ProcessId pid);

// True while the process is alive (a process that has ended but not been reaped does not count).
KVX_API bool IsRunning(ProcessId pid);

// Ids of the running processes whose executable file name (without folder) equals `exeName`
// exactly, case-sensitively (`NameCase::Ignored`: letters compared without regard to case, as a
// single-instance check of a program whose name was typed in a setting wants). Processes of other users whose executable cannot be read are matched
// by their command line.
enum class NameCase { Exact, Ignored };
KVX_API std::vector<ProcessId> FindByName(const std::wstring& exeName, NameCase rule = NameCase::Exact);

// Of `ids`, those that Start started in this process and that have not been waited for yet.
KVX_API std::vector<ProcessId> StartedByThisProcess(const std::vector<ProcessId>& ids);

// The processes that Start started in this process, not yet waited for, whose executable file name is
// `exeName` exactly: what StartedByThisProcess(FindByName(exeName)) answers, without reading every
// process of the machine.
KVX_API std::vector<ProcessId> StartedByName(const std::wstring& exeName);

// How a program is started: its arguments (argv[1..]), its folder (empty: this process's), "NAME=value"
// entries over this process's environment (none: the environment as it is), and where its standard output
// and error go (inherited; a file created or emptied, 0600; or a pipe whose reading end this process gets,
// never inherited by other children). What Start, StartWithEnvironment, StartWithOutput and
// StartWithConsole take one by one.
struct StartLine {
    std::vector<std::wstring> args;
    std::wstring workingDir;
    std::vector<std::wstring> environment;
    bool ownEnvironment = false;  // `environment` applies (StartWithEnvironment)
    std::wstring outputFile;      // not empty: standard output and error go to this file
    bool console = false;         // standard output and error on a pipe (`console` of Go)
};

// A program started ahead of its turn and parked: the kernel's exec and the loader run at once, and the
// program waits in its first call (TakeAheadLine) until Go hands it its line, at the moment the caller
// would have started it. Go answers as Start* answer: the same process id, outputs and failures; where
// nothing is parked (Park failed, the parked process has gone, or the line's loader variables "LD_*",
// "GLIBC_TUNABLES" and "MALLOC_*" differ from those it was started with), Go starts the program afresh.
// Cancel, the destructor and this process's end (the parked process's channel closes) end the parked
// process unseen: it exits 0 before its main does anything (no output, no file). A parked process is no
// child of this process's to the rest of this header (Wait, Terminate, StartedByName) until Go; FindByName
// sees it. Its /proc "cmdline" and "environ" stay those of the park (its program path alone).
// Only for programs whose main calls TakeAheadLine first.
class KVX_API AheadStart {
public:
    AheadStart() = default;
    // A start of `program` with nothing parked: Go starts it afresh.
    explicit AheadStart(std::wstring program) : m_program(std::move(program)) {}
    ~AheadStart();
    AheadStart(const AheadStart&) = delete;
    AheadStart& operator=(const AheadStart&) = delete;
    AheadStart(AheadStart&& other) noexcept;
    AheadStart& operator=(AheadStart&& other) noexcept;

    // Starts `program` (as Start takes it) parked, ending one parked before. False when it cannot be
    // executed (Go then tries again and fails as Start fails).
    bool Park(const std::wstring& program);
    bool IsParked() const { return m_channel >= 0; }
    ProcessId ParkedId() const { return m_pid; }
    // The CPU time the parked process has taken so far (µs; -1 when nothing is parked): its exec, its
    // loader and its static objects, what a fresh start of the program costs once it waits for its line.
    long long ParkedCpuMicroseconds() const;
    const std::wstring& Program() const { return m_program; }

    // Starts the program of the last Park with `line`: the parked process when there is one, otherwise
    // a new one. `console` receives the pipe's reading end when `line.console`.
    bool Go(const StartLine& line, ProcessId& pid, int* console = nullptr);

    // Ends the parked process (it exits at once) and reaps it.
    void Cancel();

private:
    std::wstring m_program;
    ProcessId m_pid = 0;
    int m_channel = -1;
    std::vector<std::string> m_loaderEnvironment;
};

// Keeps a parked start of `program` for the part of this process that starts it later (a library the
// program loads after): TakeAhead(program) hands it over. One kept start a program; false when Park fails.
KVX_API bool KeepAhead(const std::wstring& program);
// Whether a parked start of exactly `program` is kept (KeepAhead) and not taken yet.
KVX_API bool IsKeptAhead(const std::wstring& program);
// The kept start of exactly `program` (an empty one when there is none; its Go then starts afresh).
KVX_API AheadStart TakeAhead(const std::wstring& program);
// Ends every kept start (the program's end, or a failure before the turn).
KVX_API void CancelKeptAhead();

// First thing in the main of a program that may be started ahead: when it was (AheadStart), waits for
// its line, applies it (outputs, folder, environment) and replaces argc and argv with it; when its
// channel closes without a line, ends the process with 0 at once. Otherwise it changes nothing.
KVX_API void TakeAheadLine(int& argc, char**& argv);
// Whether TakeAheadLine is to wait for a line: the program was started ahead, and its line not taken yet. A
// program asks it before TakeAheadLine to do work that needs no line while it waits (none to wait for in a
// fresh start).
KVX_API bool StartedAhead();

KVX_API ProcessId CurrentId();
// The calling thread's id (the kernel's thread id), asked of the kernel once per thread and kept: a log
// stamps every line with it. A child made by fork asks again.
KVX_API int CurrentThreadId();

}  // namespace os::process
