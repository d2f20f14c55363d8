#include "ServerTestKit/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "SeedCache.h"
#include "ServerTestKit/TestStore.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace ServerTestKit {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReadyPrefix = "PlatformServer listening on ";
constexpr const char* kPeerExchangePart = ", peer exchange on udp ";

std::string NewTempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/PlatformServer-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
}

// Copies the committed state of a database, page for page, into a new file or over a database in use.
bool BackUp(const std::string& from, const std::string& to)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool ok = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_busy_timeout(source, 10000) == SQLITE_OK &&
              sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              sqlite3_busy_timeout(target, 10000) == SQLITE_OK;  // a running server may be writing it
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        // A lock another program holds on the source (its readers, in WAL mode) calls no busy handler:
        // the step is taken again after a while, as SQLite asks (bounded, 20 s).
        int step = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        for (int waited = 0; (step == SQLITE_BUSY || step == SQLITE_LOCKED) && waited < 2000; ++waited) {
            sqlite3_sleep(10);
            step = sqlite3_backup_step(backup, -1);
        }
        ok = step == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    ok = sqlite3_close(target) == SQLITE_OK && ok;
    sqlite3_close(source);
    return ok;
}

// A new empty file of the pattern's name, its "XXXXXX" replaced (the suffix after it kept); empty when
// none could be made.
fs::path UniqueFile(const fs::path& pattern)
{
    std::string name = pattern.string();
    const std::size_t at = name.rfind("XXXXXX");
    if (at == std::string::npos) return fs::path();
    const int fd = ::mkstemps(name.data(), static_cast<int>(name.size() - at - 6));
    if (fd < 0) return fs::path();
    ::close(fd);
    return fs::path(name);
}

// The demo database of this build of the server: seeded once by a server of its own and kept beside the
// program folder under its SeedKey, so that each test copies it instead of seeding again. Parallel test
// programs may each seed one: each writes its own file and renames it into place, so a reader sees a
// whole one or none; the side file's name is made unique by the file system, not by the process id
// (test programs that run in process namespaces of their own share ids, and two of them writing one
// side file failed every copy of both). The databases older than the program (of earlier builds) are
// removed, with the files their readers left beside them. Empty when none can be made.
std::string SeededDemoDatabase(const ServerProcessOptions& options)
{
    const std::string key = SeedKey();
    if (key.empty()) return std::string();
    const fs::path folder = SeedFolder();
    const fs::path file = folder / ("demo-" + key + ".db");
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file.string();
    fs::create_directories(folder, ec);
    ServerProcessOptions seeding;
    seeding.reuseSeed = false;
    seeding.readyTimeout = options.readyTimeout;
    ServerProcess seeder(seeding);
    if (!seeder.Ok()) return std::string();
    const fs::path making = UniqueFile(folder / ("demo-" + key + ".XXXXXX.making"));
    if (making.empty() || !BackUp(seeder.DbPath(), making.string())) {
        fs::remove(making, ec);
        return std::string();
    }
    fs::rename(making, file, ec);
    if (ec) {
        fs::remove(making, ec);
        return std::string();
    }
    // Earlier builds' databases, and what a program that ended while making one left (after a while).
    const auto now = fs::file_time_type::clock::now();
    const auto built = fs::last_write_time(ProgramPath(), ec);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path other = it->path();
        std::error_code ignored;
        const auto written = fs::last_write_time(other, ignored);
        if (ignored) continue;
        const std::string ending = other.extension().string();
        const bool besideGone = (ending == ".db-shm" || ending == ".db-wal") &&
                                !fs::exists(folder / (other.stem().string() + ".db"), ignored);
        if ((ending == ".making" && now - written > std::chrono::minutes(10)) || (ending == ".db" && written < built) ||
            besideGone)
            fs::remove(other, ignored);
    }
    return file.string();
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
    bool seeded = false;
    if (!options.database.empty()) {
        dbPath_ = options.database;
    } else if (TestOnPostgresql()) {
        // The database's name is kept in the work folder, so that a second server on it restarts over it.
        PostgresqlTestServer& postgresql = PostgresqlTestServer::Get();
        const std::string kept = workDir_ + "/PlatformServer.postgresql";
        std::ifstream in(kept);
        if (!postgresql.Ok()) {
            error_ = postgresql.Error();
            return;
        }
        if (!std::getline(in, database_)) {
            if (options.seedDemo && options.reuseSeed) seedDatabase_ = postgresql.DemoDatabase(&error_);
            database_ = postgresql.NewDatabase(seedDatabase_, &error_);
            if (database_.empty()) return;
            seeded = !seedDatabase_.empty();
            std::ofstream(kept) << database_ << '\n';
        }
        dbPath_ = postgresql.Address(database_);
    } else if (options.seedDemo && options.reuseSeed && !fs::exists(dbPath_, ec)) {
        const std::string demo = SeededDemoDatabase(options);
        seeded = !demo.empty() && fs::copy_file(demo, dbPath_, ec);
        if (!seeded) fs::remove(dbPath_, ec);
        if (seeded) seedPath_ = demo;
    }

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

    std::vector<std::wstring> args = {L"--listen",   L"127.0.0.1",
                                      L"--port",     L"0",
                                      L"--db",       os::text::FromUtf8(dbPath_),
                                      L"--store",    os::text::FromUtf8(storeDir_),
                                      L"--ready-fd", std::to_wstring(fds[1]),
                                      L"--watch-fd", std::to_wstring(watch[0])};
    if (options.seedDemo && !seeded) {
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
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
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

double ServerProcess::CpuSeconds() const { return ProcessCpuSeconds(pid_); }

double ProcessCpuSeconds(int pid)
{
    if (pid <= 0) return 0;
    // The process's CPU clock counts nanoseconds; the times of /proc count the clock's ticks (10 ms), which a
    // run of a few hundred calls is not long beside.
    clockid_t clock{};
    timespec t{};
    if (::clock_getcpuclockid(static_cast<pid_t>(pid), &clock) == 0 && ::clock_gettime(clock, &t) == 0)
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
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

bool ServerProcess::RestoreDemoData()
{
    if (!Ok()) return false;
    if (seedDatabase_.empty()) return !seedPath_.empty() && BackUp(seedPath_, dbPath_);
    // The server's connections to it end; it makes new ones at its next statement.
    PostgresqlTestServer& postgresql = PostgresqlTestServer::Get();
    return postgresql.Exec("postgres", "DROP DATABASE " + database_ + " WITH (FORCE)") &&
           postgresql.Exec("postgres",
                           "CREATE DATABASE " + database_ + " TEMPLATE " + seedDatabase_ + " STRATEGY FILE_COPY");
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
