#include "TestKit/ProgramRun.h"

#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "uikit/LayoutCheck.h"

namespace TestKit {
namespace {

// The thread's inotify instance, kept for the thread's life: the kernel ends an instance only after its
// grace period, and a close at the end of each wait cost a waiter 10 to 25 ms on a busy machine between
// seeing the text and acting on it (a chain's exit command, inside ChainBench's wall).
int ThreadWatcher()
{
    struct Watcher {
        int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ~Watcher()
        {
            if (fd >= 0) ::close(fd);
        }
    };
    thread_local Watcher watcher;
    return watcher.fd;
}

std::vector<char*> CArray(std::vector<std::string>& strings)
{
    std::vector<char*> array;
    for (auto& s : strings) array.push_back(s.data());
    array.push_back(nullptr);
    return array;
}

// The real folder of a path, with a trailing '/'; empty when it does not resolve.
std::string RealFolder(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::string() : real.string() + "/";
}

bool Names(const std::vector<std::string>& env, const std::string& name)
{
    return std::any_of(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
}

// `env` and what keeps the program to this test: the test's runtime and temporary folders
// (XDG_RUNTIME_DIR, TMPDIR), so its named blocks, sockets and scratch files land where the test's
// are and go with them; the screen test's file of layout faults (KVX_LAYOUT_FAULTS), so the windows
// the program shows are checked as the test's own are and fail it; the test's settings folder (KVX_CONFIG_DIR) unless `env` gives the program a
// home or a settings root to find its own in, since without either it took the user's real one
// (~/.config/kvx) and left its scratch folders there; for a program of the build (its program folder
// or its launcher folder, whatever path names it), the test's log and data folders, since such a program
// would log beside the build's programs and keep its files in the installation's data folder, while one
// of a test's own tree logs into that tree and keeps its data there. A name `env` sets itself is left as
// it says.
std::vector<std::string> WithTestFolders(const std::string& program, std::vector<std::string> env)
{
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", uikit::kLayoutFaultsVariable}) {
        const char* value = std::getenv(name);
        if (value && *value && !Names(env, name)) env.push_back(std::string(name) + "=" + value);
    }
    const char* settings = std::getenv("KVX_CONFIG_DIR");
    if (settings && *settings && !Names(env, "KVX_CONFIG_DIR") && !Names(env, "XDG_CONFIG_HOME") && !Names(env, "HOME"))
        env.push_back(std::string("KVX_CONFIG_DIR=") + settings);
    static const std::string bin = RealFolder(KVX_BIN_DIR);
    static const std::string shell = RealFolder(std::string(KVX_BIN_DIR) + "/../../shell");
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(program, error);
    if (error) return env;
    const std::string folder = real.parent_path().string() + "/";
    if (folder != bin && folder != shell) return env;
    for (const char* name : {"KVX_LOG_DIR", "KVX_DATA_DIR"}) {
        const char* value = std::getenv(name);
        if (value && *value && !Names(env, name)) env.push_back(std::string(name) + "=" + value);
    }
    return env;
}

int MsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env)
{
    ProgramRun run;
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<std::string> envStore = WithTestFolders(program, env);
    std::vector<char*> argv = CArray(argStore);
    std::vector<char*> envp = CArray(envStore);

    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) run.output.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    if (rc != 0) return run;
    run.started = true;

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    run.values = ParseNameValues(run.output);
    return run;
}

std::unique_ptr<StartedProgram> StartProgram(const std::string& program, const std::vector<std::string>& args,
                                             const std::vector<std::string>& env, const std::string& outputFile,
                                             const std::string& inputFile)
{
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<std::string> envStore = WithTestFolders(program, env);
    std::vector<char*> argv = CArray(argStore);
    std::vector<char*> envp = CArray(envStore);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!inputFile.empty()) posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDWR, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return nullptr;
    return std::make_unique<StartedProgram>(pid, outputFile);
}

StartedProgram::~StartedProgram() { Kill(); }

bool StartedProgram::Reap(bool block)
{
    if (ended_ || pid_ <= 0) return ended_;
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {}
    if (got != pid_) return false;
    ended_ = true;
    if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) exitCode_ = 128 + WTERMSIG(status);
    return true;
}

bool StartedProgram::WaitForEnd(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (Reap(false) || pid_ <= 0) return ended_;
    // Readable once the child has ended.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    while (!Reap(false)) {
        const int left = MsLeft(deadline);
        if (left == 0) break;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, left);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
        }
    }
    if (pidfd >= 0) ::close(pidfd);
    return ended_;
}

bool StartedProgram::WaitForOutput(const std::string& text, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int watcher = ThreadWatcher();
    const int watch = watcher >= 0 ? ::inotify_add_watch(watcher, outputFile_.c_str(), IN_MODIFY) : -1;
    const bool watching = watch >= 0;
    const int pidfd = pid_ > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)) : -1;
    // The output is read on from where the last read ended; a match may begin in the bytes before.
    int file = -1;
    std::string seen;
    bool found = false;
    for (;;) {
        if (file < 0) file = ::open(outputFile_.c_str(), O_RDONLY | O_CLOEXEC);
        const std::size_t from = seen.size() > text.size() ? seen.size() - text.size() : 0;
        char buf[4096];
        ssize_t n;
        while (file >= 0 && (n = ::read(file, buf, sizeof buf)) > 0) seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find(text, from) != std::string::npos) {
            found = true;
            break;
        }
        // What an ended program wrote is all read above the next time round.
        if (ended_) break;
        if (Reap(false)) continue;
        const int left = MsLeft(deadline);
        if (left == 0) break;
        // Events an earlier wait of the thread left only bring the next read sooner.
        pollfd p[2] = {{watching ? watcher : -1, POLLIN, 0}, {pidfd, POLLIN, 0}};
        // Without a watch the file is read again every 20 ms.
        ::poll(p, 2, watching ? left : std::min(left, 20));
        if (watching) {
            char events[4096];
            while (::read(watcher, events, sizeof events) > 0) {}
        }
    }
    if (file >= 0) ::close(file);
    if (pidfd >= 0) ::close(pidfd);
    if (watching) ::inotify_rm_watch(watcher, watch);
    return found;
}

void StartedProgram::Kill()
{
    if (ended_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Reap(true);
}

std::string StartedProgram::Output() const
{
    std::ifstream in(outputFile_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

NameValues ParseNameValues(const std::string& text)
{
    NameValues result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) result[line.substr(0, eq)] = line.substr(eq + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

ProgramRun RunProgramWithMessages(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env)
{
    std::vector<std::string> all{"-c", "\"$0\" \"$@\" 2>&1", program};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram("/bin/sh", all, WithTestFolders(program, env));
}

}  // namespace TestKit
