#include "os/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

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

// The variables the loader and the C library read before a program's main: a parked process has taken
// them already, so a line that would change one is started afresh.
std::vector<std::string> LoaderVariables(char* const* env)
{
    std::vector<std::string> found;
    for (char* const* e = env; e && *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LD_", 0) == 0 || entry.rfind("GLIBC_TUNABLES=", 0) == 0 || entry.rfind("MALLOC_", 0) == 0)
            found.push_back(entry);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A line's argument vector (the program's path first) and environment, as exec takes them.
struct ExecLine {
    std::vector<std::string> argStore;
    std::vector<char*> argv;
    std::vector<std::string> envStore;
    std::vector<char*> envp;
    char** env = nullptr;

    bool Build(const std::string& path, const StartLine& line)
    {
        if (line.ownEnvironment && !MergedEnvironment(line.environment, envStore)) return false;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        env = line.ownEnvironment ? envp.data() : environ;
        argStore.push_back(path);
        for (const auto& a : line.args) argStore.push_back(text::ToUtf8(a));
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        return true;
    }
};

// How a start differs from a plain one: `consoleFd` >= 0 is the descriptor the child's standard output
// and error go to (instead of the line's file); `keepFd` >= 0 stays open in the child under its number;
// `child` false leaves the process out of this process's started children.
struct SpawnExtras {
    int consoleFd = -1;
    int keepFd = -1;
    bool child = true;
};

bool Spawn(const std::wstring& program, const StartLine& line, ProcessId& pid, const SpawnExtras& extras,
           std::vector<std::string>* loaderVariables = nullptr)
{
    std::string path = text::ToUtf8(program);
    if (path.empty()) return false;
    ExecLine exec;
    if (!exec.Build(path, line)) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string output = text::ToUtf8(line.outputFile);
    if (extras.consoleFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, extras.consoleFd, 1);
        posix_spawn_file_actions_adddup2(&actions, extras.consoleFd, 2);
    } else if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // A descriptor duplicated onto itself loses its close-on-exec flag in the child only.
    if (extras.keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, extras.keepFd, extras.keepFd);
    std::string dir = text::ToUtf8(line.workingDir);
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
    int rc = path.find('/') == std::string::npos
                 ? posix_spawnp(&child, path.c_str(), &actions, &attr, exec.argv.data(), exec.env)
                 : posix_spawn(&child, path.c_str(), &actions, &attr, exec.argv.data(), exec.env);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    if (extras.child) {
        std::lock_guard<std::mutex> guard(g_mutex);
        g_started.insert(child);
    }
    if (loaderVariables) *loaderVariables = LoaderVariables(exec.env);
    pid = child;
    return true;
}

// A start of `line`, its console pipe made here when it asks for one.
bool SpawnLine(const std::wstring& program, const StartLine& line, ProcessId& pid, int* console)
{
    if (!line.console) return Spawn(program, line, pid, {});
    if (!console) return false;
    // Both ends closed on exec: a child started meanwhile by another thread keeps neither, so the pipe
    // ends with this program's writers alone (the child's copies made by dup2 stay open).
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    SpawnExtras extras;
    extras.consoleFd = ends[1];
    const bool started = Spawn(program, line, pid, extras);
    ::close(ends[1]);
    if (!started) {
        ::close(ends[0]);
        return false;
    }
    *console = ends[0];
    return true;
}

StartLine LineOf(const std::vector<std::wstring>& args, const std::wstring& workingDir)
{
    StartLine line;
    line.args = args;
    line.workingDir = workingDir;
    return line;
}

}  // namespace

bool Start(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
           const std::wstring& workingDir)
{
    return SpawnLine(program, LineOf(args, workingDir), pid, nullptr);
}

bool StartWithEnvironment(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                          const std::vector<std::wstring>& environment, const std::wstring& workingDir)
{
    StartLine line = LineOf(args, workingDir);
    line.environment = environment;
    line.ownEnvironment = true;
    return SpawnLine(program, line, pid, nullptr);
}

