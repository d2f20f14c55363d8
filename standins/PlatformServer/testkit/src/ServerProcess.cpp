#include "ServerTestKit/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "os/Module.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace ServerTestKit {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReadyPrefix = "PlatformServer listening on ";
constexpr const char* kPeerExchangePart = ", peer exchange on udp ";

std::string ProgramPath()
{
    return os::text::ToUtf8(os::GetProgramFolder()) + "PlatformServer";
}

std::string NewTempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/PlatformServer-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
}

}  // namespace

ServerProcess::ServerProcess(ServerProcessOptions options)
{
    std::error_code ec;
    if (!options.workDir.empty()) {
        workDir_ = options.workDir;
        fs::create_directories(workDir_, ec);
    } else {
        workDir_ = NewTempDir();
        if (workDir_.empty()) {
            error_ = "cannot create a temporary folder";
            return;
        }
        ownsWorkDir_ = true;
    }
    storeDir_ = options.storeDir.empty() ? workDir_ + "/store" : options.storeDir;
    dbPath_ = workDir_ + "/PlatformServer.db";
    fs::create_directories(storeDir_, ec);

    // The server writes its ready line into this pipe; only the write end is inherited.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    fcntl(fds[1], F_SETFD, 0);
    // The server stops when this pipe's write end closes, so a test that crashes leaves no server.
    int watch[2];
    if (pipe2(watch, O_CLOEXEC) != 0) {
        close(fds[0]);
        close(fds[1]);
        error_ = "pipe failed";
        return;
    }
    fcntl(watch[0], F_SETFD, 0);
    watchFd_ = watch[1];

    std::vector<std::wstring> args = {L"--listen", L"127.0.0.1", L"--port", L"0",
                                      L"--db", os::text::FromUtf8(dbPath_),
                                      L"--store", os::text::FromUtf8(storeDir_),
                                      L"--ready-fd", std::to_wstring(fds[1]),
                                      L"--watch-fd", std::to_wstring(watch[0])};
    if (options.seedDemo) {
        args.push_back(L"--seed");
        args.push_back(L"demo");
    }
    if (options.testSwitches) args.push_back(L"--test-switches");
    if (options.peerExchange) {
        args.push_back(L"--p2p-port");
        args.push_back(L"0");
    }
    for (const auto& a : options.extraArgs) args.push_back(os::text::FromUtf8(a));

    std::string program = ProgramPath();
    os::process::ProcessId pid = 0;
    bool started = os::process::Start(os::text::FromUtf8(program), args, pid, os::text::FromUtf8(workDir_));
    close(fds[1]);
    close(watch[0]);
    if (!started) {
        close(fds[0]);
        error_ = "cannot start " + program;
        return;
    }
    pid_ = pid;

    std::string line;
    auto deadline = std::chrono::steady_clock::now() + options.readyTimeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            error_ = "PlatformServer gave no ready line in time";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(std::min<long long>(left, 200)));
        if (r > 0) {
            char buf[256];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0) {
                line.append(buf, static_cast<std::size_t>(n));
                if (line.find('\n') != std::string::npos) break;
                continue;
            }
            if (n == 0) {
                error_ = "PlatformServer ended before it was ready";
                break;
            }
        }
        if (!os::process::IsRunning(pid_)) {
            error_ = "PlatformServer ended before it was ready";
            break;
        }
    }
    close(fds[0]);
    if (!error_.empty()) {
        Kill();
        return;
    }

    line = line.substr(0, line.find('\n'));
    auto p2p = line.find(kPeerExchangePart);
    if (p2p != std::string::npos) {
        peerExchange_ = line.substr(p2p + std::string(kPeerExchangePart).size());
        line.erase(p2p);
        auto p2pColon = peerExchange_.rfind(':');
        peerExchangePort_ = p2pColon == std::string::npos ? 0 : std::atoi(peerExchange_.c_str() + p2pColon + 1);
    }
    if (options.peerExchange && peerExchangePort_ <= 0) {
        error_ = "PlatformServer named no peer exchange: " + line;
        Kill();
        return;
    }
    auto at = line.find(kReadyPrefix);
    auto colon = line.rfind(':');
    if (at != 0 || colon == std::string::npos || colon < std::string(kReadyPrefix).size()) {
        error_ = "unexpected ready line: " + line;
        Kill();
        return;
    }
    host_ = line.substr(std::string(kReadyPrefix).size(), colon - std::string(kReadyPrefix).size());
    port_ = std::atoi(line.c_str() + colon + 1);
    if (port_ <= 0) {
        error_ = "unexpected ready line: " + line;
        Kill();
    }
}

ServerProcess::~ServerProcess()
{
    Kill();
    if (ownsWorkDir_) {
        std::error_code ec;
        fs::remove_all(workDir_, ec);
    }
}

void ServerProcess::Kill()
{
    if (watchFd_ >= 0) close(watchFd_);
    watchFd_ = -1;
    if (pid_ > 0) os::process::Terminate(pid_);
    pid_ = 0;
    port_ = 0;
    peerExchangePort_ = 0;
}

double ServerProcess::CpuSeconds() const
{
    if (pid_ <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the program's name may hold spaces
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // the fields before utime (14) and stime (15)
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string ServerProcess::BaseUrl() const { return "http://" + host_ + ":" + std::to_string(port_); }

std::string ServerProcess::FileUrl(const std::string& storePath, const std::string& prefix) const
{
    std::string p = prefix;
    while (!p.empty() && p.back() == '/') p.pop_back();
    std::string rel = storePath;
    while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    return BaseUrl() + p + "/" + rel;
}

}  // namespace ServerTestKit
