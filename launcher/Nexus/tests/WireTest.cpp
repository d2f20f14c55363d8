// The SOAP runners on the wire, against a scripted loopback stub: the messages both ways, cookies,
// faults and redirects.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Nexus/HttpLogin.h"
#include "NexusFixture.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnNetwork.h"
#include "TestKit/TempFolder.h"

using namespace nexus_test;
using namespace BASECORE::WEB;
using namespace BASECORE::WEBSERVICES;
using TestKit::LoopbackHttpServer;

namespace {

// Whether one object was freed: the test binary's delete notes it (a runner's output objects are
// its own, and the allocator hands a just-freed block straight back, so an address alone tells nothing).
std::atomic<void*> gWatched{nullptr};
std::atomic<bool> gWatchedFreed{false};

void NoteFree(void* p) noexcept
{
    if (p && p == gWatched.load(std::memory_order_relaxed)) gWatchedFreed.store(true);
}

}  // namespace

void operator delete(void* p) noexcept
{
    NoteFree(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    NoteFree(p);
    std::free(p);
}

namespace {

const char* kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";

std::string Envelope(const std::string& body, const char* ns = "http://clientUpdate.webservice.platform/")
{
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:CUpdate=\"") +
           ns + "\" xmlns:SASS=\"http://casLoginService.webservice.platform/\"><SOAP-ENV:Body>" + body +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Fault(const std::string& code, const std::string& text)
{
    return Envelope(
        "<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>" + text +
        "</faultstring><detail><CUpdate:Exception><message>m</message></CUpdate:Exception></detail></SOAP-ENV:Fault>");
}

class Wire : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(folder.Path() + "/WebServices.xml", kServicesXml);
        registry = std::make_unique<TestRegistry>(BASETOOLS::UTF8ToUnicode(folder.Path() + "/WebServices.xml"));
        registry->InitInstance();
        host = "127.0.0.1:" + std::to_string(stub.Port());
        registry->Web()->GetNetWorker()->SetServHost(BASETOOLS::UTF8ToUnicode(host));
    }
    void TearDown() override { registry->ExitInstance(); }

    KVXAPP::CUpdate::UpgradeInfoResult UpgradeInfo(const std::string& answerBody, const char* head = kOk)
    {
        stub.Push({head, Envelope(answerBody)});
        auto param = std::make_shared<StClientUpgradeParam>();
        param->startVersion = L"1.0.0";
        param->toVersion = L"版本";
        param->productId = 3;
        KVXAPP::CUpdate::UpgradeInfoResult info;
        registry->Update()->ServiceGetClientUpgradeInfo(param, info);
        return info;
    }
    StServError RunVersion(const LoopbackHttpServer::Reply& reply, std::shared_ptr<IWebServ>* keep = nullptr)
    {
        stub.Push(reply);
        auto service = registry->Web()->GetWebServObj(L"ClientUpdate_getServerVersion");
        service->Run();
        service->Wait();
        StServError error;
        service->GetErrorInfo(error);
        if (keep) *keep = service;
        return error;
    }

    TestKit::TempFolder folder{"nexus-wire"};
    LoopbackHttpServer stub;
    std::unique_ptr<TestRegistry> registry;
    std::string host;
};

}  // namespace

