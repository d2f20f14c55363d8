#include "ServerTestKit/TestStore.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "OwnPort.h"
#include "SeedCache.h"
#include "ServerTestKit/ServerProcess.h"

extern char** environ;

namespace ServerTestKit {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "kvx-pgtest";  // the system user PostgreSQL runs as under root
constexpr const char* kSuperuser = "kvx";    // the database's superuser (trusted on this server only)
constexpr const char* kDemoDatabase = "kvx_demo";
constexpr int kReadyMs = 30000;

// Starts a program (no shell) with its standard input from `input` (-1: /dev/null) and its output appended to
// `output`, in a process group of its own when `ownGroup` (so that a test ending the processes of its group ends
// not it); its process id, 0 when it could not start.
pid_t Spawn(const std::vector<std::string>& argv, int input, const std::string& output, bool ownGroup = false)
{
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc == 0 ? pid : 0;
}

// Runs a program and waits for it; its exit status, -1 when it could not start.
int Run(const std::vector<std::string>& argv, const std::string& output = "/dev/null")
{
    const pid_t pid = Spawn(argv, -1, output);
    if (pid <= 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the server's log, from `offset` on, tells that it could not have its port.
bool PortTakenInLog(const std::string& file, std::streamoff offset)
{
    std::ifstream in(file);
    in.seekg(offset);
    for (std::string line; std::getline(in, line);)
        if (line.find("could not bind") != std::string::npos || line.find("could not listen") != std::string::npos ||
            line.find("could not create any TCP/IP sockets") != std::string::npos)
            return true;
    return false;
}

std::string LastLines(const std::string& file)
{
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

}  // namespace

bool TestOnPostgresql()
{
    const char* store = getenv("KVX_TEST_STORE");
    return store && std::strcmp(store, "postgresql") == 0;
}

std::string NewTestStore(const std::string& sqlitePath, std::string* error)
{
    if (!TestOnPostgresql()) return sqlitePath;
    PostgresqlTestServer& server = PostgresqlTestServer::Get();
    if (!server.Ok()) {
        if (error) *error = server.Error();
        return std::string();
    }
    const std::string name = server.NewDatabase(std::string(), error);
    return name.empty() ? std::string() : server.Address(name);
}

PostgresqlTestServer& PostgresqlTestServer::Get()
{
    static PostgresqlTestServer server;
    return server;
}

PostgresqlTestServer::PostgresqlTestServer() : claim_(std::make_unique<OwnPort>())
{
    const char* bin = getenv("KVX_TEST_POSTGRESQL_BIN");
    bin_ = bin && *bin ? bin : "/usr/lib/postgresql/15/bin";
    std::error_code ec;
    if (!fs::exists(bin_ + "/postgres", ec) || !fs::exists(bin_ + "/initdb", ec)) {
        error_ = "PostgreSQL 15 is not installed (" + bin_ + "/postgres; Debian's postgresql-15)";
        return;
    }
    // PostgreSQL refuses to run as root: then it runs as a system user of its own, made at the first need (a
    // second program making it at the same time finds it made).
    dropPrivileges_ = ::geteuid() == 0;
    if (dropPrivileges_) {
        if (!getpwnam(kUser))
            Run({"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                 "/usr/sbin/nologin", kUser});
        const passwd* user = getpwnam(kUser);
        if (!user) {
            error_ = std::string("cannot make the user ") + kUser + " that PostgreSQL runs as";
            return;
        }
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
    }
    // Under root the test's own temporary folder (0700, root's) is closed to that user: the folder is made in /tmp.
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(dropPrivileges_ || !tmp || !*tmp ? "/tmp" : tmp) + "/kvx-pgtest-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder for PostgreSQL";
        return;
    }
    folder_ = pattern;
    if (dropPrivileges_ && ::chown(folder_.c_str(), uid_, gid_) != 0) {
        error_ = "cannot give " + folder_ + " to " + kUser;
        return;
    }
    // The guard: a shell reading a pipe whose other end only this process holds. When the program ends, however
    // it ends, the shell reads the end of the pipe, stops the server the folder's postmaster.pid names (fast
    // shutdown) and removes the folder.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    const std::string script =
        "while read -r _; do :; done; "
        "pid=$(head -n 1 \"$1/data/postmaster.pid\" 2>/dev/null); "
        "if [ -n \"$pid\" ] && kill -INT \"$pid\" 2>/dev/null; then "
        "for i in $(seq 1 200); do kill -0 \"$pid\" 2>/dev/null || break; sleep 0.05; done; kill -KILL \"$pid\" "
        "2>/dev/null; fi; "
        "rm -rf \"$1\"";
    const pid_t guard = Spawn({"/bin/sh", "-c", script, "kvx-pgtest-guard", folder_}, fds[0], "/dev/null", true);
    ::close(fds[0]);
    if (guard <= 0) {
        ::close(fds[1]);
        error_ = "cannot start the guard of the PostgreSQL server";
        return;
    }
    guard_ = fds[1];
    guardPid_ = guard;

    const std::string data = folder_ + "/data";
    const std::string saved = SavedPostgresqlData();
    if (!saved.empty() && fs::exists(saved + "/PG_VERSION", ec) && Run({"cp", "-a", saved, data}) == 0) {
        demo_ = kDemoDatabase;
    } else {
        fs::remove_all(data, ec);
        std::vector<std::string> initdb = {bin_ + "/initdb",   "-D",        data, "-U",   kSuperuser,
                                           "--auth=trust",     "--no-sync", "-E", "UTF8", "--locale=C",
                                           "--no-instructions"};
        if (dropPrivileges_)
            initdb.insert(initdb.begin(), {"setpriv", "--reuid=" + std::to_string(uid_),
                                           "--regid=" + std::to_string(gid_), "--clear-groups"});
        if (Run(initdb, folder_ + "/initdb.log") != 0) {
            error_ = "initdb failed: " + LastLines(folder_ + "/initdb.log");
            return;
        }
    }
    if (!Start(data)) return;
}

PostgresqlTestServer::~PostgresqlTestServer()
{
    Stop();
    ReleasePort();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
    if (guard_ >= 0) ::close(guard_);
    if (guardPid_ > 0) {
        int status = 0;
        waitpid(guardPid_, &status, 0);
    }
}

void PostgresqlTestServer::ReleasePort()
{
    claim_->Release();
    port_ = 0;
}

bool PostgresqlTestServer::Start(const std::string& data)
{
    // A restart (port_ set) keeps its port, which the addresses handed out name; a first start takes a port of its
    // own and tries another when that one was taken meanwhile by a program that did not claim it.
    const bool restart = port_ > 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A test may name the first port to try.
        const char* first = getenv("KVX_TEST_POSTGRESQL_PORT");
        const int port = restart ? port_ : claim_->Claim("127.0.0.1", first ? std::atoi(first) : 0);
        if (port <= 0) {
            error_ = "no port is free for PostgreSQL";
            break;
        }
        std::vector<std::string> argv = {
            bin_ + "/postgres", "-D", data, "-p", std::to_string(port), "-k", folder_, "-c",
            "listen_addresses=127.0.0.1" + (alsoListen_.empty() ? "" : "," + alsoListen_),
            // A test's database need not outlive a crash of the machine.
            "-c", "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off", "-c",
            "max_connections=300", "-c", "shared_buffers=32MB"};
        if (dropPrivileges_)
            argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                       "--clear-groups"});
        const std::string log = folder_ + "/postgres.log";
        std::error_code ec;
        const auto logged = static_cast<std::streamoff>(fs::exists(log, ec) ? fs::file_size(log, ec) : 0);
        const pid_t pid = Spawn(argv, -1, log);
        if (pid <= 0) {
            error_ = "cannot start " + bin_ + "/postgres";
            break;
        }
        postgresPid_ = pid;
        port_ = port;
        std::string reached;
        if (WaitReady() && ReachedOverTcp(data, &reached)) {
            error_.clear();
            return true;
        }
        Stop();
        error_ = reached.empty() ? "PostgreSQL did not start: " + LastLines(log) : reached;
        const bool taken = PortTakenInLog(log, logged) || !reached.empty();
        if (restart || !taken) break;
        ReleasePort();  // its port was taken meanwhile: another one
    }
    ReleasePort();  // not running: Ok() is false, and no address names a port another program may have
    return false;
}

bool PostgresqlTestServer::ReachedOverTcp(const std::string& data, std::string* failure)
{
    // The address clients are given reaches this server, not another program's that has the port on 127.0.0.1.
    PGconn* c = PQconnectdb(Address("postgres").c_str());
    PGresult* r = PQstatus(c) == CONNECTION_OK ? PQexec(c, "SHOW data_directory") : nullptr;
    const bool own = r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && data == PQgetvalue(r, 0, 0);
    if (!own)
        *failure = "127.0.0.1:" + std::to_string(port_) + " is not this PostgreSQL server: " +
                   (r ? std::string("another data folder") : std::string(PQerrorMessage(c)));
    PQclear(r);
    PQfinish(c);
    return own;
}

bool PostgresqlTestServer::WaitReady()
{
    // Asked through the socket in the server's own folder: a server of another test that won the port answers on
    // 127.0.0.1 too, while this one gives up on its bind and exits before it opens that socket.
    const std::string info = "host=" + folder_ + " port=" + std::to_string(port_) +
                             " dbname=postgres user=" + kSuperuser + " connect_timeout=2";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (PQping(info.c_str()) == PQPING_OK) return true;
        int status = 0;
        if (waitpid(postgresPid_, &status, WNOHANG) == postgresPid_) {
            postgresPid_ = 0;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool PostgresqlTestServer::Stop()
{
    if (postgresPid_ <= 0) return true;
    ::kill(postgresPid_, SIGINT);  // fast shutdown: clients are disconnected, their transactions rolled back
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(postgresPid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(postgresPid_, SIGKILL);
            waitpid(postgresPid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    postgresPid_ = 0;
    return true;
}

bool PostgresqlTestServer::Restart()
{
    if (!Ok()) return false;
    Stop();
    return Start(folder_ + "/data");
}

bool PostgresqlTestServer::ListenAlsoOn(const std::string& address, const std::string& network)
{
    if (!Ok()) return false;
    std::ofstream(folder_ + "/data/pg_hba.conf", std::ios::app)
        << "host all " << kSuperuser << ' ' << network << " trust\n";
    alsoListen_ = address;
    return Restart();
}

std::string PostgresqlTestServer::Address(const std::string& database, const std::string& host) const
{
    return std::string("postgresql://") + kSuperuser + "@" + host + ":" + std::to_string(port_) + "/" + database;
}

bool PostgresqlTestServer::Exec(const std::string& database, const std::string& sql, std::string* error)
{
    PGconn* c = PQconnectdb(Address(database).c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
    }
    if (!ok && error) *error = PQerrorMessage(c);
    PQfinish(c);
    return ok;
}

std::string PostgresqlTestServer::NewDatabase(const std::string& from, std::string* error)
{
    if (!Ok()) {
        if (error) *error = error_;
        return std::string();
    }
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    // The copy of a database is made of its files, without the log of each page: fsync is off here.
    const std::string sql =
        "CREATE DATABASE " + name + (from.empty() ? "" : " TEMPLATE " + from) + " STRATEGY FILE_COPY";
    return Exec("postgres", sql, error) ? name : std::string();
}

std::string PostgresqlTestServer::DemoDatabase(std::string* error)
{
    if (!demo_.empty() || !Ok()) {
        if (demo_.empty() && error) *error = error_;
        return demo_;
    }
    // Seeded once by a server of its own, then the data folder is saved for the next programs of this build.
    if (!Exec("postgres", std::string("CREATE DATABASE ") + kDemoDatabase, error)) return std::string();
    {
        ServerProcessOptions seeding;
        seeding.reuseSeed = false;
        seeding.database = Address(kDemoDatabase);
        ServerProcess seeder(seeding);
        if (!seeder.Ok()) {
            if (error) *error = "seeding the PostgreSQL demo database failed: " + seeder.Error();
            return std::string();
        }
    }
    demo_ = kDemoDatabase;
    const std::string saving = SavedPostgresqlDataBeingMade();
    if (!saving.empty()) {
        Stop();
        const bool copied = Run({"cp", "-a", folder_ + "/data", saving}) == 0;
        if (!Start(folder_ + "/data")) {
            if (error) *error = error_;
            return std::string();
        }
        KeepSavedPostgresqlData(saving, copied);
    }
    return demo_;
}

}  // namespace ServerTestKit
