// The update check as the launcher meets it: UpdaterHost in an installation tree with a shell/
// folder, against PlatformServer's upgrade half (under Xvfb).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "os/FileVersion.h"
#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/NamedMapping.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace {

// The hosts' blocks are named after the client type, "ERROR" without one: a name every
// installation's updater shares, so this program keeps its blocks in a runtime folder of its own.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-updater-rt");

std::string Read(const std::string& path) { return TestKit::FileBytes(path); }

void Write(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The probe with its marker's digits rewritten (same length).
void CopyProbe(const std::string& to, const std::string& version)
{
    std::string bytes = Read(TestKit::InstallTree::BuildDir() + "UpgraderProbe");
    const std::string marker = "KVXFILEVERSION=2.0.0.0";
    const auto at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, marker.size(), "KVXFILEVERSION=" + version);
    Write(to, bytes);
    std::filesystem::permissions(to, std::filesystem::perms::owner_all);
}

// `n` bytes at `offset` of the block the probe dumped as "<name>=<hex>".
std::string BlockBytes(const std::string& dump, const std::string& name, std::size_t offset, std::size_t n)
{
    const auto at = dump.find(name + "=") + name.size() + 1;
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += static_cast<char>(std::stoi(dump.substr(at + 2 * (offset + i), 2), nullptr, 16));
    return out;
}

struct Scenario {
    std::string published = "1.0.1";
    std::string local = "1.0.0";
    std::string packageBytes = std::string(4000, 'p');
    std::string serverUpgrader = "2.0.0.0";
    std::string localUpgrader = "2.0.0.0";  // empty: none
    bool liveFile = true;
    bool deadServer = false;
};

class Updater : public ::testing::Test {
protected:
    void Start(const Scenario& s)
    {
        const std::string store = folder.Path() + "/store";
        Write(store + "/update/launcher/version.txt", s.published + "\n");
        Write(store + "/update/launcher/" + s.published + ".zip", s.packageBytes);
        CopyProbe(store + "/update/launcher/QVLiveUpgrade", s.serverUpgrader);
        ServerTestKit::ServerProcessOptions options;
        options.storeDir = store;
        options.seedDemo = false;
        server = std::make_unique<ServerTestKit::ServerProcess>(options);
        ASSERT_TRUE(server->Ok()) << server->Error();

        shell = tree.ExeDir();
        ASSERT_TRUE(tree.CopyFromBuild("UpdaterHost"));
        const std::string address =
            s.deadServer ? "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) : server->BaseUrl();
        Write(shell + "shconfig/shellversion.ini",
              "[shell option]\nversion=" + s.local + "\n[service address]\naddress=" + address + "\n");
        Write(shell + "shconfig/shellcfg.ini", "[shell]\nclienttype=qx" + std::to_string(::getpid()) + "\n");
        if (s.liveFile) Write(shell + "live_qx.conf", "[PRODUCT OPTION]\nPRODUCT ID=7\n");
        if (!s.localUpgrader.empty()) CopyProbe(shell + "QVLiveUpgrade", s.localUpgrader);
    }
    TestKit::NameValues RunHost(std::vector<std::string> env = {}, std::string* output = nullptr)
    {
        auto host = tree.Start("UpdaterHost", {}, env);
        EXPECT_TRUE(host->WaitForEnd(120000));
        const std::string text = host->Output();
        if (output) *output = text;
        TestKit::NameValues values;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = text.substr(start, end - start);
            const auto eq = line.find('=');
            if (eq != std::string::npos)
                values[line.substr(0, eq)] += (values.count(line.substr(0, eq)) ? "|" : "") + line.substr(eq + 1);
        }
        return values;
    }

    void CheckUpgraderDownload(bool rightDigest, const char* result, const char* localVersion,
                               bool versionless = false);

    TestKit::TempFolder folder{"updater-server"};
    // A launcher folder whose path the ANSI code page spells in other bytes than the file system's.
    TestKit::InstallTree tree{"updater-登陆器", "shell"};
    std::unique_ptr<ServerTestKit::ServerProcess> server;
    std::string shell;
};

}  // namespace