TEST_F(Wire, UpgradeInfoReading)
{
    struct Case {
        const char* name;
        std::string body;
        bool error;
        bool hasDownload;
        std::int64_t size;
        bool incremental;
        std::vector<std::wstring> urls;
        std::int64_t publishTime;
        std::wstring title;
    } cases[] = {
        {"no return", "<CUpdate:getClientUpgradeInfoResponse/>", false, false, 0, false, {}, 0, L""},
        {"no downloadInfo",
         "<CUpdate:getClientUpgradeInfoResponse><return><title>t</title></return></"
         "CUpdate:getClientUpgradeInfoResponse>",
         false,
         true,
         0,
         false,
         {},
         0,
         L"t"},
        {"order-free, unknown, nil, duplicates, offset",
         "<CUpdate:getClientUpgradeInfoResponse><return><publishTime>2024-01-02T08:00:00+08:00</publishTime>"
         "<extra><deep>x</deep></extra><title>第一</title><title>second</title><description xsi:nil=\"true\"/>"
         "<downloadInfo><urlList>u1</urlList><urlList>u2</urlList><p2pServerURL>p</p2pServerURL><urlList>u3</urlList>"
         "<incremental>1</incremental><fileSize>123456789012</fileSize></downloadInfo></return>"
         "</CUpdate:getClientUpgradeInfoResponse>",
         false,
         true,
         123456789012,
         true,
         {L"u1", L"u2", L"u3"},
         1704153600,
         L"第一"},
        {"yes as a boolean",
         "<CUpdate:getClientUpgradeInfoResponse><return><downloadInfo><incremental>yes</incremental></downloadInfo>"
         "</return></CUpdate:getClientUpgradeInfoResponse>",
         true,
         false,
         0,
         false,
         {},
         0,
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = UpgradeInfo(c.body);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->IsError(), c.error) << BASETOOLS::UnicodeToUTF8(info->GetErrorInfo());
        auto record = info->GetData();
        ASSERT_TRUE(record);
        EXPECT_EQ(bool(record->downloadInfo), c.hasDownload);
        EXPECT_EQ(record->title, c.title);
        EXPECT_EQ(record->publishTime, c.publishTime);
        if (record->downloadInfo) {
            EXPECT_EQ(record->downloadInfo->fileSize, c.size);
            EXPECT_EQ(record->downloadInfo->incremental, c.incremental);
            EXPECT_EQ(record->downloadInfo->urlList, c.urls);
        }
    }
    // The request: the parameter's members in order, texts in UTF-8, SOAPAction "".
    const std::string request = stub.Requests().front();
    EXPECT_NE(request.find("SOAPAction: \"\""), std::string::npos) << request;
    EXPECT_NE(request.find("<param><platform/><productId>3</productId><startVersion>1.0.0</startVersion>"
                           "<toVersion>版本</toVersion><username/></param>"),
              std::string::npos)
        << request;
    EXPECT_EQ(request.find("SOAP-ENV:Header"), std::string::npos);
}

// Without a parameter record the request still carries the parameter element, with no member.
TEST_F(Wire, AnEmptyParameterSendsABareParameterElement)
{
    stub.Push({kOk, Envelope("<CUpdate:getClientUpgradeInfoResponse/>")});
    std::shared_ptr<StClientUpgradeParam> none;
    KVXAPP::CUpdate::UpgradeInfoResult info;
    registry->Update()->ServiceGetClientUpgradeInfo(none, info);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->IsError()) << BASETOOLS::UnicodeToUTF8(info->GetErrorInfo());
    const std::string body = LoopbackHttpServer::BodyOf(stub.LastRequest());
    EXPECT_NE(body.find("<CUpdate:getClientUpgradeInfo><param></param></CUpdate:getClientUpgradeInfo>"),
              std::string::npos)
        << body;
}

// A runner's first run reads into the output object it was made with; each later run replaces it, so
// the output of a run is read before the next one starts.
TEST_F(Wire, ARunnersLaterRunsReplaceItsOutputObject)
{
    auto service = registry->Web()->GetWebServObj(L"ClientUpdate_getServerVersion");
    ASSERT_TRUE(service);
    ASSERT_TRUE(service->GetOutput());
    const std::string answer =
        "<CUpdate:getServerVersionResponse><return>1</return></CUpdate:getServerVersionResponse>";
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        void* const before = dynamic_cast<void*>(service->GetOutput());
        gWatched = before;
        gWatchedFreed = false;
        stub.Push({kOk, Envelope(answer)});
        service->Run();
        service->Wait();
        EXPECT_EQ(gWatchedFreed.load(), run > 1) << "the output object before this run";
    }
    gWatched = nullptr;
}

