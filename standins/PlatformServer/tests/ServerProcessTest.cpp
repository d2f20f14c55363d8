#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "os/Module.h"
#include "os/Process.h"
#include "os/TextCodec.h"

#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestHttpClient.h"
#include "TestKit/ProgramRun.h"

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
// seed over it, has others). Passwords' salts, check codes and the files' times are drawn at each seed.
TEST(ServerProcess, TheSeededCopyHoldsTheRowsOfTheServersOwnSeed)
{
    ServerTestKit::ServerProcess copied;
    ServerTestKit::ServerProcessOptions own;
    own.reuseSeed = false;
    ServerTestKit::ServerProcess seeded(own);
    ASSERT_TRUE(copied.Ok()) << copied.Error();
    ASSERT_TRUE(seeded.Ok()) << seeded.Error();
    const char* const kTables = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
    const std::string tables = ServerTestKit::QueryStore(seeded.DbPath(), kTables);
    ASSERT_EQ(ServerTestKit::QueryStore(copied.DbPath(), kTables), tables);
    const std::set<std::string> drawn = {"users", "block_check_code", "dim_check_code", "serial_file", "stored_file"};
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
    const char* const kTables = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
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
