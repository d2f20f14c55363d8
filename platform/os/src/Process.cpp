#include "os/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <set>
#include <thread>

#include "os/TextCodec.h"

extern char** environ;

namespace os::process {
namespace {

// Children started and not yet reaped, with their lock. Never destroyed: a thread that reaps a child aside
// (ReapAside) may still be waiting while the program's static objects go at its exit.
struct Started {
    std::mutex mutex;
    std::set<ProcessId> ids;
};
Started& g_children = *new Started;
std::mutex& g_mutex = g_children.mutex;
std::set<ProcessId>& g_started = g_children.ids;

bool IsOurs(ProcessId pid)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    return g_started.count(pid) != 0;
}

void Forget(ProcessId pid)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    g_started.erase(pid);
}

int DecodeStatus(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// What could be read of a /proc file. The process may end between the open and the read, which
// then fails (ESRCH): that is a short or empty text here, never an exception (a file stream throws
// from its buffer in that case).
std::string ReadFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(fd);
    return text;
}

std::string BaseName(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Process state letter from /proc/<pid>/stat (the field after the parenthesised command name).
char StateOf(ProcessId pid)
{
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return '?';
    return stat[close + 2];
}

std::string ExecutableName(ProcessId pid)
{
    std::string base = "/proc/" + std::to_string(pid);
    char buf[PATH_MAX];
    ssize_t n = readlink((base + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        std::string target(buf, static_cast<std::size_t>(n));
        const std::string deleted = " (deleted)";
        if (target.size() > deleted.size() &&
            target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
            target.resize(target.size() - deleted.size());
        return BaseName(target);
    }
    std::string cmdline = ReadFile(base + "/cmdline");
    return BaseName(cmdline.substr(0, cmdline.find('\0')));
}

// True while a child of this process runs (a stopped one too): it has neither ended (a zombie not yet
// reaped) nor been reaped, which /proc's state letter tells for any process at the cost of reading it.
bool ChildRunning(ProcessId pid)
{
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        if (errno != EINTR) return false;
    return info.si_pid == 0;
}

// `utf8` as a name comparison under `rule` sees it.
std::string Folded(const std::string& utf8, NameCase rule)
{
    if (rule == NameCase::Exact) return utf8;
    std::wstring wide = text::FromUtf8(utf8);
    for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text::ToUtf8(wide);
}

// The running process `pid` is the program `name` (a file name, folded as `rule` folds).
bool RunsProgram(ProcessId pid, const std::string& name, NameCase rule)
{
    if (Folded(ExecutableName(pid), rule) != name) return false;
    const char state = StateOf(pid);
    return state != '?' && state != 'Z' && state != 'X';
}

// This process's environment with `added` ("NAME=value") replacing or adding variables.
bool MergedEnvironment(const std::vector<std::wstring>& added, std::vector<std::string>& merged)
{
    std::vector<std::string> entries;
    for (const auto& entry : added) {
        std::string text = text::ToUtf8(entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) return false;
        entries.push_back(std::move(text));
    }
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** inherited = environ; inherited && *inherited; ++inherited) {
        const std::string entry = *inherited;
        const std::string name = nameOf(entry);
        bool replaced = false;
        for (const auto& e : entries) replaced = replaced || nameOf(e) == name;
        if (!replaced) merged.push_back(entry);
    }
    merged.insert(merged.end(), entries.begin(), entries.end());
    return true;
}

// `consoleFd` >= 0: the descriptor the child's standard output and error go to (instead of `outputFile`).
bool Spawn(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
           const std::wstring& outputFile, const std::wstring& workingDir, const std::vector<std::wstring>* environment,
           int consoleFd = -1)
{
    std::vector<std::string> envStore;
    if (environment && !MergedEnvironment(*environment, envStore)) return false;
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    char** const env = environment ? envp.data() : environ;

    std::string path = text::ToUtf8(program);
    if (path.empty()) return false;
    std::vector<std::string> argStore;
    argStore.push_back(path);
    for (const auto& a : args) argStore.push_back(text::ToUtf8(a));
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string output = text::ToUtf8(outputFile);
    if (consoleFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, consoleFd, 1);
        posix_spawn_file_actions_adddup2(&actions, consoleFd, 2);
    } else if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    std::string dir = text::ToUtf8(workingDir);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling whatever this process ignores.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t child = 0;
    int rc = path.find('/') == std::string::npos ? posix_spawnp(&child, path.c_str(), &actions, &attr, argv.data(), env)
                                                 : posix_spawn(&child, path.c_str(), &actions, &attr, argv.data(), env);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        g_started.insert(child);
    }
    pid = child;
    return true;
}

}  // namespace

bool Start(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
           const std::wstring& workingDir)
{
    return Spawn(program, args, pid, std::wstring(), workingDir, nullptr);
}

bool StartWithEnvironment(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                          const std::vector<std::wstring>& environment, const std::wstring& workingDir)
{
    return Spawn(program, args, pid, std::wstring(), workingDir, &environment);
}

bool StartWithOutput(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                     const std::wstring& outputFile, const std::wstring& workingDir)
{
    return Spawn(program, args, pid, outputFile, workingDir, nullptr);
}

