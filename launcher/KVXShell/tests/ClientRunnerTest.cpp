#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "KVXShell/ClientRunner.h"
#include "ShellTestKit.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An installation tree: <root>/shell/ the launcher's folder, <root>/client/1.0.0/KVXClient the
// stand-in client.
class ClientRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        fs::create_directories(temp.Path() + "shell");
        fs::create_directories(temp.Path() + "client/1.0.0");
        fs::copy_file(std::string(KVX_BIN_DIR) + "/KVXShellClientStub", temp.Path() + "client/1.0.0/KVXClient");
        setenv("KVX_STUB_OUT", (temp.Path() + "stub.out").c_str(), 1);
        // The copied stand-in takes its libraries from the build.
        setenv("LD_LIBRARY_PATH", KVX_BIN_DIR, 1);
        unsetenv("KVX_STUB_EXIT");
        unsetenv("KVX_STUB_CODE");
    }
    void TearDown() override
    {
        ShellTestKit::WaitForNoClient(temp.Path());  // the stand-in lingers a moment after its report
        for (const char* name : {"KVX_STUB_OUT", "KVX_STUB_EXIT", "KVX_STUB_CODE", "LD_LIBRARY_PATH"}) unsetenv(name);
    }
    LoginData Data() const
    {
        LoginData data;
        data.user = L"admin";
        data.digest = L"0192023a7bbd73250516f069df18b500";
        data.serverAddress = L"127.0.0.1:8080";
        return data;
    }

    TestKit::TempFolder temp{"kvx-shell-runner"};
    CShellWaypoints paths{CString(os::text::FromUtf8(temp.Path())) + L"shell"};
};

}  // namespace

TEST(ShellClientNames, TwelveUpperCaseHexDigitsNewForEachRunner)
{
    const CShellWaypoints paths(L"/tmp/x/shell");
    const CClientRunner a(paths, L"KVXClient.exe");
    const CClientRunner b(paths, L"KVXClient.exe");
    const std::wregex name(L"[0-9A-F]{12}");
    for (const CString& n : {a.EventName(), a.MappingName(), b.EventName(), b.MappingName()})
        EXPECT_TRUE(std::regex_match(std::wstring(n), name)) << os::text::ToUtf8(n);
    EXPECT_NE(a.EventName(), b.EventName());
    EXPECT_NE(a.MappingName(), b.MappingName());
    EXPECT_EQ(a.ProgramOf(L"$ROOT\\client\\1.0.0"), CString(L"/tmp/x/client/1.0.0/KVXClient"));
}