TEST_F(Wire, VersionRequestCarriesItsTwoMembers)
{
    stub.Push(
        {kOk, Envelope("<CUpdate:getServerVersionResponse><return>2.0</return></CUpdate:getServerVersionResponse>")});
    StGetServerVersion param{L"张工", 5};
    KVXAPP::CUpdate::VersionResult version;
    registry->Update()->ServiceGetServerVersion(param, version);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->GetData(), L"2.0");
    EXPECT_NE(
        stub.LastRequest().find(
            "<CUpdate:getServerVersion><username>张工</username><productId>5</productId></CUpdate:getServerVersion>"),
        std::string::npos)
        << stub.LastRequest();
    EXPECT_NE(stub.LastRequest().find("POST /kvxcommon/webservice/common/clientUpdate HTTP/1.1"), std::string::npos);
}

TEST_F(Wire, FaultKinds)
{
    const std::string soap12 =
        "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
        "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text "
        "xml:lang=\"en\">from 1.2</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>";
    struct Case {
        const char* name;
        LoopbackHttpServer::Reply reply;
        int kind;
        std::wstring code;
        std::wstring text;
    } cases[] = {
        {"server",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\n", Fault("SOAP-ENV:Server", "服务器")},
         0,
         L"SOAP-ENV:Server",
         L"服务器"},
        {"client",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\n", Fault("SOAP-ENV:Client", "bad")},
         1,
         L"SOAP-ENV:Client",
         L"bad"},
        {"other",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\n", Fault("SOAP-ENV:Other", "gone")},
         0,
         L"SOAP-ENV:Other",
         L""},
        // Read as such; its code is neither of the two the texts are kept for.
        {"soap 1.2",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml\r\n", soap12},
         0,
         L"SOAP-ENV:Receiver",
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StServError error = RunVersion(c.reply);
        EXPECT_NE(error.code, 0);
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.faultCode, c.code);
        EXPECT_EQ(error.faultText, c.text);
    }
}

// A connection the server refuses is the client side's failure: the runner's record holds the client fault
// with the system's text, as for a fault of the client's own.
TEST_F(Wire, ARefusedConnectionIsRecordedAsAClientFault)
{
    // A loopback port nothing listens on: one the test held a moment and let go.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(held);
    registry->Web()->GetNetWorker()->SetServHost(L"127.0.0.1:" + std::to_wstring(ntohs(address.sin_port)));
    auto service = registry->Web()->GetWebServObj(L"ClientUpdate_getServerVersion");
    service->Run();
    service->Wait();
    StServError error;
    service->GetErrorInfo(error);
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(error.kind, 1);
    EXPECT_EQ(error.faultCode, L"SOAP-ENV:Client");
    EXPECT_FALSE(error.faultText.empty());
}

