// The sign-on through the launcher's registry against PlatformServer on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "KVXShell/ClientDL.h"
#include "KVXShell/SignOn.h"
#include "KVXShell/Startup.h"
#include "KVXShell/VersionCheck.h"
#include "Nexus/BaseTools.h"
#include "Nexus/ClientUpdate.h"
#include "Nexus/HttpLogin.h"
#include "Nexus/MsgWnd.h"
#include "ServerTestKit/ServerProcess.h"
#include "ShellTestKit.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/UiThread.h"

using namespace kvxshell;

namespace {

class ShellSignOn : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        updates = new ShellTestKit::UpdateServer("kvx-shell-store");
        updates->WriteVersion("1.0.1\n");
        server = updates->server.get();
        store = &updates->store;
    }
    static void TearDownTestSuite()
    {
        delete updates;
        updates = nullptr;
        server = nullptr;
        store = nullptr;
    }
    static void WriteVersion(const std::string& text) { updates->WriteVersion(text); }
    void SetUp() override
    {
        ASSERT_TRUE(server->Ok()) << server->Error();
        ASSERT_TRUE(temp.Ok());
        // The build's launcher folder carries the services file and the variables.
        registry =
            std::make_unique<CGoBaseCoreData>(CString(os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/../../shell/")));
        registry->InitInstance();
        host = os::text::FromUtf8(server->Host() + ":" + std::to_string(server->Port()));
        os::WritePrivateProfileString(L"shell", L"productid", L"12", settingsFile);
    }
    void TearDown() override
    {
        if (registry) registry->ExitInstance();
        registry.reset();
    }
    LoginData Data(const CString& address, const wchar_t* password = L"admin123") const
    {
        LoginData data;
        data.user = L"admin";
        std::wstring digest;
        BASETOOLS::BuildMd5Code(password, digest);
        data.digest = digest;
        data.serverAddress = address;
        return data;
    }

    static ShellTestKit::UpdateServer* updates;
    static TestKit::TempFolder* store;
    static ServerTestKit::ServerProcess* server;
    TestKit::TempFolder temp{"kvx-shell-signon"};
    CString settingsFile = CString(os::text::FromUtf8(temp.Path())) + L"shellcfg.ini";
    CShellWaypoints paths{CString(os::text::FromUtf8(temp.Path()))};
    std::unique_ptr<CGoBaseCoreData> registry;
    CString host;
};

ShellTestKit::UpdateServer* ShellSignOn::updates = nullptr;
TestKit::TempFolder* ShellSignOn::store = nullptr;
ServerTestKit::ServerProcess* ShellSignOn::server = nullptr;

}  // namespace

TEST_F(ShellSignOn, SignsOnRetriesTheOldPathAndGoesOnWithoutTheService)
{
    const CShellSettings settings(settingsFile);
    const struct {
        CString address;
        const wchar_t* password;
        bool ok;
        int code;
        CString addressAfter;
    } cases[] = {
        {host, L"admin123", true, 0, host},
        // The old path in capitals: once more at "/kvx", which stays.
        {host + L"/QVFQ", L"admin123", true, 0, host + L"/kvx"},
        // The retry refused too: the old address is put back.
        {host + L"/qvfq", L"wrong", false, 401, host + L"/qvfq"},
        {host, L"wrong", false, 401, host},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.address) + " " + os::text::ToUtf8(c.password));
        BASECORE::WEB::ClearJar();
        LoginData data = Data(c.address, c.password);
        const SignOnOutcome outcome = SignOn(*registry, settings, data);
        EXPECT_EQ(outcome.ok, c.ok) << os::text::ToUtf8(outcome.info);
        if (!c.ok) {
            EXPECT_EQ(outcome.code, c.code);
        }
        EXPECT_EQ(data.serverAddress, c.addressAfter);
        EXPECT_EQ(CLoginDataMng::Get().GetData().serverAddress, c.addressAfter);
    }
    // A server without the sign-on at either path (every answer 404): both paths asked, the address
    // stored as it was, and the chain goes on.
    {
        TestKit::LoopbackHttpServer notFound;
        const CString oldPath = os::text::FromUtf8("127.0.0.1:" + std::to_string(notFound.Port())) + L"/QVFQ";
        BASECORE::WEB::ClearJar();
        LoginData data = Data(oldPath);
        const SignOnOutcome outcome = SignOn(*registry, settings, data);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.code, 404);
        EXPECT_TRUE(outcome.GoesOn());
        EXPECT_EQ(data.serverAddress, oldPath);
        EXPECT_EQ(CLoginDataMng::Get().GetData().serverAddress, oldPath);
        const std::vector<std::string> asked = notFound.Requests();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_NE(asked[0].find("/QVFQ/"), std::string::npos) << asked[0];
        EXPECT_NE(asked[1].find("/kvx/"), std::string::npos) << asked[1];
    }
    // Signed on at the plain address, the client's service lies on the same host.
    BASECORE::WEB::ClearJar();
    LoginData data = Data(host);
    ASSERT_TRUE(SignOn(*registry, settings, data).ok);
    EXPECT_EQ(data.serviceHost, host);
}

