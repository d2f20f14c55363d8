// The launcher at an https:// server address, through the balancer ending TLS: the sign-on's pages (Boost.Beast)
// and the SOAP runners (gSOAP) reach the server, and the addresses the server hands back keep the scheme; a
// server whose certificate the system does not trust, or that names another host, is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "Nexus/HttpLogin.h"
#include "NexusFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/TlsFront.h"
#include "TestKit/TempFolder.h"

using namespace nexus_test;
using namespace BASECORE::WEBSERVICES;

namespace {

class NexusHttps : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ServerTestKit::TrustedCa();  // before the process's first TLS context
        folder = new TestKit::TempFolder("nexus-https");
        std::filesystem::create_directories(folder->Path() + "/store/update");
        WriteFile(folder->Path() + "/store/update/version.txt", "1.0.1\n");
        WriteFile(folder->Path() + "/store/update/1.0.1.zip", std::string(5000, 'f'));
        WriteFile(folder->Path() + "/WebServices.xml", kServicesXml);
        ServerTestKit::ServerProcessOptions options;
        options.storeDir = folder->Path() + "/store";
        options.extraArgs = {"--trusted-proxy", "127.0.0.1"};
        server = new ServerTestKit::ServerProcess(options);
        if (server->Ok() && ServerTestKit::TlsFront::Unavailable().empty())
            fronts = new ServerTestKit::TlsFronts({"127.0.0.1:" + std::to_string(server->Port())});
    }
    static void TearDownTestSuite()
    {
        delete fronts;
        delete server;
        delete folder;
    }
    void SetUp() override
    {
        if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(server->Ok()) << server->Error();
        ASSERT_TRUE(fronts && fronts->Ok()) << (fronts ? fronts->error : "no fronts");
        BASECORE::WEB::ClearJar();
        BASECORE::WEB::ClearCasCookies();
        registry = std::make_unique<TestRegistry>(BASETOOLS::UTF8ToUnicode(folder->Path() + "/WebServices.xml"));
        registry->InitInstance();
    }
    void TearDown() override
    {
        if (registry) registry->ExitInstance();
        registry.reset();
    }
    // Signs the demo administrator on at `root` ("https://ADDRESS:PORT") as the login dialog hands it on.
    bool SignOn(const std::string& root)
    {
        const std::wstring host = BASETOOLS::UTF8ToUnicode(root);
        registry->Web()->GetNetWorker()->SetServHost(host);
        return registry->Cas()->Login(L"admin", Digest(L"admin123"), host, L"1");
    }

    static TestKit::TempFolder* folder;
    static ServerTestKit::ServerProcess* server;
    static ServerTestKit::TlsFronts* fronts;
    std::unique_ptr<TestRegistry> registry;
};

TestKit::TempFolder* NexusHttps::folder = nullptr;
ServerTestKit::ServerProcess* NexusHttps::server = nullptr;
ServerTestKit::TlsFronts* NexusHttps::fronts = nullptr;

TEST_F(NexusHttps, SignsOnAndCallsThroughTheTlsFront)
{
    const std::string root = fronts->trusted->Root();
    ASSERT_TRUE(SignOn(root));
    EXPECT_EQ(registry->Cas()->GetErrorCode(), 200);
    // The server list names the address the launcher reached, scheme and all, and the runners call it there.
    registry->Web()->ReSetServHost(L"");
    EXPECT_EQ(registry->Web()->GetServHost(L"ClientUpdate"), BASETOOLS::UTF8ToUnicode(root));
    const KVXAPP::CUpdate::UpgradeInfoResult info = OfferedUpgrade(*registry);
    ASSERT_TRUE(info);
    ASSERT_FALSE(info->IsError()) << BASETOOLS::UnicodeToUTF8(info->GetErrorInfo());
    ASSERT_TRUE(info->GetData()->downloadInfo);
    ASSERT_EQ(info->GetData()->downloadInfo->urlList.size(), 1u);
    EXPECT_EQ(info->GetData()->downloadInfo->urlList[0], BASETOOLS::UTF8ToUnicode(root + "/update/1.0.1.zip"));
}

TEST_F(NexusHttps, RefusesAServerItCannotTrust)
{
    for (const ServerTestKit::TlsFront* front : {fronts->untrusted.get(), fronts->misnamed.get()}) {
        SCOPED_TRACE(front->Root());
        BASECORE::WEB::ClearJar();
        EXPECT_FALSE(SignOn(front->Root()));
        EXPECT_EQ(registry->Cas()->GetErrorCode(), -1);
        try {
            BASECORE::WEB::HttpGet(front->Root() + "/login");
            ADD_FAILURE() << "a page came from a server that failed the check";
        } catch (const BASECORE::WEB::HttpClientError& e) {
            EXPECT_NE(std::string(e.what()).find("certificate verify failed"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
