#pragma once

#include <memory>
#include <string>

namespace ServerTestKit {

class OwnPort;

// The store the server's tests run on: PostgreSQL when KVX_TEST_STORE is "postgresql" (ctest runs each of
// the server's test programs a second time so), else SQLite.
bool TestOnPostgresql();

// A new empty store for a test that opens one in process: on SQLite `sqlitePath` itself (the file need not
// exist yet), on PostgreSQL the address of a new database of this program's PostgreSQL server (below).
// Empty, with the reason in `error`, when none could be made.
std::string NewTestStore(const std::string& sqlitePath, std::string* error = nullptr);

// The PostgreSQL server of this test program: started at its first use from the PostgreSQL 15 of the machine
// (/usr/lib/postgresql/15/bin), in a temporary folder of its own, listening on 127.0.0.1 and a port of its own
// (below the ports the system hands out, claimed among the test programs; KVX_TEST_POSTGRESQL_PORT names the first
// to try), and on a socket in that folder; run by the user kvx-pgtest when the tests run as root (PostgreSQL
// refuses root; the user is made at the first need). It is stopped, and its folder removed, when the program
// ends, also when it crashes: a shell that holds one end of a pipe to the program stops it then.
// Its data folder starts as a copy of one made once for this build of the server (beside the seeded SQLite
// databases), which holds the demo database as the seed left it.
class PostgresqlTestServer {
public:
    // The server of this program; Ok() false with Error() when it could not be started.
    static PostgresqlTestServer& Get();

    bool Ok() const { return port_ > 0; }
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }
    // The server's first process (the postmaster), whose children serve the connections; 0 when not running.
    int Pid() const { return postgresPid_; }
    // "postgresql://kvx@HOST:PORT/NAME" (HOST: 127.0.0.1, or an address given to ListenAlsoOn)
    std::string Address(const std::string& database, const std::string& host = "127.0.0.1") const;
    // A new database: empty, or a copy of `from` (a database nobody is connected to); its name.
    std::string NewDatabase(const std::string& from = std::string(), std::string* error = nullptr);
    // The demo database of this build (seeded once, then kept in the saved data folder), empty when it
    // cannot be made; new databases copy it.
    std::string DemoDatabase(std::string* error = nullptr);
    // Runs SQL on a database of the server as the server's superuser; false with the error.
    bool Exec(const std::string& database, const std::string& sql, std::string* error = nullptr);
    // Stops the server and starts it again on the same data and port (a restart of the database under a
    // running PlatformServer); false when it did not come back.
    bool Restart();
    // Restarts the server listening on `address` too (an address of the network namespace it was started in)
    // with the superuser trusted from `network` ("10.1.2.0/24"), for servers on other hosts; false when it did
    // not come back.
    bool ListenAlsoOn(const std::string& address, const std::string& network);

    PostgresqlTestServer(const PostgresqlTestServer&) = delete;
    PostgresqlTestServer& operator=(const PostgresqlTestServer&) = delete;

private:
    PostgresqlTestServer();
    ~PostgresqlTestServer();
    bool Start(const std::string& data);
    bool Stop();
    bool WaitReady();
    void ReleasePort();
    bool ReachedOverTcp(const std::string& data, std::string* failure);

    std::string error_;
    std::string folder_;  // the temporary folder: data/, the socket, the log
    std::string bin_;
    int port_ = 0;
    std::unique_ptr<OwnPort> claim_;  // the claim on port_ among the test programs, and the ports tried
    int guard_ = -1;                  // the write end of the guarding shell's pipe
    int guardPid_ = 0;
    int postgresPid_ = 0;
    unsigned uid_ = 0, gid_ = 0;
    bool dropPrivileges_ = false;
    int databases_ = 0;
    std::string demo_;
    std::string alsoListen_;  // ListenAlsoOn's address
};

}  // namespace ServerTestKit