TEST_F(Wire, SessionCookieAndRedirects)
{
    // No session yet and an answer without one: the store stays not valid.
    ICookie* store = registry->Web()->GetNetWorker()->GetCookie(BASETOOLS::UTF8ToUnicode(host));
    RunVersion({kOk, Envelope("<CUpdate:getServerVersionResponse/>")});
    EXPECT_FALSE(store->IsValid());
    // No session yet: the answer's cookie makes the store valid; the next call carries it.
    const StServError first = RunVersion(
        {std::string(kOk) + "Set-Cookie: JSESSIONID=S1; Path=/\r\n",
         Envelope("<CUpdate:getServerVersionResponse><return>1</return></CUpdate:getServerVersionResponse>")});
    EXPECT_EQ(first.code, 0);
    EXPECT_TRUE(store->IsValid());
    EXPECT_EQ(store->GetProp("VALUE"), "S1");
    // Gone stale, the store is locked by the next call, which sends the cookie it holds; an answer
    // without a cookie makes it valid again with that one.
    dynamic_cast<CCookie*>(store)->SetLastUse(static_cast<std::int64_t>(std::time(nullptr)) - 1800);
    RunVersion({kOk, Envelope("<CUpdate:getServerVersionResponse/>")});
    EXPECT_NE(stub.LastRequest().find("JSESSIONID=S1"), std::string::npos) << stub.LastRequest();
    EXPECT_TRUE(store->IsValid());
    EXPECT_EQ(store->GetProp("VALUE"), "S1");

    // A redirect off the sign-on server is followed by the call's own runner, for one run.
    registry->Web()->GetNetWorker()->SetServHost(BASETOOLS::UTF8ToUnicode(host + "/sso"));
    stub.Push({"HTTP/1.1 302 Found\r\nLocation: http://" + host + "/moved/here\r\n", ""});
    std::shared_ptr<IWebServ> service;
    const StServError moved = RunVersion({kOk, Envelope("<CUpdate:getServerVersionResponse/>")}, &service);
    EXPECT_EQ(moved.code, 0);
    EXPECT_EQ(moved.location, "http://" + host + "/moved/here");
    EXPECT_NE(stub.LastRequest().find("POST /moved/here HTTP/1.1"), std::string::npos);
    // The next call of the same runner goes to its endpoint again.
    service->Run();
    service->Wait();
    EXPECT_NE(stub.LastRequest().find("POST /sso/kvxcommon/webservice/common/clientUpdate HTTP/1.1"),
              std::string::npos);
}

// A runner's record is not reset between its runs: a redirect whose answer has no fault sets the
// location and leaves the fault fields of the earlier fault, and so does the run that follows it.
TEST_F(Wire, ARedirectWithoutAFaultKeepsTheFaultFieldsOfAnEarlierRun)
{
    std::shared_ptr<IWebServ> service;
    const StServError failed = RunVersion(
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\n", Fault("SOAP-ENV:Server", "服务器")},
        &service);
    ASSERT_EQ(failed.faultText, L"服务器");
    EXPECT_TRUE(failed.location.empty());
    registry->Web()->GetNetWorker()->SetServHost(BASETOOLS::UTF8ToUnicode(host + "/sso"));
    stub.Push({"HTTP/1.1 302 Found\r\nLocation: http://" + host + "/moved/here\r\n", ""});
    stub.Push({kOk, Envelope("<CUpdate:getServerVersionResponse/>")});
    service->Run();
    service->Wait();
    StServError moved;
    service->GetErrorInfo(moved);
    EXPECT_EQ(moved.code, 0);
    EXPECT_EQ(moved.location, "http://" + host + "/moved/here");
    EXPECT_EQ(moved.kind, 0);
    EXPECT_EQ(moved.faultCode, L"SOAP-ENV:Server");
    EXPECT_EQ(moved.faultText, L"服务器");
}

// With no address anywhere (none of the runner's own, the network worker's empty) the call's address
// has no host: it is refused and reaches no server, not even one on the default ports of the machine
// it runs on, which the test owns in a network namespace of its own.
TEST(Runner, WithoutAnyAddressTheCallReachesNoServer)
{
    const bool ran = TestKit::RunInOwnNetwork([] {
        LoopbackHttpServer port80(0, 80), port8080(0, 8080);
        TestKit::TempFolder folder("nexus-noaddress");
        WriteFile(folder.Path() + "/WebServices.xml", kServicesXml);
        TestRegistry registry(BASETOOLS::UTF8ToUnicode(folder.Path() + "/WebServices.xml"));
        registry.InitInstance();
        registry.Web()->GetNetWorker()->SetServHost(L"");
        auto service = registry.Web()->GetWebServObj(L"ClientUpdate_getServerVersion");
        ASSERT_TRUE(service);
        service->Run();
        service->Wait();
        StServError error;
        service->GetErrorInfo(error);
        EXPECT_NE(error.code, 0);
        EXPECT_EQ(port80.RequestCount(), 0u);
        EXPECT_EQ(port8080.RequestCount(), 0u);
        registry.ExitInstance();
    });
    if (!ran) GTEST_SKIP() << "no network namespace of the test's own here";
}

