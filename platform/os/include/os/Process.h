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

KVX_API ProcessId CurrentId();
// The calling thread's id (the kernel's thread id), asked of the kernel once per thread and kept: a log
// stamps every line with it. A child made by fork asks again.
KVX_API int CurrentThreadId();

}  // namespace os::process