TEST_F(Updater, NewestLauncherEndsQuietlyWithoutALogRecord)
{
    Scenario s;
    s.local = "1.0.1";
    Start(s);
    const auto values = RunHost({"KVX_UPDATER_SHOT=" + TestKit::InstallTree::BuildDir() + "../UpdaterStatus.png"});
    EXPECT_EQ(values.at("result"), "0");
    EXPECT_EQ(values.at("status"), "正在检查登陆器版本，请稍候...");
    EXPECT_FALSE(std::filesystem::exists(shell + "ShellSoap.log"));
    EXPECT_TRUE(std::filesystem::exists(TestKit::InstallTree::BuildDir() + "../UpdaterStatus.png"));
}

TEST_F(Updater, MissingLiveFileEndsTheCheck)
{
    Scenario s;
    s.liveFile = false;
    Start(s);
    // Without the live file there is no product id either: the version check stops at once.
    const auto values = RunHost();
    EXPECT_EQ(values.at("result"), "0");
}

// The live file goes away after the version check (the relay holds the upgrader check meanwhile): the
// label says so and the launcher goes on.
TEST_F(Updater, ALiveFileGoneAfterTheVersionCheckIsShownAndTheLauncherGoesOn)
{
    Start(Scenario());
    TestKit::LoopbackHttpServer relay(server->Port());
    relay.HoldFor("checkUpgradeModuleFileVersion");
    Write(shell + "shconfig/shellversion.ini",
          "[shell option]\nversion=1.0.0\n[service address]\naddress=http://127.0.0.1:" + std::to_string(relay.Port()) +
              "\n");
    auto host = tree.Start("UpdaterHost", {}, {});
    ASSERT_TRUE(relay.WaitHeld(60000));
    std::filesystem::remove(shell + "live_qx.conf");
    relay.Release();
    ASSERT_TRUE(host->WaitForEnd(120000));
    const std::string output = host->Output();
    EXPECT_NE(output.find("status=缺少需要文件请重新安装登陆器\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("status=正在执行更新请稍候..."), std::string::npos) << output;
    EXPECT_NE(output.find("result=0\n"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(shell + "probe.txt"));
}

// What the user does to the status window while the flow runs changes nothing: Enter does not tell the
// launcher to end without an upgrader, Esc and the frame's close do not let it start while the flow goes
// on to hand it over.
TEST_F(Updater, TheUsersKeysAndCloseLeaveTheEndToTheFlow)
{
    Start(Scenario());
    const struct {
        const char* user;
        const char* local;  // the launcher's version: "1.0.1" is the newest
        const char* result;
    } cases[] = {{"enter", "1.0.1", "0"}, {"esc", "1.0.0", "1"}, {"close", "1.0.0", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        Write(shell + "shconfig/shellversion.ini", std::string("[shell option]\nversion=") + c.local +
                                                       "\n[service address]\naddress=" + server->BaseUrl() + "\n");
        std::filesystem::remove(shell + "probe.txt");
        std::string output;
        const auto values = RunHost({"KVX_UPDATER_USER=" + std::string(c.user), "KVX_UPDATER_ANSWER=yes"}, &output);
        EXPECT_EQ(values.at("user"), c.user) << output;
        EXPECT_EQ(values.at("result"), c.result) << output;
        EXPECT_EQ(std::filesystem::exists(shell + "probe.txt"), std::string(c.result) == "1") << output;
        // A host takes any upgrader's window for its own: wait until this case's has gone.
        for (int i = 0; i < 200 && os::bus::FindWindow(L"登陆器升级"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST_F(Updater, ADeadServerFailsWithItsLogRecord)
{
    Scenario s;
    s.deadServer = true;
    Start(s);
    const auto values = RunHost();
    EXPECT_EQ(values.at("result"), "0");
    const std::string log = os::text::ToUtf8(os::text::FromGbk(Read(shell + "ShellSoap.log")));
    EXPECT_NE(log.find("\r\nFunction:checkQVVersion\r\nFaultCode:soap-env:client\r\nFaultStr:"), std::string::npos)
        << log;
    EXPECT_NE(log.find("EndPoint:http://127.0.0.1:"), std::string::npos);
}

TEST_F(Updater, SizeZeroIsDataInfoMissing)
{
    Scenario s;
    s.packageBytes.clear();
    Start(s);
    const auto values = RunHost();
    EXPECT_EQ(values.at("result"), "0");
    EXPECT_EQ(values.at("box"), "DataInfo Missing");
}

TEST_F(Updater, OlderUpgraderIsReplacedAndTheHandOffCarriesTheBlocks)
{
    Scenario s;
    s.localUpgrader = "1.0.0.0";
    Start(s);
    // The probe shows its window only after 12 s: the question comes once, Yes waits on.
    Write(shell + "probe-delay", "12000");
    std::string output;
    const auto values = RunHost({"KVX_UPDATER_ANSWER=yes"}, &output);
    EXPECT_EQ(values.at("result"), "1") << output;
    EXPECT_EQ(values.at("box"), "启动QVLiveUpgrade超时,是否继续等待?");
    EXPECT_EQ(os::GetFileVersion(os::text::FromUtf8(shell + "QVLiveUpgrade")), L"2.0.0.0");
    EXPECT_EQ(
        os::GetPrivateProfileString(L"TESTAPP OPTION", L"VERSION", L"", os::text::FromUtf8(shell + "live_qx.conf")),
        L"2.0.0");

    const std::string dump = Read(shell + "probe.txt");
    const std::string type = "qx" + std::to_string(::getpid());
    EXPECT_NE(dump.find(":" + type + "_08001:" + type + "_08002:64\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("args=KVXShell.exe:"), std::string::npos);
    EXPECT_NE(dump.find("size1=2198\n"), std::string::npos);
    EXPECT_NE(dump.find("size2=2198\n"), std::string::npos);
    auto bytes = [&](std::size_t offset, std::size_t n) { return BlockBytes(dump, "block1", offset, n); };
    EXPECT_EQ(bytes(0, 1), "\x01");
    EXPECT_EQ(bytes(1, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(bytes(5, 13), std::string("KVXShell.exe\0", 13));
    EXPECT_EQ(bytes(105, 11), os::text::ToGbk(L"登陆器升级") + std::string(1, '\0'));
    EXPECT_EQ(bytes(205, 6), std::string("1.0.0\0", 6));
    EXPECT_EQ(bytes(225, 6), std::string("1.0.1\0", 6));
    EXPECT_EQ(bytes(245, 10), std::string("1.0.1.zip\0", 10));
    EXPECT_EQ(bytes(345, 1), std::string(1, '\0'));
    EXPECT_EQ(bytes(845, 4), std::string("\xA0\x0F\0\0", 4));  // 4000
    const auto reserved = dump.find("block2=") + 7;
    EXPECT_EQ(dump.substr(reserved, 500), std::string(500, '0'));
}

// The relay in front of the server answers the upgrader check itself: two addresses, the first on a
// port nobody listens on, and the digest (the server's, or a wrong one).
void Updater::CheckUpgraderDownload(bool rightDigest, const char* result, const char* localVersion, bool versionless)
{
    Scenario s;
    s.localUpgrader = "1.0.0.0";
    Start(s);
    TestKit::LoopbackHttpServer relay(server->Port());
    const std::string upgrader = folder.Path() + "/store/update/launcher/QVLiveUpgrade";
    // A program without a version marker (the digest the answer gives is its own).
    if (versionless) Write(upgrader, "#!/bin/sh\nexit 0\n");
    const std::string md5 =
        rightDigest ? os::text::ToUtf8(TKVX_TOOLBOX::GetFileMD5Code(upgrader.c_str())) : std::string(32, '0');
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"http://QVUpgradeModuleFile.webservice.platform/"
        "\"><SOAP-ENV:Body><ns1:checkUpgradeModuleFileVersionResponse><"
        "return>"
        "<downLoadURLList>http://127.0.0.1:" +
        std::to_string(TestKit::ClosedLoopbackPort()) +
        "/update/launcher/QVLiveUpgrade</downLoadURLList>"
        "<downLoadURLList>" +
        server->BaseUrl() + "/update/launcher/QVLiveUpgrade</downLoadURLList><md5>" + md5 +
        "</md5>"
        "</return></ns1:checkUpgradeModuleFileVersionResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    relay.PushFor("checkUpgradeModuleFileVersion",
                  {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n", body});
    Write(shell + "shconfig/shellversion.ini",
          "[shell option]\nversion=1.0.0\n[service address]\naddress=http://127.0.0.1:" + std::to_string(relay.Port()) +
              "\n");
    std::string output;
    const auto values = RunHost({"KVX_UPDATER_ANSWER=yes"}, &output);
    EXPECT_EQ(values.at("result"), result) << output;
    EXPECT_EQ(os::GetFileVersion(os::text::FromUtf8(shell + "QVLiveUpgrade")), os::text::FromUtf8(localVersion));
    EXPECT_FALSE(std::filesystem::exists(shell + "QVLiveUpgrade.download"));
    // The version check names product and version only.
    int checks = 0;
    for (const std::string& request : relay.Requests()) {
        if (request.find("ns1:checkQVVersion>") == std::string::npos) continue;
        ++checks;
        EXPECT_NE(request.find("<productId>7</productId><version>1.0.0</version></ns1:checkQVVersion>"),
                  std::string::npos)
            << request;
    }
    EXPECT_EQ(checks, 1);
    if (!rightDigest || versionless) {
        EXPECT_NE(values.at("status").find("QVLiveUpgrade.exe文件下载失败"), std::string::npos) << output;
    }
}

TEST_F(Updater, AFailingFirstAddressFallsToTheNext) { CheckUpgraderDownload(true, "1", "2.0.0.0"); }

TEST_F(Updater, AWrongDigestKeepsTheOldUpgrader) { CheckUpgraderDownload(false, "0", "1.0.0.0"); }

TEST_F(Updater, ADownloadWithoutAVersionKeepsTheOldUpgrader) { CheckUpgraderDownload(true, "0", "1.0.0.0", true); }

// The blocks are named after the client type as the settings' buffer holds it: 19 characters at
// most, "ERROR" when the key is missing.
TEST_F(Updater, TheBlocksAreNamedAfterTheClientTypeCutToNineteenCharacters)
{
    Start(Scenario());
    const std::string longType = "qx" + std::to_string(::getpid()) + std::string(30, 'z');
    const struct {
        std::string settings;
        std::string names;
    } cases[] = {{"[shell]\nclienttype=" + longType + "\n", longType.substr(0, 19)}, {"[shell]\n", "ERROR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        Write(shell + "shconfig/shellcfg.ini", c.settings);
        std::filesystem::remove(shell + "probe.txt");
        std::string output;
        const auto values = RunHost({"KVX_UPDATER_ANSWER=yes"}, &output);
        EXPECT_EQ(values.at("result"), "1") << output;
        const std::string dump = Read(shell + "probe.txt");
        EXPECT_NE(dump.find(":" + c.names + "_08001:" + c.names + "_08002:64\n"), std::string::npos) << dump;
        // The probe shows its window for two seconds, and a host takes any upgrader's window for its own: the
        // next case's host would find this one's and end before its probe wrote anything.
        for (int i = 0; i < 200 && os::bus::FindWindow(L"登陆器升级"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The address is used as written, a final separator and all; the upgrader check sends the first
// three numbers of the upgrader's version, "0.0.0" without one, and a current upgrader is not
// fetched again: the hand-off starts the one there.
TEST_F(Updater, TheUpgraderCheckSendsItsVersionAndACurrentUpgraderStays)
{
    Scenario s;
    s.localUpgrader = "2.3.4.5";
    Start(s);
    TestKit::LoopbackHttpServer relay(server->Port());
    const std::string relayAddress = "http://127.0.0.1:" + std::to_string(relay.Port());
    const auto writeAddress = [&](const std::string& address) {
        Write(shell + "shconfig/shellversion.ini",
              "[shell option]\nversion=1.0.0\n[service address]\naddress=" + address + "\n");
    };
    writeAddress(relayAddress + "/");
    RunHost();
    ASSERT_FALSE(relay.Requests().empty());
    EXPECT_EQ(relay.Requests()[0].rfind("POST //webservice/upgrade/QVVersionCheck ", 0), 0u) << relay.Requests()[0];

    writeAddress(relayAddress);
    const std::string before = Read(shell + "QVLiveUpgrade");
    const struct {
        bool upgraderThere;
        std::string sent;
    } cases[] = {{true, "2.3.4"}, {false, "0.0.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        if (!c.upgraderThere) std::filesystem::remove(shell + "QVLiveUpgrade");
        const std::size_t asked = relay.Requests().size();
        std::string output;
        const auto values = RunHost({"KVX_UPDATER_ANSWER=yes"}, &output);
        EXPECT_EQ(values.at("result"), "1") << output;
        const std::vector<std::string> requests = relay.Requests();
        bool checked = false, fetched = false;
        for (std::size_t i = asked; i < requests.size(); ++i) {
            if (requests[i].find("ns1:checkUpgradeModuleFileVersion>") != std::string::npos) {
                checked = true;
                EXPECT_NE(requests[i].find("<version>" + c.sent + "</version>"), std::string::npos) << requests[i];
            }
            fetched = fetched || requests[i].rfind("GET /update/launcher/QVLiveUpgrade", 0) == 0;
        }
        EXPECT_TRUE(checked);
        EXPECT_EQ(fetched, !c.upgraderThere);
        if (c.upgraderThere) {
            EXPECT_EQ(Read(shell + "QVLiveUpgrade"), before);
        }
    }
}

// Of the answer's version entries only the first counts: its version, file name and size reach the
// hand-off.
TEST_F(Updater, OnlyTheFirstVersionEntryCounts)
{
    Start(Scenario());
    TestKit::LoopbackHttpServer relay(server->Port());
    const auto entry = [](const std::string& version, const std::string& file, int size) {
        return "<QVVersionInfoList><fileName>" + file + "</fileName><fileSize>" + std::to_string(size) +
               "</fileSize><version>" + version + "</version></QVVersionInfoList>";
    };
    relay.PushFor(
        "ns1:checkQVVersion>",
        {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:ns1=\"http://QVUpgradeModuleFile.webservice.platform/\"><SOAP-ENV:Body>"
         "<ns1:checkQVVersionResponse><return>" +
             entry("1.0.9", "first.zip", 1234) + entry("2.0.0", "second.zip", 99) + entry("3.0.0", "third.zip", 7) +
             "</return></ns1:checkQVVersionResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    Write(shell + "shconfig/shellversion.ini",
          "[shell option]\nversion=1.0.0\n[service address]\naddress=http://127.0.0.1:" + std::to_string(relay.Port()) +
              "\n");
    std::string output;
    const auto values = RunHost({"KVX_UPDATER_ANSWER=yes"}, &output);
    ASSERT_EQ(values.at("result"), "1") << output;
    const std::string dump = Read(shell + "probe.txt");
    EXPECT_EQ(BlockBytes(dump, "block1", 225, 6), std::string("1.0.9\0", 6));
    EXPECT_EQ(BlockBytes(dump, "block1", 245, 10), std::string("first.zip\0", 10));
    EXPECT_EQ(BlockBytes(dump, "block1", 845, 4), std::string("\xD2\x04\0\0", 4));  // 1234
}

// A block another process holds already: the message once, then the block is written from its first
// byte: the 849 bytes of the update information, the old bytes beyond them as they were.
TEST_F(Updater, ABlockAnotherProcessHoldsIsWrittenAfterOneMessage)
{
    Start(Scenario());
    const std::string type = "qx" + std::to_string(::getpid());
    std::unique_ptr<os::NamedMapping> held = os::NamedMapping::Create(os::text::FromUtf8(type + "_08001"), 2198);
    ASSERT_TRUE(held);
    std::memset(held->Data(), 0xAB, held->Size());
    std::string output;
    const auto values = RunHost({"KVX_UPDATER_ANSWER=yes"}, &output);
    EXPECT_EQ(values.at("result"), "1") << output;
    EXPECT_EQ(values.at("box"), "[INFO]: File mapping object has been created by other instance.") << output;
    const unsigned char* bytes = static_cast<const unsigned char*>(held->Data());
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(std::count(bytes, bytes + 849, 0xAB), 0);
    EXPECT_EQ(std::count(bytes + 849, bytes + held->Size(), 0xAB), 2198 - 849);
}