TEST_F(Wire, ServerListOfTheSignOnService)
{
    stub.Push(
        {kOk,
         Envelope("<SASS:getServUrlResponse><return><serverURL>https://h:9</serverURL><serverName>SAS</serverName>"
                  "</return><return><serverName>B</serverName></return><return><serverName>ClientUpdate</serverName>"
                  "<serverURL>http://u:1</serverURL></return></SASS:getServUrlResponse>")});
    registry->Web()->ReSetServHost(L"");
    // A server named at https keeps its scheme, so the calls to it go by TLS; http needs none.
    EXPECT_EQ(registry->Web()->GetServHost(L"SAS"), L"https://h:9");
    EXPECT_EQ(registry->Web()->GetServHost(L"B"), L"");
    EXPECT_EQ(registry->Web()->GetServHost(L"NotListed"), L"");
    EXPECT_EQ(registry->Web()->GetServHost(L"ClientUpdate"), L"u:1");
    EXPECT_NE(stub.LastRequest().find("<SASS:getServUrl></SASS:getServUrl>"), std::string::npos) << stub.LastRequest();
    // A failing list: every runner back on the network worker's address.
    stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\n", Fault("SOAP-ENV:Server", "x")});
    registry->Web()->ReSetServHost(L"");
    EXPECT_EQ(registry->Web()->GetServHost(L"SAS"), L"");
}

// The server-URL manager's own answer: an empty list, and entries in the message's order with a
// missing member as an empty text.
TEST_F(Wire, TheServerListManagersAnswer)
{
    struct Case {
        const char* name;
        std::string returns;
        std::vector<std::wstring> entries;  // serverName|serverURL
    } cases[] = {
        {"empty", "", {}},
        {"in order, members missing",
         "<return><serverName>A</serverName></return><return><serverURL>http://u:1</serverURL></return>"
         "<return><serverName>C</serverName><serverURL>http://c:3</serverURL></return>",
         {L"A|", L"|http://u:1", L"C|http://c:3"}},
    };
    auto* manager = dynamic_cast<KVXAPP::SASS::IQvwsSasMgr*>(registry->GetManager(L"KVX_QvwsSas_MGR"));
    ASSERT_TRUE(manager);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub.Push({kOk, Envelope("<SASS:getServUrlResponse>" + c.returns + "</SASS:getServUrlResponse>")});
        KVXAPP::SASS::ServerUrlsResult result;
        manager->ServiceGetServUrl(result);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->IsError()) << BASETOOLS::UnicodeToUTF8(result->GetErrorInfo());
        EXPECT_EQ(result->Size(), static_cast<int>(c.entries.size()));
        std::vector<std::wstring> entries;
        for (result->First(); !result->IsDone(); result->Next())
            entries.push_back(result->CurrentItem()->serverName + L"|" + result->CurrentItem()->serverURL);
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(Managers, WithoutAWebManagerAnswerUnavailable)
{
    KVXAPP::CUpdate::CClientUpdateMgr alone;
    StGetServerVersion param;
    KVXAPP::CUpdate::VersionResult version;
    EXPECT_EQ(alone.ServiceGetServerVersion(param, version), nullptr);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->IsError());
    EXPECT_EQ(version->GetErrorCode(), L"-1");
    EXPECT_EQ(version->GetErrorInfo(), L"服务不可用");
}

namespace {

// A service object of any name that notes what a manager asks of it.
class NamedService : public IWebServ {
public:
    explicit NamedService(std::wstring name) : m_name(std::move(name)) {}
    std::wstring GetName() override { return m_name; }
    IInput* GetInput() override { return nullptr; }
    IOutput* GetOutput() override
    {
        ++asked;
        return nullptr;
    }
    bool Run() override { return true; }
    void Wait() override {}
    bool IsAsync() override { return false; }
    void GetErrorInfo(StServError&) override { ++asked; }
    void SetParam(StServParam&) override {}
    void SetServHost(const std::wstring&) override {}
    int asked = 0;

private:
    std::wstring m_name;
};

}  // namespace