bool StartWithOutput(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid,
                     const std::wstring& outputFile, const std::wstring& workingDir)
{
    StartLine line = LineOf(args, workingDir);
    line.outputFile = outputFile;
    return SpawnLine(program, line, pid, nullptr);
}

bool StartWithConsole(const std::wstring& program, const std::vector<std::wstring>& args, ProcessId& pid, int& console,
                      const std::wstring& workingDir)
{
    StartLine line = LineOf(args, workingDir);
    line.console = true;
    return SpawnLine(program, line, pid, &console);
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
    if (!Start(program, args, pid, workingDir)) return false;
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

// ---- starts ahead ----

namespace {

// The variable that tells a parked process the number of its channel (a socket of its own).
constexpr const char* kAheadVariable = "KVX_AHEAD_CHANNEL";
// A line larger than this is not handed over (the channel's buffer holds one message): it starts afresh.
constexpr std::size_t kMaxLineBytes = 128 * 1024;
constexpr std::uint32_t kLineMagic = 0x4b564c31;  // "KVL1"

// The line on the channel: this header, then the arguments (the program's path first) and the environment,
// each ended by a zero byte; with it the descriptors of standard output, standard error and, when
// `hasFolder`, the working folder.
struct LineHeader {
    std::uint32_t magic;
    std::uint32_t argCount;
    std::uint32_t envCount;
    std::uint32_t hasFolder;
};

// The line's message on the channel: the text and room for its descriptors (at most kLineFds).
constexpr std::size_t kLineFds = 3;
struct LineFrame {
    iovec part{};
    alignas(cmsghdr) char control[CMSG_SPACE(kLineFds * sizeof(int))] = {};
    msghdr msg{};

    LineFrame(std::string& text, std::size_t controlBytes)
    {
        part = {text.data(), text.size()};
        msg.msg_iov = &part;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = controlBytes;
    }
    LineFrame(const LineFrame&) = delete;
    LineFrame& operator=(const LineFrame&) = delete;
};

void CloseAll(const std::vector<int>& fds)
{
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
}

// The descriptors the child takes for its outputs and folder, opened here as a start opens them in the
// child (the output file relative to this process's folder, before the change of folder); false as a
// start fails. `console` receives the pipe's reading end. The caller closes `fds`.
bool OpenLineFiles(const StartLine& line, std::vector<int>& fds, int* console)
{
    if (line.console) {
        if (!console) return false;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        *console = ends[0];
        fds = {ends[1], ::fcntl(ends[1], F_DUPFD_CLOEXEC, 3)};
    } else if (!line.outputFile.empty()) {
        const int out = ::open(text::ToUtf8(line.outputFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        fds = {out, out < 0 ? -1 : ::fcntl(out, F_DUPFD_CLOEXEC, 3)};
    } else {
        fds = {::fcntl(1, F_DUPFD_CLOEXEC, 3), ::fcntl(2, F_DUPFD_CLOEXEC, 3)};
    }
    if (fds[0] < 0 || fds[1] < 0) return false;
    if (!line.workingDir.empty()) {
        const std::string dir = text::ToUtf8(line.workingDir);
        if (::access(dir.c_str(), X_OK) != 0) return false;
        fds.push_back(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (fds.back() < 0) return false;
    }
    return true;
}

struct Kept {
    std::mutex mutex;
    std::vector<AheadStart> starts;
};
Kept& g_kept = *new Kept;

}  // namespace

AheadStart::~AheadStart() { Cancel(); }

AheadStart::AheadStart(AheadStart&& other) noexcept
    : m_program(std::move(other.m_program)), m_pid(std::exchange(other.m_pid, 0)),
      m_channel(std::exchange(other.m_channel, -1)), m_loaderEnvironment(std::move(other.m_loaderEnvironment))
{}

AheadStart& AheadStart::operator=(AheadStart&& other) noexcept
{
    if (this != &other) {
        Cancel();
        m_program = std::move(other.m_program);
        m_pid = std::exchange(other.m_pid, 0);
        m_channel = std::exchange(other.m_channel, -1);
        m_loaderEnvironment = std::move(other.m_loaderEnvironment);
    }
    return *this;
}

bool AheadStart::Park(const std::wstring& program)
{
    Cancel();
    m_program = program;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    StartLine line;
    line.ownEnvironment = true;
    line.environment = {text::FromUtf8(std::string(kAheadVariable) + "=" + std::to_string(ends[1]))};
    SpawnExtras extras;
    extras.keepFd = ends[1];
    extras.child = false;
    ProcessId pid = 0;
    const bool started = Spawn(program, line, pid, extras, &m_loaderEnvironment);
    ::close(ends[1]);
    if (!started) {
        ::close(ends[0]);
        return false;
    }
    m_pid = pid;
    m_channel = ends[0];
    return true;
}

bool AheadStart::Go(const StartLine& line, ProcessId& pid, int* console)
{
    if (m_program.empty()) return false;
    if (IsParked()) {
        ExecLine exec;
        std::vector<int> fds;
        int reading = -1;
        bool handed = false;
        if (exec.Build(text::ToUtf8(m_program), line) && LoaderVariables(exec.env) == m_loaderEnvironment &&
            OpenLineFiles(line, fds, &reading)) {
            std::string message(sizeof(LineHeader), '\0');
            LineHeader header{kLineMagic, static_cast<std::uint32_t>(exec.argStore.size()), 0,
                              line.workingDir.empty() ? 0u : 1u};
            for (const std::string& a : exec.argStore) message.append(a.c_str(), a.size() + 1);
            for (char** e = exec.env; e && *e; ++e, ++header.envCount) message.append(*e, std::strlen(*e) + 1);
            std::memcpy(message.data(), &header, sizeof header);
            if (message.size() <= kMaxLineBytes) {
                LineFrame frame(message, CMSG_SPACE(fds.size() * sizeof(int)));
                msghdr& msg = frame.msg;
                cmsghdr* rights = CMSG_FIRSTHDR(&msg);
                rights->cmsg_level = SOL_SOCKET;
                rights->cmsg_type = SCM_RIGHTS;
                rights->cmsg_len = CMSG_LEN(fds.size() * sizeof(int));
                std::memcpy(CMSG_DATA(rights), fds.data(), fds.size() * sizeof(int));
                ssize_t sent = -1;
                do {
                    sent = ::sendmsg(m_channel, &msg, MSG_NOSIGNAL);
                } while (sent < 0 && errno == EINTR);
                handed = sent == static_cast<ssize_t>(message.size());
            }
        }
        CloseAll(fds);
        if (handed) {
            ::close(m_channel);
            m_channel = -1;
            {
                std::lock_guard<std::mutex> guard(g_mutex);
                g_started.insert(m_pid);
            }
            pid = std::exchange(m_pid, 0);
            if (line.console) *console = reading;
            return true;
        }
        if (reading >= 0) ::close(reading);
        Cancel();
    }
    return SpawnLine(m_program, line, pid, console);
}

long long AheadStart::ParkedCpuMicroseconds() const
{
    clockid_t clock{};
    timespec used{};
    if (!IsParked() || m_pid <= 0 || ::clock_getcpuclockid(m_pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return -1;
    return static_cast<long long>(used.tv_sec) * 1000000LL + used.tv_nsec / 1000;
}

void AheadStart::Cancel()
{
    if (m_channel >= 0) {
        ::close(m_channel);
        m_channel = -1;
    }
    if (m_pid > 0) {
        // Its channel closed, the parked process ends as soon as it has loaded.
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
        m_pid = 0;
    }
}

bool KeepAhead(const std::wstring& program)
{
    AheadStart start;
    if (!start.Park(program)) return false;
    std::lock_guard<std::mutex> guard(g_kept.mutex);
    for (AheadStart& kept : g_kept.starts)
        if (kept.Program() == program) {
            kept = std::move(start);
            return true;
        }
    g_kept.starts.push_back(std::move(start));
    return true;
}

bool IsKeptAhead(const std::wstring& program)
{
    std::lock_guard<std::mutex> guard(g_kept.mutex);
    for (const AheadStart& kept : g_kept.starts)
        if (kept.Program() == program) return kept.IsParked();
    return false;
}

AheadStart TakeAhead(const std::wstring& program)
{
    std::lock_guard<std::mutex> guard(g_kept.mutex);
    for (auto it = g_kept.starts.begin(); it != g_kept.starts.end(); ++it)
        if (it->Program() == program) {
            AheadStart taken = std::move(*it);
            g_kept.starts.erase(it);
            return taken;
        }
    return AheadStart(program);
}

void CancelKeptAhead()
{
    std::vector<AheadStart> ending;
    {
        std::lock_guard<std::mutex> guard(g_kept.mutex);
        ending.swap(g_kept.starts);
    }
}

bool StartedAhead() { return std::getenv(kAheadVariable) != nullptr; }

void TakeAheadLine(int& argc, char**& argv)
{
    const char* value = std::getenv(kAheadVariable);
    if (!value) return;
    char* end = nullptr;
    const long channel = std::strtol(value, &end, 10);
    ::unsetenv(kAheadVariable);
    if (end == value || *end != '\0' || channel < 0 || channel > INT_MAX) return;
    const int fd = static_cast<int>(channel);
    // The line's size first, then the line with its descriptors.
    ssize_t size = -1;
    do {
        size = ::recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    } while (size < 0 && errno == EINTR);
    if (size <= 0) ::_exit(0);  // the line never came
    std::string message(static_cast<std::size_t>(size), '\0');
    LineFrame frame(message, CMSG_SPACE(kLineFds * sizeof(int)));
    msghdr& msg = frame.msg;
    ssize_t got = -1;
    do {
        got = ::recvmsg(fd, &msg, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0) ::_exit(0);
    std::vector<int> fds;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            fds.resize(count);
            std::memcpy(fds.data(), CMSG_DATA(c), count * sizeof(int));
        }
    LineHeader header{};
    if (static_cast<std::size_t>(got) < sizeof header || (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) ::_exit(127);
    std::memcpy(&header, message.data(), sizeof header);
    if (header.magic != kLineMagic || header.argCount == 0 || fds.size() != 2u + (header.hasFolder ? 1u : 0u))
        ::_exit(127);
    // Taken apart in place: every text ends with its zero byte, and the message stays for the process's life.
    std::vector<char*> texts;
    char* const first = new char[message.size()];
    std::memcpy(first, message.data(), message.size());
    for (std::size_t at = sizeof header; at < static_cast<std::size_t>(got);) {
        const std::size_t next = message.find('\0', at);
        if (next == std::string::npos) ::_exit(127);
        texts.push_back(first + at);
        at = next + 1;
    }
    if (texts.size() != std::size_t(header.argCount) + header.envCount) ::_exit(127);
    if (::dup2(fds[0], 1) < 0 || ::dup2(fds[1], 2) < 0) ::_exit(127);
    if (header.hasFolder && ::fchdir(fds[2]) != 0) ::_exit(127);
    CloseAll(fds);
    char** const args = new char*[header.argCount + 1];
    std::copy(texts.begin(), texts.begin() + header.argCount, args);
    args[header.argCount] = nullptr;
    char** const env = new char*[header.envCount + 1];
    std::copy(texts.begin() + header.argCount, texts.end(), env);
    env[header.envCount] = nullptr;
    environ = env;
    argc = static_cast<int>(header.argCount);
    argv = args;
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