TEST_F(ClientRunnerTest, HandsTheDigestThroughTheMappingAndReadsTheReport)
{
    setenv("KVX_STUB_CODE", "1234567", 1);
    CClientRunner runner(paths, L"KVXClient.exe");
    ASSERT_TRUE(runner.Ready());
    CString error;
    ASSERT_TRUE(runner.Run(L"$ROOT\\client\\1.0.0", Data(), error)) << os::text::ToUtf8(error);
    const auto code = runner.WaitReport(20000);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 1234567);

    const std::string out = ReadAll(temp.Path() + "stub.out");
    // One argument; the digest field empty, the digest itself from the mapping.
    EXPECT_NE(out.find("argc=2\narg=admin$$$$127.0.0.1:8080$$" + os::text::ToUtf8(runner.EventName()) + "$$" +
                       os::text::ToUtf8(runner.MappingName()) + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("digest=0192023a7bbd73250516f069df18b500\n"), std::string::npos) << out;
    const std::string mapping = ReadAll(os::NativePath(runner.MappingPath()));
    ASSERT_EQ(mapping.size(), 1024u);
    EXPECT_EQ(mapping, std::string(1024, '\0'));
    EXPECT_EQ(fs::status(os::NativePath(runner.MappingPath())).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Cancel wakes the waiter without a report.
    runner.Cancel();
    EXPECT_EQ(runner.WaitReport(5000), std::optional<int>(0));
    const std::string mappingPath = os::NativePath(runner.MappingPath());
    {
        CClientRunner gone(paths, L"KVXClient.exe");
    }
    EXPECT_TRUE(fs::exists(mappingPath));  // another runner's mapping is its own
}

// A client that ends without a report (it crashed, or found another client running and left) ends
// the wait as a report of none, with or without a time limit; one that reported just before it
// ended is still read.
TEST_F(ClientRunnerTest, AClientThatEndsWithoutAReportEndsTheWait)
{
    const struct {
        const char* name;
        bool reports;
        int timeoutMs;
        int expected;
    } cases[] = {{"silent, no limit", false, -1, 0},
                 {"silent, a limit", false, 20000, 0},
                 {"reported, no limit", true, -1, 1234}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("KVX_STUB_CODE", "1234", 1);
        setenv("KVX_STUB_STAY_MS", "700", 1);
        if (!c.reports) setenv("KVX_STUB_NO_REPORT", "1", 1);
        CClientRunner runner(paths, L"KVXClient.exe");
        CString error;
        ASSERT_TRUE(runner.Run(L"$ROOT\\client\\1.0.0", Data(), error)) << os::text::ToUtf8(error);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(runner.WaitReport(c.timeoutMs), std::optional<int>(c.expected));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
        ShellTestKit::WaitForNoClient(temp.Path());
        for (const char* name : {"KVX_STUB_NO_REPORT", "KVX_STUB_STAY_MS"}) unsetenv(name);
    }
}

// `thirdpartdir` is a folder under the launcher's: the client finds its libraries there first and
// still those the launcher was given.
TEST_F(ClientRunnerTest, TheThirdPartyFolderLeadsTheClientsLibraryPath)
{
    const std::string shell = temp.Path() + "shell/";
    for (const auto& [setting, expected] :
         std::vector<std::pair<const wchar_t*, std::string>>{{L"", std::string(KVX_BIN_DIR)},
                                                             {L"thirdpart", shell + "thirdpart:" + KVX_BIN_DIR},
                                                             {L"\\lib\\extra\\", shell + "lib/extra:" + KVX_BIN_DIR}}) {
        SCOPED_TRACE(os::text::ToUtf8(setting));
        CClientRunner runner(paths, L"KVXClient.exe");
        runner.SetThirdPartDir(setting);
        CString error;
        ASSERT_TRUE(runner.Run(L"$ROOT\\client\\1.0.0", Data(), error)) << os::text::ToUtf8(error);
        ASSERT_TRUE(runner.WaitReport(20000));
        const std::string out = ReadAll(temp.Path() + "stub.out");
        EXPECT_NE(out.find("\nlibraries=" + expected + "\n"), std::string::npos) << out;
    }
    EXPECT_STREQ(getenv("LD_LIBRARY_PATH"), KVX_BIN_DIR);
}

TEST_F(ClientRunnerTest, AClientThatCannotStartOrIsGoneAtOnceFails)
{
    CClientRunner runner(paths, L"KVXClient.exe");
    CString error;
    uikit::ScriptedPrompter prompter;  // an empty folder: no box
    EXPECT_FALSE(runner.Run(L"", Data(), error));
    EXPECT_TRUE(error.IsEmpty());
    // No program there, or one gone before the 600-ms check: the box with its OK button.
    prompter.ExpectBox(L"启动客户端失败!", uikit::IDOK, uikit::MB_OK);
    EXPECT_FALSE(runner.Run(L"$ROOT\\client\\9.9.9", Data(), error));
    EXPECT_EQ(error, CString(L"启动客户端失败!"));
    setenv("KVX_STUB_EXIT", "1", 1);
    prompter.ExpectBox(L"启动客户端失败!", uikit::IDOK, uikit::MB_OK);
    EXPECT_FALSE(runner.Run(L"$ROOT\\client\\1.0.0", Data(), error));
    EXPECT_EQ(error, CString(L"启动客户端失败!"));
    EXPECT_FALSE(runner.WaitReport(100));
    EXPECT_TRUE(prompter.Failures().empty()) << os::text::ToUtf8(prompter.Failures().front());
    EXPECT_EQ(prompter.Shown().size(), 2u);
}

// The outside file updater is called before a start with the version and its client folder, GBK;
// without the library the step is skipped.
TEST(ShellCheckClientFiles, CallsTheFileUpdaterWhenItIsThere)
{
    TestKit::TempFolder temp("kvx-shell-netupdate");
    ASSERT_TRUE(temp.Ok());
    fs::create_directories(temp.Path() + "客户/shell");
    const CShellWaypoints paths(os::text::FromUtf8(temp.Path() + "客户/shell"));
    const std::string out = temp.Path() + "netupdate.out";
    setenv("KVX_NETUPDATE_OUT", out.c_str(), 1);
    // The tests' program folder holds the stand-in (Net/libNetUpdate.so).
    EXPECT_TRUE(CheckClientFiles(paths, L"1.0.1"));
    unsetenv("KVX_NETUPDATE_OUT");
    EXPECT_EQ(ReadAll(out), "1.0.1|" + os::text::ToGbk(paths.GetClientDir(L"1.0.1")) + "\n");
    EXPECT_TRUE(fs::is_directory(temp.Path() + "客户/client/1.0.1"));
}