bool StartWithConsole(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid, int& console,
                      const std::wstring& workingDir)
{
    // Both ends closed on exec: a child started meanwhile by another thread keeps neither, so the pipe
    // ends with this program's writers alone (the child's copies made by dup2 stay open).
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const bool started = Spawn(program, args, pid, std::wstring(), workingDir, nullptr, ends[1]);
    ::close(ends[1]);
    if (!started) {
        ::close(ends[0]);
        return false;
    }
    console = ends[0];
    return true;
}

bool ReadConsole(int console, int timeoutMs, std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    bool ended = false;
    for (;;) {
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0) break;
            waitMs = static_cast<int>(std::min<long long>(left, INT_MAX));
        }
        pollfd p{console, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;  // the deadline is looked at again
        char buffer[4096];
        const ssize_t n = ::read(console, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = n == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(console);
    return ended;
}

void ReapAside(ProcessId pid)
{
    if (IsOurs(pid)) std::thread([pid] { Wait(pid, -1); }).detach();
}

bool StartDetached(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                   const std::wstring& workingDir)
{
    if (!Spawn(program, args, pid, std::wstring(), workingDir, nullptr)) return false;
    ReapAside(pid);
    return true;
}

WaitResult Wait(ProcessId pid, int timeoutMs, int* exitCode)
{
    if (!IsOurs(pid)) return WaitResult::Failed;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // A pidfd lets us sleep until the child ends; where the kernel lacks it we poll.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    WaitResult result = WaitResult::Failed;
    for (;;) {
        // Reaping frees the id for reuse, so it happens under the lock together with forgetting
        // the id: a Terminate that holds the lock can then never signal a reused id.
        int status = 0;
        pid_t r = 0;
        int err = 0;
        {
            std::lock_guard<std::mutex> guard(g_mutex);
            r = waitpid(pid, &status, WNOHANG);
            err = errno;
            if (r == pid || (r < 0 && err != EINTR)) g_started.erase(pid);
        }
        if (r == pid) {
            if (exitCode) *exitCode = DecodeStatus(status);
            result = WaitResult::Exited;
            break;
        }
        if (r < 0 && err != EINTR) break;
        int waitMs = 20;
        if (timeoutMs >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0) {
                result = WaitResult::TimedOut;
                break;
            }
            waitMs = static_cast<int>(std::min<long long>(left, pidfd >= 0 ? left : 20));
        } else if (pidfd >= 0) {
            waitMs = -1;
        }
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            poll(&p, 1, waitMs);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        }
    }
    if (pidfd >= 0) close(pidfd);
    return result;
}

bool Terminate(ProcessId pid)
{
    {
        // Checked and signalled under the lock that reaping takes, so the id is still our child.
        std::lock_guard<std::mutex> guard(g_mutex);
        if (g_started.count(pid) == 0) return false;
        if (kill(pid, SIGKILL) != 0 && errno != ESRCH) return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    Forget(pid);
    return true;
}

bool IsRunning(ProcessId pid)
{
    if (pid <= 0) return false;
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    char state = StateOf(pid);
    return state != '?' && state != 'Z' && state != 'X';
}

std::vector<ProcessId> FindByName(const std::wstring& exeName, NameCase rule)
{
    std::vector<ProcessId> found;
    const std::string name = Folded(text::ToUtf8(exeName), rule);
    if (name.empty()) return found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        long id = std::strtol(e->d_name, &end, 10);
        if (id <= 0 || *end != '\0') continue;
        if (RunsProgram(static_cast<ProcessId>(id), name, rule)) found.push_back(static_cast<ProcessId>(id));
    }
    closedir(proc);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<ProcessId> StartedByThisProcess(const std::vector<ProcessId>& ids)
{
    std::vector<ProcessId> ours;
    std::lock_guard<std::mutex> guard(g_mutex);
    for (ProcessId id : ids)
        if (g_started.count(id)) ours.push_back(id);
    return ours;
}

std::vector<ProcessId> StartedByName(const std::wstring& exeName)
{
    std::vector<ProcessId> ours;
    const std::string name = text::ToUtf8(exeName);
    if (name.empty()) return ours;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        ours.assign(g_started.begin(), g_started.end());
    }
    // Our own children: whether one has ended is asked of the kernel without reaping it (one call
    // instead of reading its /proc "stat"), and only a running one has its program read. The pool asks
    // this before every hand-out of a block.
    ours.erase(std::remove_if(ours.begin(), ours.end(),
                              [&](ProcessId pid) { return !ChildRunning(pid) || ExecutableName(pid) != name; }),
               ours.end());
    return ours;
}

ProcessId CurrentId() { return static_cast<ProcessId>(getpid()); }

namespace {
// Forks of this process so far, counted in the child: a thread's kept id is of the process that asked.
std::atomic<unsigned> g_forks{0};
}  // namespace

int CurrentThreadId()
{
    static const int counted =
        pthread_atfork(nullptr, nullptr, [] { g_forks.fetch_add(1, std::memory_order_relaxed); });
    (void)counted;
    thread_local int id = -1;
    thread_local unsigned asked = 0;
    const unsigned forks = g_forks.load(std::memory_order_relaxed);
    if (id < 0 || asked != forks) {
        id = static_cast<int>(syscall(SYS_gettid));
        asked = forks;
    }
    return id;
}

}  // namespace os::process