TEST(ShellSignOnOutcome, ServerWithoutSignOnGoesOn)
{
    for (const auto& [ok, code, goesOn] :
         {std::tuple{true, 0, true}, {false, 404, true}, {false, 401, false}, {false, -1, false}}) {
        SignOnOutcome outcome;
        outcome.ok = ok;
        outcome.code = code;
        EXPECT_EQ(outcome.GoesOn(), goesOn) << code;
    }
}

TEST_F(ShellSignOn, TheServersVersionAndTheVersionsRefused)
{
    const CShellSettings settings(settingsFile);
    BASECORE::WEB::ClearJar();
    LoginData data = Data(host);
    ASSERT_TRUE(SignOn(*registry, settings, data).ok);
    const struct {
        const char* file;
        bool ok;
        int code;
        const wchar_t* version;
    } cases[] = {{"1.0.1\n", true, 0, L"1.0.1"}, {"../x\n", false, 24, L"../x"}, {"", false, 24, L""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteVersion(c.file);
        const VersionAnswer answer = QueryServerVersion(*registry, settings, paths, data);
        EXPECT_EQ(answer.ok, c.ok);
        EXPECT_EQ(answer.code, c.code);
        if (answer.code != 4) {
            EXPECT_EQ(answer.version, CString(c.version));
        }
    }
    WriteVersion("1.0.1\n");
}

TEST(ShellVersionFaults, FaultTextsToResultCodes)
{
    const struct {
        const wchar_t* text;
        int code;
    } cases[] = {{L"clienttype mismatch", 26},
                 {L"clienttype mismatch ", 4},
                 {L"登录失败：用户名或密码不正确。", 17},
                 {L"", 4},
                 {L"服务不可用", 4}};
    for (const auto& c : cases) EXPECT_EQ(VersionFaultCode(c.text), c.code) << os::text::ToUtf8(c.text);
}

namespace {

std::string Envelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"http://clientupdate.webservice.platform/\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TestKit::LoopbackHttpServer::Reply Answer(const std::string& status, const std::string& body)
{
    return {"HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n",
            Envelope(body)};
}

TestKit::LoopbackHttpServer::Reply Fault(const std::string& code, const std::string& text)
{
    return Answer("500 Internal Server Error", "<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>" +
                                                   text + "</faultstring></SOAP-ENV:Fault>");
}

}  // namespace

// Not signed on, the manager's query fails: the launcher's own client asks the service host, with
// the product id and no header; its package query carries the header "platform" = "64" on that call
// only. Seen on the wire by a recording relay in front of the server.
TEST_F(ShellSignOn, WithoutTheManagerTheOwnClientAsksAndItsPackageQueryNamesThePlatform)
{
    const CShellSettings settings(settingsFile);
    BASECORE::WEB::ClearJar();
    TestKit::LoopbackHttpServer relay(server->Port());
    LoginData data = Data(host);
    data.serviceHost = os::text::FromUtf8("127.0.0.1:" + std::to_string(relay.Port()));
    const VersionAnswer answer = QueryServerVersion(*registry, settings, paths, data);
    ASSERT_TRUE(answer.ok) << answer.code;
    EXPECT_EQ(answer.version, CString(L"1.0.1"));

    std::filesystem::create_directories(store->Path() + "update");
    std::ofstream(store->Path() + "update/1.0.1.zip", std::ios::binary) << "package bytes";
    ClientDLInfo info;
    ASSERT_TRUE(
        CClientDL::FetchDownloadInfo(*registry, data, 12, L"0.0.0", L"1.0.1", L"64", paths.GetProgramDir(), info));
    EXPECT_NE(info.blockInfo.find("QVFileBlockInfo"), std::string::npos) << info.blockInfo;
    ASSERT_EQ(info.urls.size(), 1u);
    std::filesystem::remove(store->Path() + "update/1.0.1.zip");

    const std::vector<std::string> requests = relay.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("<productId>12</productId>"), std::string::npos) << requests[0];
    EXPECT_EQ(requests[0].find("Header"), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find("<SOAP-ENV:Header><platform>64</platform></SOAP-ENV:Header>"), std::string::npos)
        << requests[1];
}

