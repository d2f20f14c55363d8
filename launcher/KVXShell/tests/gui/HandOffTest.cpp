// The hand-off to the real client: the launcher's runner starts KVXClient from an installed client
// folder against PlatformServer on loopback, and reads the client's sign-in result.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "KVXShell/ClientRunner.h"
#include "Nexus/BaseTools.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/InstallTree.h"
#include "TestKit/TempFolder.h"
#include "os/FileLock.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

// <root>/client/1.0.1/: the client program and its configuration copied, the rest of the build's
// program folder linked.
bool InstallClient(const std::string& folder)
{
    const fs::path build = TestKit::InstallTree::BuildDir();
    std::error_code error;
    fs::create_directories(folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
        const std::string name = entry.path().filename().string();
        const fs::path target = fs::path(folder) / name;
        if (name == "KVXClient") {
            fs::copy_file(entry.path(), target, error);
        } else if (name == "config") {
            // The build's add-in list is changed for a while by other tests under this lock.
            os::FileLock addinList(os::text::FromUtf8((entry.path() / "UIAddin.test.lock").string()));
            addinList.Lock();
            fs::copy(entry.path(), target, fs::copy_options::recursive, error);
            addinList.Unlock();
        } else {
            fs::create_symlink(entry.path(), target, error);
        }
        if (error) return false;
    }
    return true;
}

}  // namespace

TEST(ShellHandOff, TheRealClientTakesTheDigestFromTheMappingAndReportsItsSignIn)
{
    // One client process of the build's tests at a time (the client tests' start-up lock).
    os::FileLock startUp(os::text::FromUtf8(TestKit::InstallTree::BuildDir() + "KVXClient-process.test.lock"));
    startUp.Lock();
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    TestKit::TempFolder temp("kvx-shell-handoff");
    ASSERT_TRUE(temp.Ok());
    fs::create_directories(temp.Path() + "shell");
    ASSERT_TRUE(InstallClient(temp.Path() + "client/1.0.1"));
    setenv("KVX_CLIENT_LOG_PROMPTS", "1", 1);

    const CShellWaypoints paths(CString(os::text::FromUtf8(temp.Path())) + L"shell");
    CClientRunner runner(paths, L"KVXClient.exe");
    ASSERT_TRUE(runner.Ready());
    const struct {
        const wchar_t* password;
        int code;
    } cases[] = {{L"wrong", 8}, {L"admin123", 1}};
    for (const auto& c : cases) {
        LoginData data;
        data.user = L"admin";
        std::wstring digest;
        BASETOOLS::BuildMd5Code(c.password, digest);
        data.digest = digest;
        data.serverAddress = os::text::FromUtf8(server.Host() + ":" + std::to_string(server.Port()));
        CString error;
        ASSERT_TRUE(runner.Run(L"$ROOT\\client\\1.0.1", data, error)) << os::text::ToUtf8(error);
        const auto code = runner.WaitReport(60000);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, c.code);
        runner.Cancel();
        runner.WaitReport(1000);
    }
    unsetenv("KVX_CLIENT_LOG_PROMPTS");
    startUp.Unlock();
}
