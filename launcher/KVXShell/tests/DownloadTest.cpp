// Getting a client the launcher does not have, against PlatformServer on loopback: the version
// decision, the package through the download engine, the install and the start of the stand-in
// client.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "Archiver/FaceZip.h"
#include "KVXShell/DoLogin.h"
#include "KVXShell/ShellLog.h"
#include "Nexus/BaseTools.h"
#include "Nexus/HttpLogin.h"
#include "ServerTestKit/ServerProcess.h"
#include "ShellTestKit.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

using TestKit::FileBytes;
CString Wide(const std::string& utf8) { return os::text::FromUtf8(utf8); }

class ShellDownload : public ::testing::Test {
protected:
    static void SetUpTestSuite() { updates = new ShellTestKit::UpdateServer("kvx-shell-dl-store"); }
    static void TearDownTestSuite()
    {
        delete updates;
        updates = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(updates->server->Ok()) << updates->server->Error();
        ASSERT_TRUE(temp.Ok());
        updates->EmptyUpdates();
        fs::create_directories(temp.Path() + "shell");
        registry = std::make_unique<CGoBaseCoreData>(Wide(std::string(KVX_BIN_DIR) + "/../../shell/"));
        registry->InitInstance();
        os::WritePrivateProfileString(L"shell", L"productid", L"12", paths.GetSettingsFile());
        setenv("KVX_STUB_OUT", (temp.Path() + "stub.out").c_str(), 1);
        setenv("LD_LIBRARY_PATH", KVX_BIN_DIR, 1);  // the copied stand-in's libraries
        unsetenv("KVX_STUB_CODE");
        setenv("KVX_STUB_STAY_MS", "700", 1);  // still there at the launcher's check after 600 ms
        // The desktop's opener stands in as a script that notes what it was given.
        const std::string opener = temp.Path() + "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << temp.Path() << "opened'\n";
        fs::permissions(opener, fs::perms::owner_all);
        setenv("KVX_SHELL_OPENER", opener.c_str(), 1);
        BASECORE::WEB::ClearJar();
    }
    void TearDown() override
    {
        ShellTestKit::WaitForNoClient(temp.Path());  // the stand-in lingers a moment after its report
        if (registry) registry->ExitInstance();
        registry.reset();
        for (const char* name : {"KVX_STUB_OUT", "LD_LIBRARY_PATH", "KVX_STUB_STAY_MS", "KVX_SHELL_OPENER"})
            unsetenv(name);
    }
    // A client folder: the stand-in program and a file naming its version.
    static void MakeClient(const std::string& folder, const std::string& version)
    {
        fs::create_directories(folder);
        fs::copy_file(std::string(KVX_BIN_DIR) + "/KVXShellClientStub", folder + "/KVXClient",
                      fs::copy_options::overwrite_existing);
        std::ofstream(folder + "/version", std::ios::binary) << version;
    }
    void Publish(const std::string& version, const std::string& packageName, const std::string& folder)
    {
        updates->WriteVersion(version + "\n");
        ASSERT_NE(PACKER_NS::CFaceZip::Zip(Wide(folder), Wide(updates->UpdateDir() + packageName)), 0);
    }
    void InstallOld()
    {
        MakeClient(temp.Path() + "client/1.0.0", "1.0.0");
        CClientMng list(paths);
        list.Load();
        ASSERT_TRUE(list.Save());
    }
    LoginData Data() const
    {
        LoginData data;
        data.user = L"admin";
        std::wstring digest;
        BASETOOLS::BuildMd5Code(L"admin123", digest);
        data.digest = digest;
        data.serverAddress = Wide(updates->Address());
        return data;
    }
    std::vector<std::wstring> Listed() const { return ShellTestKit::ListedVersions(paths); }
    // The sign-in chain, the upgrade question answered `upgrade`; the stand-in's report when a
    // client started.
    // The statuses of the install and the start go to `statuses`, and the download is left to the
    // sign-in thread as when no dialog could be shown.
    LoginOutcome Login(bool upgrade, bool* asked = nullptr, std::vector<std::wstring>* statuses = nullptr)
    {
        const CShellSettings settings(paths.GetSettingsFile());
        runner = std::make_unique<CClientRunner>(paths, L"KVXClient.exe");
        LoginData data = Data();
        const auto noWindow = [&](CClientGetter& getter) -> std::optional<CClientGetter::State> {
            if (statuses)
                getter.SetStatusObserver([statuses](const CString& s) { statuses->push_back(std::wstring(s)); });
            return std::nullopt;
        };
        LoginOutcome outcome = DoLogin(
            *registry, settings, paths, *runner, data,
            [&] {
                if (asked) *asked = true;
                return upgrade;
            },
            noWindow);
        if (outcome.started) {
            const auto report = runner->WaitReport(20000);
            EXPECT_EQ(report, std::optional<int>(1));
        }
        return outcome;
    }

    static ShellTestKit::UpdateServer* updates;
    TestKit::TempFolder temp{"kvx-shell-dl"};
    CShellWaypoints paths{Wide(temp.Path()) + L"shell"};
    std::unique_ptr<CGoBaseCoreData> registry;
    std::unique_ptr<CClientRunner> runner;
};

ShellTestKit::UpdateServer* ShellDownload::updates = nullptr;

}  // namespace

