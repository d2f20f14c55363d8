#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "os/Module.h"
#include "os/Process.h"
#include "os/TextCodec.h"

#include "PlatformServer/Store.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TestStore.h"
#include "TestHttpClient.h"
#include "TestKit/OwnProcess.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

TEST(ServerProcess, StartsTheProgramAndServesItsStore)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    EXPECT_EQ(server.Host(), "127.0.0.1");
    std::ofstream(server.StorePath() + "/hello.txt") << "hello";
    auto r = test_http::Get(server.Port(), "/mirror1/hello.txt");
    EXPECT_EQ(r.status, 200u);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(server.FileUrl("hello.txt", "/mirror2"), server.BaseUrl() + "/mirror2/hello.txt");
}

// The kit's copy of the seeded database is a first seed of this build in this environment: every table holds
// the rows a server seeding its own has (a copy of an older build's seed, one of another time zone, or a second
// seed over it, has others). Passwords' salts, check codes, the installation's secrets and the files' times are drawn
// at each seed.
TEST(ServerProcess, TheSeededCopyHoldsTheRowsOfTheServersOwnSeed)
{
    ServerTestKit::ServerProcess copied;
    ServerTestKit::ServerProcessOptions own;
    own.reuseSeed = false;
    ServerTestKit::ServerProcess seeded(own);
    ASSERT_TRUE(copied.Ok()) << copied.Error();
    ASSERT_TRUE(seeded.Ok()) << seeded.Error();
    const char* const kTables = ServerTestKit::TestOnPostgresql()
                                    ? "SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename"
                                    : "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
    const std::string tables = ServerTestKit::QueryStore(seeded.DbPath(), kTables);
    ASSERT_EQ(ServerTestKit::QueryStore(copied.DbPath(), kTables), tables);
    const std::set<std::string> drawn = {"users",       "block_check_code", "dim_check_code",
                                         "serial_file", "stored_file",      "server_secret"};
    for (std::size_t at = 0, end; (end = tables.find(';', at)) != std::string::npos; at = end + 1) {
        const std::string table = tables.substr(at, end - at);
        const std::string rows = (drawn.count(table) ? "SELECT COUNT(*) FROM \"" : "SELECT * FROM \"") + table + "\"";
        EXPECT_TRUE(ServerTestKit::QueryStore(copied.DbPath(), rows) ==
                    ServerTestKit::QueryStore(seeded.DbPath(), rows))
            << table;
    }
    EXPECT_NE(ServerTestKit::QueryStore(copied.DbPath(), "SELECT COUNT(*) FROM users"), "0;");
}

