// The managers against PlatformServer on loopback: sign-on, server list, client updates.
#include <gtest/gtest.h>

#include <filesystem>

#include "Nexus/HttpLogin.h"
#include "Nexus/MsgWnd.h"
#include "NexusFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"

using namespace nexus_test;
using namespace BASECORE::WEBSERVICES;

namespace {

class NexusServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TestKit::TempFolder("nexus-server");
        const std::string update = folder->Path() + "/store/update";
        std::filesystem::create_directories(update);
        WriteFile(update + "/version.txt", "1.0.1\n");
        WriteFile(update + "/1.0.0-1.0.1.zip", std::string(3000, 'd'));
        WriteFile(update + "/1.0.1.zip", std::string(5000, 'f'));
        WriteFile(folder->Path() + "/WebServices.xml", kServicesXml);
        ServerTestKit::ServerProcessOptions options;
        options.storeDir = folder->Path() + "/store";
        server = new ServerTestKit::ServerProcess(options);
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete folder;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->Ok()) << server->Error();
        // The jar and the replay list are process-wide: a granting ticket of an earlier test would
        // skip the form, and a replayed one would replace this test's own.
        BASECORE::WEB::ClearJar();
        BASECORE::WEB::ClearCasCookies();
        registry = std::make_unique<TestRegistry>(BASETOOLS::UTF8ToUnicode(folder->Path() + "/WebServices.xml"));
        registry->InitInstance();
        host = BASETOOLS::UTF8ToUnicode(server->Host() + ":" + std::to_string(server->Port()));
        registry->Web()->GetNetWorker()->SetServHost(host);
    }
    void TearDown() override
    {
        if (registry) registry->ExitInstance();
        registry.reset();
    }
    bool SignOn(const std::wstring& user = L"admin", const std::wstring& password = L"admin123",
                const std::wstring& path = L"")
    {
        registry->Web()->GetNetWorker()->SetServHost(host + path);
        const bool ok = registry->Cas()->Login(user, Digest(password), L"http://" + host + path, L"1");
        registry->Web()->GetNetWorker()->SetServHost(host);
        return ok;
    }

    static TestKit::TempFolder* folder;
    static ServerTestKit::ServerProcess* server;
    std::unique_ptr<TestRegistry> registry;
    std::wstring host;
};

TestKit::TempFolder* NexusServer::folder = nullptr;
ServerTestKit::ServerProcess* NexusServer::server = nullptr;

const wchar_t* const kConnectFailure = L"服务器连接失败，请检查网络是否可用或者服务器地址拼写正确！";

TEST_F(NexusServer, SignOnAtTheLoginPathsAndRefusals)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* password;
        bool ok;
        int code;
    } cases[] = {
        {L"", L"admin123", true, 200}, {L"/kvx", L"admin123", true, 200},   {L"/cas", L"admin123", true, 200},
        {L"", L"wrong", false, 401},   {L"/qvfq", L"admin123", false, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BASETOOLS::UnicodeToUTF8(std::wstring(c.path) + L" " + c.password));
        // A live granting ticket in the jar would sign on without the form.
        BASECORE::WEB::ClearJar();
        EXPECT_EQ(SignOn(L"admin", c.password, c.path), c.ok);
        EXPECT_EQ(registry->Cas()->GetErrorCode(), c.code);
        std::wstring info;
        registry->Cas()->GetErrorInfo(info);
        if (!c.ok) {
            EXPECT_EQ(info, kConnectFailure);
        }
    }
}

TEST_F(NexusServer, ALiveGrantingTicketSignsOnWithoutTheForm)
{
    ASSERT_TRUE(SignOn());
    // The jar holds the granting ticket of the first sign-on: the page answers signed on.
    EXPECT_TRUE(SignOn(L"admin", L"wrong"));
    EXPECT_EQ(registry->Cas()->GetErrorCode(), 200);
}

TEST_F(NexusServer, ADeadServerFailsWithCodeMinusOne)
{
    registry->Web()->GetNetWorker()->SetServHost(L"127.0.0.1:" + std::to_wstring(TestKit::ClosedLoopbackPort()));
    EXPECT_FALSE(registry->Cas()->Login(L"admin", Digest(L"admin123"), L"x", L"1"));
    EXPECT_EQ(registry->Cas()->GetErrorCode(), -1);
}

