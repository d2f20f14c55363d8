#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace ServerTestKit {

struct ServerProcessOptions {
    bool seedDemo = true;  // --seed demo
    // With seedDemo and no database yet: the database is a copy of one the kit seeded once for this build
    // of the server (see the README), and the server starts without --seed demo. False: the server seeds
    // its own, as `make run` does (a test or benchmark of the seed itself).
    bool reuseSeed = true;
    bool testSwitches = false;           // --test-switches (the corrupt, missing and stall mirrors)
    bool peerExchange = false;           // --p2p-port 0 (the peer exchange on a free UDP port)
    std::vector<std::string> extraArgs;  // further options, e.g. {"--test-stall-ms", "2000"}
    // The store (--db) when not the test's own: empty for a database in the work folder, or a new database
    // of the program's PostgreSQL server when the tests run on PostgreSQL (TestStore.h).
    std::string database;
    std::string storeDir;  // empty: a new temporary folder, removed with the process
    // Empty: a new temporary folder for the database (and the store), removed with the process.
    // Else this folder, kept: a second process on it restarts the server over the same database
    // and store (after Kill, as a crashed server would leave them).
    std::string workDir;
    // The server is ready in well under a second; the bound is for a machine stalled by its disk, where
    // several servers started at once in a parallel test run once waited past 20 s.
    std::chrono::milliseconds readyTimeout{60000};
};

// Starts the PlatformServer program from the program folder (the folder of the running test
// executable) on 127.0.0.1 and a free port, with a database and a store folder in a new temporary
// folder, and waits (bounded) for its ready line. The destructor ends the server and removes the
// temporary folder.
//
//   ServerTestKit::ServerProcess server;
//   ASSERT_TRUE(server.Ok()) << server.Error();
//   std::string url = server.BaseUrl() + "/qx/webservice/sys/userService";
class ServerProcess {
public:
    explicit ServerProcess(ServerProcessOptions options = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Ok() const { return port_ > 0; }
    const std::string& Error() const { return error_; }

    const std::string& Host() const { return host_; }
    int Port() const { return port_; }
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT", no trailing slash
    // URL of a file of the store under a mirror prefix ("/files", "/mirror1", "/test/stall", ...).
    std::string FileUrl(const std::string& storePath, const std::string& prefix = "/files") const;

    // "127.0.0.1:PORT" of the peer exchange (UDP), empty when it does not run.
    const std::string& PeerExchangeAddress() const { return peerExchange_; }
    int PeerExchangePort() const { return peerExchangePort_; }

    const std::string& WorkDir() const { return workDir_; }  // the temporary folder
    const std::string& StorePath() const { return storeDir_; }
    // The store's --db: the SQLite file, or the PostgreSQL address (QueryStore and ExecStore take either).
    const std::string& DbPath() const { return dbPath_; }
    int Pid() const { return pid_; }
    // The server's CPU time so far (user and system, all threads) in seconds; 0 when it is not
    // running. Read from the process's CPU clock (nanoseconds), else from /proc in clock ticks.
    double CpuSeconds() const;

    // Ends the server at once (SIGKILL); the temporary folder stays until destruction.
    void Kill();

    // Puts the demo database back as the seed left it, under the running server (its port, its
    // process, the addresses a client keeps for the process stay): a suite's tests that share one
    // server each start on the demo data. False for a server started without the reused seed.
    bool RestoreDemoData();

private:
    std::string error_;
    std::string host_;
    int port_ = 0;
    std::string peerExchange_;
    int peerExchangePort_ = 0;
    int pid_ = 0;
    int watchFd_ = -1;  // the server ends when this closes
    std::string workDir_;
    std::string storeDir_;
    std::string dbPath_;
    bool ownsWorkDir_ = false;
    std::string seedPath_;                 // the seeded demo database the database was copied from
    std::string seedDatabase_, database_;  // on PostgreSQL: the demo database copied, the copy
};

// The CPU time of process `pid` so far (user and system, all threads) in seconds; 0 when it is not
// running or `pid` is not positive.
double ProcessCpuSeconds(int pid);

}  // namespace ServerTestKit