// `make run` seeds the database it keeps on every start: a second seed over a first one adds and changes
// nothing (the drawn tables by their counts, as above).
TEST(ServerProcess, SeedingASeededDatabaseAgainChangesNothing)
{
    const std::string work =
        (std::filesystem::temp_directory_path() / ("seed-twice-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(work);
    ServerTestKit::ServerProcessOptions own;
    own.reuseSeed = false;
    own.workDir = work;
    const char* const kTables = ServerTestKit::TestOnPostgresql()
                                    ? "SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename"
                                    : "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
    const std::set<std::string> drawn = {"users", "block_check_code", "dim_check_code", "serial_file", "stored_file"};
    auto rowsOf = [&](const std::string& db) {
        std::map<std::string, std::string> rows;
        const std::string tables = ServerTestKit::QueryStore(db, kTables);
        for (std::size_t at = 0, end; (end = tables.find(';', at)) != std::string::npos; at = end + 1) {
            const std::string table = tables.substr(at, end - at);
            rows[table] = ServerTestKit::QueryStore(
                db, (drawn.count(table) ? "SELECT COUNT(*) FROM \"" : "SELECT * FROM \"") + table + "\" ORDER BY 1");
        }
        return rows;
    };
    std::map<std::string, std::string> first;
    {
        ServerTestKit::ServerProcess seeded(own);
        ASSERT_TRUE(seeded.Ok()) << seeded.Error();
        first = rowsOf(seeded.DbPath());
    }
    ServerTestKit::ServerProcess again(own);
    ASSERT_TRUE(again.Ok()) << again.Error();
    const std::map<std::string, std::string> second = rowsOf(again.DbPath());
    ASSERT_FALSE(first.empty());
    for (const auto& [table, rows] : first) {
        const auto it = second.find(table);
        EXPECT_TRUE(it != second.end() && it->second == rows) << table;
    }
    EXPECT_EQ(second.size(), first.size());
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
}

TEST(ServerProcess, ReportsABadCommandLine)
{
    ServerTestKit::ServerProcessOptions o;
    o.extraArgs = {"--no-such-option"};
    ServerTestKit::ServerProcess server(o);
    EXPECT_FALSE(server.Ok());
    EXPECT_FALSE(server.Error().empty());
}

TEST(ServerProcess, ABadOptionIsOneLineAndAPointerToTheHelp)
{
    const TestKit::ProgramRun run = TestKit::RunProgramWithMessages(
        os::text::ToUtf8(os::GetProgramFolder()) + "PlatformServer", {"--no-such-option"}, {});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "PlatformServer: unknown option: --no-such-option (PlatformServer --help shows the usage)\n");
}

TEST(ServerProcess, TheServerEndsWhenItsStarterGoes)
{
    // What the test kit relies on when a test process dies without cleaning up.
    int watch[2];
    ASSERT_EQ(pipe2(watch, O_CLOEXEC), 0);
    fcntl(watch[0], F_SETFD, 0);
    char dir[] = "/tmp/ServerProcessTest-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string program = os::text::ToUtf8(os::GetProgramFolder()) + "PlatformServer";
    os::process::ProcessId pid = 0;
    ASSERT_TRUE(
        os::process::Start(os::text::FromUtf8(program),
                           {L"--port", L"0", L"--db", os::text::FromUtf8(std::string(dir) + "/db"), L"--store",
                            os::text::FromUtf8(std::string(dir) + "/store"), L"--watch-fd", std::to_wstring(watch[0])},
                           pid));
    close(watch[0]);
    close(watch[1]);
    int code = -1;
    EXPECT_EQ(os::process::Wait(pid, 10000, &code), os::process::WaitResult::Exited);
    EXPECT_EQ(code, 0);
    if (os::process::IsRunning(pid)) os::process::Terminate(pid);
    std::filesystem::remove_all(dir);
}

// The balancer's health check: answered without a session while the store and the files folder are there, and
// 503 once the files folder has gone, so the balancer sends the callers elsewhere.
TEST(ServerProcess, AnswersTheHealthCheckWhileItCanServe)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    auto r = test_http::Get(server.Port(), "/health");
    EXPECT_EQ(r.status, 200u);
    EXPECT_EQ(r.body, "ok\n");
    const std::string moved = server.StorePath() + ".away";
    std::filesystem::rename(server.StorePath(), moved);
    r = test_http::Get(server.Port(), "/health");
    EXPECT_EQ(r.status, 503u);
    EXPECT_EQ(r.body, "files folder unreachable\n");
    std::filesystem::rename(moved, server.StorePath());
    EXPECT_EQ(test_http::Get(server.Port(), "/health").status, 200u);
}

namespace {

std::string ServerProgram() { return os::text::ToUtf8(os::GetProgramFolder()) + "PlatformServer"; }

// An address of this machine where no PostgreSQL listens: a port free now.
std::string UnreachablePostgresql()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n), 0);
    ::close(fd);
    const int port = ntohs(a.sin_port);
    return "postgresql://kvx@127.0.0.1:" + std::to_string(port) + "/nowhere?connect_timeout=2";
}

}  // namespace

// `--check` reads the settings a start reads, reaches the store and the folders and says what is wrong, one line
// each, without starting; 0 and one line when all is well.
TEST(ServerProcess, CheckSaysWhatAStartWouldFindWrongALineEach)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    std::string error;
    const std::string newer = ServerTestKit::NewTestStore(server.WorkDir() + "/newer.db", &error);
    ASSERT_FALSE(newer.empty()) << error;
    {
        platform_server::Store store;
        ASSERT_TRUE(store.Open(newer, {{1, "CREATE TABLE t (x INTEGER)"}}, error)) << error;
    }
    ASSERT_TRUE(ServerTestKit::ExecStore(newer, "UPDATE schema_version SET version = 99999", &error)) << error;
    const std::string missing = server.WorkDir() + "/no-store";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> lines;  // what each line holds
    };
    const std::vector<Case> cases = {
        {"all well", {}, {"the settings, the store and the folders are in order"}},
        {"no store folder", {"--store", missing}, {"the store folder " + missing + " is not there"}},
        {"feedback in the store", {"--feedback-dir", server.StorePath() + "/fb"}, {"lies in the store folder"}},
        {"a store of a newer server", {"--db", newer}, {"has schema version 99999, newer than this server"}},
        {"no PostgreSQL there", {"--db", UnreachablePostgresql()}, {"cannot connect to the PostgreSQL store"}},
        {"two at once",
         {"--db", UnreachablePostgresql(), "--store", missing},
         {"cannot connect to the PostgreSQL store", "is not there"}},
        {"the port taken", {"--port", std::to_string(server.Port())}, {"cannot listen on 127.0.0.1:"}},
        {"an address not this machine's",
         {"--listen", "192.0.2.7", "--port", "8081"},
         {"cannot listen on 192.0.2.7:8081"}},
        {"a balancer that cannot reach it",
         {"--trusted-proxy", "10.0.0.5", "--trusted-proxy", "127.0.0.1"},
         {"the trusted proxy 10.0.0.5 cannot reach a server listening on 127.0.0.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--check", "--db", server.DbPath(), "--store", server.StorePath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TestKit::ProgramRun run = TestKit::RunProgramWithMessages(ServerProgram(), args, {});
        EXPECT_EQ(run.exitCode, c.lines.size() == 1 && c.args.empty() ? 0 : 1) << run.output;
        std::vector<std::string> lines;
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), c.lines.size()) << run.output;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind("PlatformServer: ", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
        }
    }
    // Nothing was made or changed: the missing folder is still missing, the newer store still newer.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(ServerTestKit::QueryStore(newer, "SELECT version FROM schema_version"), "99999;");
}