TEST_F(ShellDownload, AFirstSignInDownloadsInstallsAndStartsTheServersVersion)
{
    MakeClient(temp.Path() + "make/1.0.1", "1.0.1");
    Publish("1.0.1", "1.0.1.zip", temp.Path() + "make/1.0.1");
    std::vector<std::wstring> statuses;
    const LoginOutcome outcome = Login(true, nullptr, &statuses);
    ASSERT_TRUE(outcome.started) << outcome.code << " " << os::text::ToUtf8(outcome.message);
    EXPECT_EQ(statuses, (std::vector<std::wstring>{L"正在解压...", L"正在启动..."}));
    EXPECT_EQ(FileBytes(temp.Path() + "client/1.0.1/version"), "1.0.1");
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"1.0.1"});
    EXPECT_TRUE(fs::exists(temp.Path() + "shell/download/1.0.1.zip"));
    EXPECT_FALSE(fs::exists(temp.Path() + "opened"));  // no updateinfourl, no page
}

TEST_F(ShellDownload, AnOlderInstalledClientIsUpgradedOnlyWhenTheUserSaysSo)
{
    InstallOld();
    // The changes against 1.0.0: the version file alone (the program comes from the base).
    fs::create_directories(temp.Path() + "make/delta");
    std::ofstream(temp.Path() + "make/delta/version", std::ios::binary) << "1.0.1";
    Publish("1.0.1", "1.0.0-1.0.1.zip", temp.Path() + "make/delta");

    bool asked = false;
    LoginOutcome outcome = Login(false, &asked);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(outcome.started) << os::text::ToUtf8(outcome.message);
    EXPECT_FALSE(fs::exists(temp.Path() + "client/1.0.1"));  // "以后再说": 1.0.0 starts

    outcome = Login(true);
    ASSERT_TRUE(outcome.started) << outcome.code << " " << os::text::ToUtf8(outcome.message);
    EXPECT_EQ(FileBytes(temp.Path() + "client/1.0.1/version"), "1.0.1");
    EXPECT_TRUE(fs::exists(temp.Path() + "client/1.0.1/KVXClient"));
    EXPECT_FALSE(fs::exists(temp.Path() + "client/1.0.0"));
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"1.0.1"});
}

// An installed client newer in the server's line starts without a question; a server of a newer
// line is fetched in full against the nearest installed version below, which stays installed.
TEST_F(ShellDownload, ANewerLineIsFetchedAgainstTheNearestBaseWhichStays)
{
    InstallOld();
    MakeClient(temp.Path() + "client/1.0.7", "1.0.7");
    {
        CClientMng list(paths);
        list.Load();
        list.AddClient({L"$ROOT\\client\\1.0.7", L"1.0.7"});
        ASSERT_TRUE(list.Save());
    }
    updates->WriteVersion("1.0.5\n");
    bool asked = false;
    LoginOutcome outcome = Login(true, &asked);
    ASSERT_TRUE(outcome.started) << outcome.code << " " << os::text::ToUtf8(outcome.message);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(fs::exists(temp.Path() + "client/1.0.5"));

    fs::create_directories(temp.Path() + "make/delta");
    std::ofstream(temp.Path() + "make/delta/version", std::ios::binary) << "1.1.0";
    Publish("1.1.0", "1.0.7-1.1.0.zip", temp.Path() + "make/delta");
    // With updateinfourl the page of the news opens once the fetched client has started.
    os::WritePrivateProfileString(L"shell", L"updateinfourl", L"http://127.0.0.1:1/news", paths.GetSettingsFile());
    outcome = Login(true, &asked);
    ASSERT_TRUE(outcome.started) << outcome.code << " " << os::text::ToUtf8(outcome.message);
    EXPECT_FALSE(asked);
    EXPECT_EQ(FileBytes(temp.Path() + "client/1.1.0/version"), "1.1.0");
    EXPECT_TRUE(fs::exists(temp.Path() + "client/1.1.0/KVXClient"));  // from the base
    EXPECT_EQ(FileBytes(temp.Path() + "client/1.0.7/version"), "1.0.7");
    std::vector<std::wstring> listed = Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"1.0.0", L"1.0.7", L"1.1.0"}));
    for (int i = 0; i < 100 && FileBytes(temp.Path() + "opened").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(FileBytes(temp.Path() + "opened"), "http://127.0.0.1:1/news\n");
}

// Bad packages lose nothing: the installed client stays listed and starts next time.
TEST_F(ShellDownload, APackageThatCannotBeInstalledOrFoundLeavesTheInstalledClient)
{
    InstallOld();
    {
        updates->WriteVersion("1.0.1\n");
        ASSERT_TRUE(TestKit::WriteZip(updates->UpdateDir() + "1.0.0-1.0.1.zip", {{"../x", "x"}}));
    }
    LoginOutcome outcome = Login(true);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.message, CString(L"解压失败!"));
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"1.0.0"});
    static_cast<SHELL_LOG::CShellLog*>(SHELL_LOG::GetShellLog())->Flush();
    const std::string log = os::text::ToUtf8(os::text::FromGbk(FileBytes(os::NativePath(paths.GetShellLogPath()))));
    EXPECT_NE(log.find("无法解压文件" + temp.Path() + "shell/download/1.0.1.zip! 错误码:"), std::string::npos) << log;

    // A version the server has no package for: the download cannot start.
    fs::remove(updates->UpdateDir() + "1.0.0-1.0.1.zip");
    updates->WriteVersion("1.1.0\n");
    outcome = Login(true);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.code, 18);
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"1.0.0"});
}