TEST_F(NexusServer, ServerListReaddressesTheRunners)
{
    ASSERT_TRUE(SignOn());
    registry->Web()->ReSetServHost(L"");
    EXPECT_EQ(registry->Web()->GetServHost(L"KVXClient.exe"), host);
    EXPECT_EQ(registry->Web()->GetServHost(L"SAS"), host);
    EXPECT_EQ(registry->Web()->GetServHost(L"nothing"), L"");
}

TEST_F(NexusServer, ServerVersionAndUpgradeInfo)
{
    ASSERT_TRUE(SignOn());
    const KVXAPP::CUpdate::UpgradeInfoResult info = OfferedUpgrade(*registry);
    ASSERT_TRUE(info);
    ASSERT_FALSE(info->IsError()) << BASETOOLS::UnicodeToUTF8(info->GetErrorInfo());
    auto download = info->GetData()->downloadInfo;
    ASSERT_TRUE(download);
    EXPECT_TRUE(download->incremental);
    EXPECT_EQ(download->fileSize, 3000);
    std::string bytes(3000, 'd'), md5;
    BASETOOLS::BuildMd5Code(bytes, md5);
    EXPECT_EQ(download->fileMd5, BASETOOLS::UTF8ToUnicode(md5));
    ASSERT_EQ(download->urlList.size(), 1u);
    EXPECT_EQ(download->urlList[0], L"http://" + host + L"/update/1.0.0-1.0.1.zip");
    EXPECT_GT(info->GetData()->publishTime, 0);
}

TEST_F(NexusServer, CallsWithoutTheSignOnFailWithTheServerFault)
{
    StGetServerVersion param{L"admin", 1};
    KVXAPP::CUpdate::VersionResult version;
    registry->Update()->ServiceGetServerVersion(param, version);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->IsError());
    EXPECT_EQ(version->GetErrorCode(), L"SOAP-ENV:Server");
    EXPECT_EQ(version->GetErrorInfo(), L"请重新登录.");
    EXPECT_EQ(version->GetData(), L"");

    auto upgrade = std::make_shared<StClientUpgradeParam>();
    KVXAPP::CUpdate::UpgradeInfoResult info;
    registry->Update()->ServiceGetClientUpgradeInfo(upgrade, info);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsError());
    EXPECT_FALSE(info->GetData()->downloadInfo);
}

struct VersionQuery : KVXAPP::CUpdate::IClientUpdateQuery {
    int calls = 0;
    void* handle = nullptr;
    std::wstring version;
    void OnGetClientUpgradeInfo(void*, KVXAPP::CUpdate::UpgradeInfoResult&) override {}
    void OnGetServerVersion(void* h, KVXAPP::CUpdate::VersionResult& result) override
    {
        ++calls;
        handle = h;
        if (result) version = result->GetData();
    }
};

TEST_F(NexusServer, ObserverFormsReportOnTheStartingThread)
{
    ASSERT_TRUE(SignOn());
    StGetServerVersion param{L"admin", 1};
    VersionQuery query;
    void* handle = registry->Update()->ServiceGetServerVersion(param, &query);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(query.calls, 0);  // nothing before this thread pumps its reports
    for (int i = 0; i < 100 && query.calls == 0; ++i) BASECORE::PumpMessages(100);
    EXPECT_EQ(query.calls, 1);
    EXPECT_EQ(query.handle, handle);
    EXPECT_EQ(query.version, L"1.0.1");

    // A null query cancels the report; the call still runs to its end.
    VersionQuery cancelled;
    void* second = registry->Update()->ServiceGetServerVersion(param, &cancelled);
    registry->Update()->ReSetObserver(second, nullptr);
    registry->Update()->ReSetObserver(reinterpret_cast<void*>(0x1), nullptr);  // no such call: nothing
    for (int i = 0; i < 10; ++i) BASECORE::PumpMessages(100);
    EXPECT_EQ(cancelled.calls, 0);
}

}  // namespace