// The manager's package query names the platform from the bitness ("64" is "pc64", anything else
// "pc32"); an answer without a block table sends the launcher to its own service.
TEST_F(ShellSignOn, TheManagersPackageQueryNamesThePlatformAndAnEmptyTableAsksTheOwnService)
{
    const std::string managerAnswer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:CUpdate=\"http://clientUpdate.webservice.platform/\"><SOAP-ENV:Body>"
        "<CUpdate:getClientUpgradeInfoResponse><return><downloadInfo><blockInfo></blockInfo>"
        "<urlList>http://127.0.0.1:1/x.zip</urlList></downloadInfo></return></CUpdate:getClientUpgradeInfoResponse>"
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    for (const auto& [bitness, platform] : {std::pair{L"64", "<platform>pc64</platform>"},
                                            {L"32", "<platform>pc32</platform>"},
                                            {L"", "<platform>pc32</platform>"}}) {
        SCOPED_TRACE(platform);
        TestKit::LoopbackHttpServer stub;
        stub.PushFor("getClientUpgradeInfo",
                     {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n", managerAnswer});
        const CString stubHost = os::text::FromUtf8("127.0.0.1:" + std::to_string(stub.Port()));
        registry->Web()->GetNetWorker()->SetServHost(stubHost);
        LoginData data = Data(stubHost);
        data.serviceHost = stubHost;
        ClientDLInfo info;
        // The own service is not there (the stub's 404): no table from either.
        EXPECT_FALSE(CClientDL::FetchDownloadInfo(*registry, data, 12, L"0.0.0", L"1.0.1", bitness,
                                                  paths.GetProgramDir(), info));
        const std::vector<std::string> requests = stub.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_NE(requests[0].find("getClientUpgradeInfo"), std::string::npos) << requests[0];
        EXPECT_NE(requests[0].find(platform), std::string::npos) << requests[0];
        EXPECT_NE(requests[1].find("getClientDLInfo"), std::string::npos) << requests[1];
    }
}

// The own client's faults choose the login dialog's code and are recorded in "ShellSoap.log"; a
// server of the older form (a client fault "Unmarshalling Error") is asked again without the
// product id, through the older service library.
TEST_F(ShellSignOn, TheOwnClientsFaultsAndTheOlderForm)
{
    const CShellSettings settings(settingsFile);
    BASECORE::WEB::ClearJar();
    const struct {
        std::vector<TestKit::LoopbackHttpServer::Reply> replies;
        bool ok;
        int code;
    } cases[] = {
        {{Fault("SOAP-ENV:Server", "clienttype mismatch")}, false, 26},
        {{Fault("SOAP-ENV:Server", "登录失败：用户名或密码不正确")}, false, 17},
        {{Fault("SOAP-ENV:Server", "服务不可用")}, false, 4},
        {{Fault("SOAP-ENV:Client", "Unmarshalling Error: productId"),
          Answer("200 OK",
                 "<ns1:getServVerInfoResponse><return><clientVersion>1.0.7</clientVersion></return>"
                 "</ns1:getServVerInfoResponse>")},
         true,
         0},
        {{Fault("SOAP-ENV:Client", "Unmarshalling Error: productId"), Fault("SOAP-ENV:Server", "clienttype mismatch")},
         false,
         26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TestKit::LoopbackHttpServer stub;
        for (const auto& reply : c.replies) stub.Push(reply);
        LoginData data = Data(host);
        data.serviceHost = os::text::FromUtf8("127.0.0.1:" + std::to_string(stub.Port()));
        const VersionAnswer answer = QueryServerVersion(*registry, settings, paths, data);
        EXPECT_EQ(answer.ok, c.ok);
        EXPECT_EQ(answer.code, c.code);
        const std::vector<std::string> requests = stub.Requests();
        ASSERT_EQ(requests.size(), c.replies.size());
        if (requests.size() == 2) {
            EXPECT_EQ(requests[1].find("productId"), std::string::npos) << requests[1];
            if (c.ok) {
                EXPECT_EQ(answer.version, CString(L"1.0.7"));
            }
        }
    }
    std::string log;
    os::ReadFile(paths.GetProgramDir() + L"ShellSoap.log", log);
    EXPECT_NE(os::text::ToUtf8(os::text::FromGbk(log))
                  .find("Function:getServVerInfo\r\nFaultCode:soap-env:server\r\n"
                        "FaultStr:登录失败：用户名或密码不正确\r\n"),
              std::string::npos)
        << log;
}

namespace {

// The client-update manager's observer form, told where its report ran.
struct ThreadNoting : KVXAPP::CUpdate::IClientUpdateQuery {
    std::atomic<int> calls{0};
    std::thread::id thread;
    std::wstring version;
    void OnGetClientUpgradeInfo(void*, KVXAPP::CUpdate::UpgradeInfoResult&) override {}
    void OnGetServerVersion(void*, KVXAPP::CUpdate::VersionResult& result) override
    {
        thread = std::this_thread::get_id();
        if (result) version = result->GetData();
        ++calls;
    }
};

}  // namespace

// The launcher's UI thread asks with an observer and only runs its UI queue: the report comes
// there, without anyone pumping the thread's reports.
TEST_F(ShellSignOn, ACallWithAnObserverReportsOnTheUiThread)
{
    const CShellSettings settings(settingsFile);
    BASECORE::WEB::ClearJar();
    WriteVersion("1.0.1\n");
    LoginData data = Data(host);
    ASSERT_TRUE(SignOn(*registry, settings, data).ok);
    InstallUiReportPoster();
    BASECORE::WEBSERVICES::StGetServerVersion param{L"admin", 12};
    ThreadNoting query;
    ASSERT_NE(registry->Update()->ServiceGetServerVersion(param, &query), nullptr);
    for (int i = 0; i < 200 && query.calls == 0; ++i) {
        uikit::RunPendingUiTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    BASECORE::SetThreadPoster(nullptr);  // the other tests pump this thread's reports
    EXPECT_EQ(query.calls, 1);
    EXPECT_EQ(query.thread, std::this_thread::get_id());
    EXPECT_EQ(query.version, L"1.0.1");
}
