#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "os/Module.h"
#include "os/Process.h"
#include "os/TextCodec.h"

#include "ServerTestKit/ServerProcess.h"
#include "TestKit/ProgramRun.h"
#include "TestHttpClient.h"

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
    EXPECT_EQ(run.output, "PlatformServer: unknown option: --no-such-option\n--help for the options\n");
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
    ASSERT_TRUE(os::process::Start(os::text::FromUtf8(program),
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