// A server told to use a PostgreSQL nobody answers at says so in one line and ends, instead of starting.
TEST(ServerProcess, AStartOnAnUnreachablePostgresqlSaysSoAndEnds)
{
    char dir[] = "/tmp/ServerProcessTest-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const TestKit::ProgramRun run = TestKit::RunProgramWithMessages(
        ServerProgram(), {"--db", UnreachablePostgresql(), "--store", std::string(dir) + "/store"}, {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output.rfind("PlatformServer: cannot connect to the PostgreSQL store postgresql://kvx@127.0.0.1:", 0),
              0u)
        << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    std::filesystem::remove_all(dir);
}

// The test program's PostgreSQL server, started in a process of its own for each case: a port another program
// listens on (another test's PlatformServer) is not taken for the server's, whose clients would meet that program
// ("received invalid response to SSL negotiation: H"), and a server that did not start gives no address at all.
TEST(PostgresqlTestServer, ItsAddressReachesItsOwnServerOrItIsNotOk)
{
    if (!ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "the PostgreSQL store's server";
    const struct {
        const char* what;
        bool firstPortHeld;  // the first port it tries is another PlatformServer's
        bool postgresFails;  // its postgres ends at once
    } cases[] = {
        {"the first port it tries is another program's server", true, false},
        {"its postgres ends at its start", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestKit::ExpectPassesInAProcessOfItsOwn([&] {
            const TestKit::TempFolder work("PostgresqlTestServer");
            std::unique_ptr<ServerTestKit::ServerProcess> other;
            if (c.firstPortHeld) {
                ServerTestKit::ServerProcessOptions options;
                options.seedDemo = false;
                options.database = work.Path() + "/other.db";
                other = std::make_unique<ServerTestKit::ServerProcess>(options);
                ASSERT_TRUE(other->Ok()) << other->Error();
                setenv("KVX_TEST_POSTGRESQL_PORT", std::to_string(other->Port()).c_str(), 1);
            }
            // The stand-in's programs, in a folder the user PostgreSQL runs as may read (not the test's own).
            struct Removed {
                std::string path;
                ~Removed() { std::filesystem::remove_all(path); }
            } bin;
            if (c.postgresFails) {
                char name[] = "/tmp/kvx-pgtest-bin-XXXXXX";
                ASSERT_NE(mkdtemp(name), nullptr);
                bin.path = name;
                ::chmod(name, 0755);
                std::ofstream(bin.path + "/initdb") << "#!/bin/sh\nexec /usr/lib/postgresql/15/bin/initdb \"$@\"\n";
                std::ofstream(bin.path + "/postgres") << "#!/bin/sh\necho 'FATAL:  the stand-in ends'\nexit 1\n";
                ::chmod((bin.path + "/initdb").c_str(), 0755);
                ::chmod((bin.path + "/postgres").c_str(), 0755);
                setenv("KVX_TEST_POSTGRESQL_BIN", name, 1);
            }
            ServerTestKit::PostgresqlTestServer& postgresql = ServerTestKit::PostgresqlTestServer::Get();
            if (c.postgresFails) {
                EXPECT_FALSE(postgresql.Ok());
                EXPECT_EQ(postgresql.Port(), 0);
                EXPECT_NE(postgresql.Error().find("PostgreSQL did not start"), std::string::npos) << postgresql.Error();
                std::string error;
                EXPECT_EQ(ServerTestKit::NewTestStore(work.Path() + "/store.db", &error), "");
                EXPECT_FALSE(error.empty());
            } else {
                ASSERT_TRUE(postgresql.Ok()) << postgresql.Error();
                EXPECT_NE(postgresql.Port(), other->Port());
                const std::string store = ServerTestKit::NewTestStore(work.Path() + "/store.db");
                ASSERT_FALSE(store.empty());
                std::string error;
                const auto rows = ServerTestKit::QueryStoreRows(store, "SELECT current_database()", &error);
                ASSERT_EQ(rows.size(), 1u) << error;
                EXPECT_EQ(rows[0].at(0), store.substr(store.rfind('/') + 1));
            }
        });
    }
}