// A service object of a name the manager does not serve gives no result; a report for a call the
// manager does not hold asks nothing of it.
TEST(Managers, AnotherServicesNameGivesNoResultAndAReportWithoutACallIsIgnored)
{
    NamedService test(L"test");
    KVXAPP::CUpdate::CClientUpdateMgr update;
    KVXAPP::SASS::CQvwsSasMgr urls;
    EXPECT_EQ(update.ServResponse(&test), nullptr);
    EXPECT_EQ(urls.ServResponse(&test), nullptr);
    const int askedByTheResponses = test.asked;
    update.NotifyWSEvent(&test);
    urls.NotifyWSEvent(&test);
    update.NotifyWSEvent(nullptr);
    EXPECT_EQ(test.asked, askedByTheResponses);
}

namespace {

// A web manager that hands out a new named service object per call and keeps none of them.
class OneServiceWeb : public BASECORE::FRAME::CMgrObject, public IWebMgr {
public:
    OneServiceWeb() : CMgrObject(L"AppWebServiceMgr") {}
    void InitObject() override {}
    void ConnectObject() override {}
    void ReleaseObject() override {}
    void ReSetServHost(const std::wstring&) override {}
    std::wstring GetServHost(const std::wstring&) override { return std::wstring(); }
    INetWorker* GetNetWorker() override { return nullptr; }
    std::shared_ptr<IWebServ> GetWebServObj(const std::wstring& name) override
    {
        auto service = std::make_shared<NamedService>(name);
        made = service;
        return service;
    }
    std::weak_ptr<NamedService> made;
};

class OneServiceRegistry : public BASECORE::FRAME::CBaseCoreData {
public:
    void CreateMgrObjects(std::list<BASECORE::FRAME::IMgrObject*>& managers) override
    {
        managers.push_back(web = new OneServiceWeb);
        managers.push_back(update = new KVXAPP::CUpdate::CClientUpdateMgr);
    }
    void PostInitInstance() override {}
    OneServiceWeb* web = nullptr;
    KVXAPP::CUpdate::CClientUpdateMgr* update = nullptr;
};

class CountingQuery : public KVXAPP::CUpdate::IClientUpdateQuery {
public:
    void OnGetClientUpgradeInfo(void*, KVXAPP::CUpdate::UpgradeInfoResult&) override { ++calls; }
    void OnGetServerVersion(void*, KVXAPP::CUpdate::VersionResult&) override { ++calls; }
    int calls = 0;
};

}  // namespace

// ReSetObserver on a pending observer call: another query takes its report; a null query drops the
// call, so its end asks nothing and the manager holds its service object no longer.
TEST(Managers, ReSetObserverRedirectsOrDropsAPendingCall)
{
    OneServiceRegistry registry;
    ASSERT_TRUE(registry.InitInstance());
    StGetServerVersion param{L"admin", 1};
    CountingQuery first, second;

    void* handle = registry.update->ServiceGetServerVersion(param, &first);
    ASSERT_NE(handle, nullptr);
    std::shared_ptr<NamedService> service = registry.web->made.lock();
    ASSERT_TRUE(service);
    registry.update->ReSetObserver(handle, &second);
    registry.update->NotifyWSEvent(service.get());
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);

    handle = registry.update->ServiceGetServerVersion(param, &first);
    ASSERT_NE(handle, nullptr);
    service = registry.web->made.lock();
    ASSERT_TRUE(service);
    registry.update->ReSetObserver(handle, nullptr);
    registry.update->NotifyWSEvent(service.get());
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    service.reset();
    EXPECT_TRUE(registry.web->made.expired());
    EXPECT_TRUE(registry.ExitInstance());
}
