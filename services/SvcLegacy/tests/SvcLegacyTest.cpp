// SvcLegacy against PlatformServer on loopback (through a recording relay) and against scripted
// replies; the server's client-update half through the generated proxy for the package call.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CommonKit/Digest.h"
#include "LegacySoapClientUpdateWebServiceImplServiceSoapBindingProxy.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/TlsFront.h"
#include "SvcLegacy/SvcLegacy.h"
#include "SvcLegacy/WebService.h"
#include "TestHttpClient.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OpenStdin.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

// The digest sign-in sends for the demo estimator.
std::string Digest()
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", digest);
    return os::text::ToUtf8(digest);
}
const std::string kDigest = Digest();

std::string FileMd5(const std::string& path) { return os::text::ToUtf8(TKVX_TOOLBOX::GetFileMD5Code(path.c_str())); }

std::string Envelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"http://clientupdate.webservice.platform/\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TestKit::LoopbackHttpServer::Reply Ok(const std::string& body)
{
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n", Envelope(body)};
}

class SvcLegacyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_update = std::make_unique<TestKit::TempFolder>("svclegacy-update");
        os::WriteFile(os::FromNativePath(s_update->Path() + "/version.txt"), "5.2.0.18\r\n");
        ServerTestKit::ServerProcessOptions options;
        options.extraArgs = {"--update-dir", s_update->Path(), "--block-size", "4096"};
        s_server = std::make_unique<ServerTestKit::ServerProcess>(options);
        if (s_server->Ok()) s_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
    }
    static void TearDownTestSuite()
    {
        s_relay.reset();
        s_server.reset();
        s_update.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        m_logs = std::make_unique<TestKit::TempFolder>("svclegacy-log");
    }

    static CString HostOf(int port) { return L"127.0.0.1:" + os::text::FromUtf8(std::to_string(port)); }
    StServVerParam Param(int port, const CString& password = os::text::FromUtf8(kDigest)) const
    {
        return {HostOf(port), L"estimator", password, os::text::FromUtf8(m_logs->Path() + "/")};
    }
    std::string Log() const
    {
        std::string bytes;
        os::ReadFile(os::FromNativePath(m_logs->Path() + "/ShellSoap.log"), bytes);
        return bytes;
    }
    static int Entries(const std::string& log)
    {
        int n = 0;
        for (std::size_t at = log.find("\r\nFaultStr:"); at != std::string::npos;
             at = log.find("\r\nFaultStr:", at + 1))
            ++n;
        return n;
    }

    static std::unique_ptr<TestKit::TempFolder> s_update;
    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    static std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
    std::unique_ptr<TestKit::TempFolder> m_logs;
};

std::unique_ptr<TestKit::TempFolder> SvcLegacyTest::s_update;
std::unique_ptr<ServerTestKit::ServerProcess> SvcLegacyTest::s_server;
std::unique_ptr<TestKit::LoopbackHttpServer> SvcLegacyTest::s_relay;

TEST_F(SvcLegacyTest, FactoryGivesOneObject)
{
    ASSERT_NE(GetWSOldServ(), nullptr);
    EXPECT_EQ(GetWSOldServ(), GetWSOldServ());
}

TEST_F(SvcLegacyTest, ServerOffersTheVersionOfItsUpdateFolder)
{
    CString version = L"stale", code = L"x", text = L"y";
    ASSERT_TRUE(GetWSOldServ()->GetServVerInfo(Param(s_relay->Port()), version, code, text)) << os::text::ToUtf8(text);
    EXPECT_EQ(version, L"5.2.0.18");
    EXPECT_TRUE(code.empty());
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(Log().empty());
    // The request: the operation element with both texts, no header, an empty SOAPAction.
    const std::string request = s_relay->LastRequest();
    EXPECT_NE(request.find("POST /webservice/client/clientUpdateService "), std::string::npos);
    EXPECT_NE(request.find("SOAPAction: \"\""), std::string::npos);
    const std::string body = TestKit::LoopbackHttpServer::BodyOf(request);
    EXPECT_NE(body.find("<ns1:getServVerInfo><userName>estimator</userName><password>" + kDigest +
                        "</password></ns1:getServVerInfo>"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("Header"), std::string::npos);
}

TEST_F(SvcLegacyTest, WrongPasswordIsTheServersFaultAndOneLogEntry)
{
    CString version, code, text;
    EXPECT_FALSE(GetWSOldServ()->GetServVerInfo(Param(s_server->Port(), L"00000000000000000000000000000000"), version,
                                                code, text));
    EXPECT_TRUE(version.empty());
    EXPECT_EQ(code, L"soap-env:server");
    EXPECT_EQ(text, L"用户名或密码不正确");
    const std::string log = Log();
    EXPECT_EQ(Entries(log), 1);
    EXPECT_NE(log.find("\r\nEndPoint:http://" + os::text::ToUtf8(HostOf(s_server->Port())) +
                       "/webservice/client/"
                       "clientUpdateService\r\nFunction:getServVerInfo\r\nFaultCode:soap-env:server\r\nFaultStr:" +
                       os::text::ToGbk(L"用户名或密码不正确") + "\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log[0], '[');
    // A second failure appends.
    GetWSOldServ()->GetServVerInfo(Param(s_server->Port(), L"bad"), version, code, text);
    EXPECT_EQ(Entries(Log()), 2);
}

TEST_F(SvcLegacyTest, ServerDownIsAClientFault)
{
    int port = 0;
    {
        TestKit::LoopbackHttpServer gone;  // a port nobody listens on once it has stopped
        port = gone.Port();
    }
    CString version, code, text;
    EXPECT_FALSE(GetWSOldServ()->GetServVerInfo(Param(port), version, code, text));
    EXPECT_EQ(code, L"soap-env:client");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(Entries(Log()), 1);
}

TEST_F(SvcLegacyTest, AnEmptyAddressIsAClientFaultThatNeverReachesTheTerminal)
{
    StServVerParam param = Param(0);
    param.strServAddr.clear();
    CString version = L"stale", code, text;
    const TestKit::StdioUse stdio =
        TestKit::RunWithOpenStdin([&] { EXPECT_FALSE(GetWSOldServ()->GetServVerInfo(param, version, code, text)); });
    EXPECT_FALSE(stdio.waitedOnStdin);
    EXPECT_EQ(stdio.written, "");  // the account would be there
    EXPECT_TRUE(version.empty());
    EXPECT_EQ(code, L"soap-env:client");
    EXPECT_EQ(text, L"no host in the endpoint address \"http:///webservice/client/clientUpdateService\"");
    EXPECT_EQ(Entries(Log()), 1);
}

TEST_F(SvcLegacyTest, ScriptedAnswers)
{
    struct Case {
        const char* name;
        TestKit::LoopbackHttpServer::Reply reply;
        bool result;
        const wchar_t* version;
        const wchar_t* code;
        const wchar_t* text;
        int entries;
    };
    const std::string soap12Fault =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
        "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
        "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"en\">"
        "clienttype mismatch</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>";
    const Case cases[] = {
        {"no return", Ok("<ns1:getServVerInfoResponse/>"), false, L"", L"", L"", 0},
        {"return without version", Ok("<ns1:getServVerInfoResponse><return/></ns1:getServVerInfoResponse>"), true, L"",
         L"", L"", 0},
        {"non-ASCII version, unknown element skipped",
         Ok("<ns1:getServVerInfoResponse><return><other>1</other><clientVersion>5.2 版</clientVersion></return>"
            "</ns1:getServVerInfoResponse>"),
         true, L"5.2 版", L"", L"", 0},
        {"server fault in upper case",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n",
          Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>clienttype "
                   "mismatch</faultstring></SOAP-ENV:Fault>")},
         false,
         L"",
         L"soap-env:server",
         L"clienttype mismatch",
         1},
        {"SOAP 1.2 fault: neither server nor client",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\nConnection: "
          "close\r\n",
          soap12Fault},
         false,
         L"",
         L"soap-env:receiver",
         L"",
         1},
        {"fault without a text",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\nConnection: close\r\n",
          Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode></SOAP-ENV:Fault>")},
         false,
         L"",
         L"",
         L"",
         1},
        {"HTTP error status with an empty body",
         {"HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n", ""},
         false,
         L"",
         L"",
         L"",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_logs = std::make_unique<TestKit::TempFolder>("svclegacy-log");
        TestKit::LoopbackHttpServer stub;
        stub.Push(c.reply);
        CString version = L"stale", code = L"stale", text = L"stale";
        EXPECT_EQ(GetWSOldServ()->GetServVerInfo(Param(stub.Port()), version, code, text), c.result);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(Entries(Log()), c.entries);
        // The entry holds what the caller was given.
        if (c.entries) {
            EXPECT_NE(Log().find("\r\nFunction:getServVerInfo\r\nFaultCode:" + os::text::ToGbk(c.code) +
                                 "\r\nFaultStr:" + os::text::ToGbk(c.text) + "\r\n"),
                      std::string::npos)
                << Log();
        }
    }
}

// The call itself: an answer whose result names no version succeeds and leaves the caller's version
// as it was (the older library's form above empties it first).
TEST_F(SvcLegacyTest, AResultWithoutAVersionLeavesTheCallersVersion)
{
    TestKit::LoopbackHttpServer stub;
    stub.Push(Ok("<ns1:getServVerInfoResponse><return/></ns1:getServVerInfoResponse>"));
    legacy_soap::CWebService service(HostOf(stub.Port()), os::text::FromUtf8(m_logs->Path() + "/"));
    CString version = L"1.2.3";
    EXPECT_TRUE(service.GetServVerInfo(L"estimator", os::text::FromUtf8(kDigest), 12, version));
    EXPECT_EQ(version, L"1.2.3");
    EXPECT_TRUE(service.GetFaultCode().empty());
    EXPECT_EQ(Entries(Log()), 0);
}

TEST_F(SvcLegacyTest, EmptyTextsAreSentAsEmptyElementsAndAMissingLogFolderLosesTheEntry)
{
    TestKit::LoopbackHttpServer stub;
    stub.Push({"HTTP/1.1 404 Not Found\r\nConnection: close\r\n", ""});
    StServVerParam param{HostOf(stub.Port()), L"", L"", os::text::FromUtf8(m_logs->Path() + "/no/such/folder/")};
    CString version, code, text;
    EXPECT_FALSE(GetWSOldServ()->GetServVerInfo(param, version, code, text));
    EXPECT_TRUE(code.empty());
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(os::PathExists(param.strLogDir));
    const std::string body = TestKit::LoopbackHttpServer::BodyOf(stub.LastRequest());
    EXPECT_NE(body.find("<ns1:getServVerInfo><userName/><password/></ns1:getServVerInfo>"), std::string::npos) << body;
}

TEST_F(SvcLegacyTest, LongAddressesEachGoToTheirOwnEndpoint)
{
    // A host name of 300 characters cannot resolve; the endpoint in the log is the whole address.
    const CString longHost(300, L'a');
    CString version, code, text;
    StServVerParam param = Param(s_server->Port());
    param.strServAddr = longHost;
    EXPECT_FALSE(GetWSOldServ()->GetServVerInfo(param, version, code, text));
    EXPECT_NE(Log().find("EndPoint:http://" + os::text::ToUtf8(longHost) + "/webservice/"), std::string::npos);
    EXPECT_TRUE(GetWSOldServ()->GetServVerInfo(Param(s_relay->Port()), version, code, text));
    EXPECT_EQ(version, L"5.2.0.18");
}

// The block table goes on as the server's bytes, also where they do not read as UTF-8 (a GBK file name); a
// table that is empty, or an answer without one, is no package.
TEST_F(SvcLegacyTest, ABlockTableIsHandedOnByteForByte)
{
    const std::string gbkTable = "<QVFileBlockInfo FileName=\"" + os::text::ToGbk(L"升级包") + ".zip\"/>";
    const struct {
        const char* name;
        std::string answer;
        bool result;
        std::string table;
    } cases[] = {
        {"GBK bytes", "<return><blockInfo>" + gbkTable + "</blockInfo><incremental>true</incremental></return>", true,
         gbkTable},
        {"a character reference", "<return><blockInfo>&#x7248;</blockInfo></return>", true, os::text::ToUtf8(L"版")},
        {"an empty table", "<return><blockInfo></blockInfo><urlList>http://a/b</urlList></return>", false, ""},
        {"no table", "<return><urlList>http://a/b</urlList></return>", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestKit::LoopbackHttpServer stub;
        stub.Push(Ok("<ns1:getClientDLInfoResponse>" + c.answer + "</ns1:getClientDLInfoResponse>"));
        legacy_soap::CWebService service(HostOf(stub.Port()), os::text::FromUtf8(m_logs->Path() + "/"));
        legacy_soap::ClientDLAnswer answer;
        EXPECT_EQ(
            service.GetClientDLInfo(L"estimator", os::text::FromUtf8(kDigest), L"5.2.0.10", L"5.2.0.18", L"64", answer),
            c.result);
        EXPECT_EQ(answer.blockInfo, c.table);
    }
    EXPECT_EQ(Entries(Log()), 0);
}

// The newer form's package call: the incremental package when there is one, else the full one,
// with its block table and a URL under /update/ that answers ranges.
TEST_F(SvcLegacyTest, PackagesAreOfferedWithTheirBlockTables)
{
    std::string full(10000, '\0'), delta(5000, '\0');
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<char>(i * 7);
    for (std::size_t i = 0; i < delta.size(); ++i) delta[i] = static_cast<char>(i * 3);
    ASSERT_TRUE(os::WriteFile(os::FromNativePath(s_update->Path() + "/5.2.0.18.zip"), full));
    ASSERT_TRUE(os::WriteFile(os::FromNativePath(s_update->Path() + "/5.2.0.10-5.2.0.18.zip"), delta));
    struct Case {
        std::string password;
        const char* from;
        const char* to;
        const char* file;  // null: a fault
        bool incremental;
        const std::string* bytes;
    };
    const std::string fullMd5 = FileMd5(s_update->Path() + "/5.2.0.18.zip");
    const std::string deltaMd5 = FileMd5(s_update->Path() + "/5.2.0.10-5.2.0.18.zip");
    const Case cases[] = {
        {kDigest, "5.2.0.10", "5.2.0.18", "5.2.0.10-5.2.0.18.zip", true, &delta},
        {kDigest, "5.1.0.1", "5.2.0.18", "5.2.0.18.zip", false, &full},
        {kDigest, "0.0.0", "../5.2.0.18", nullptr, false, nullptr},
        {kDigest, "5.2.0.10", "9.9", nullptr, false, nullptr},
        {"wrong", "5.2.0.10", "5.2.0.18", nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        LegacySoap::ClientUpdateWebServiceImplServiceSoapBindingProxy proxy;
        soap_set_imode(proxy.soap, SOAP_C_UTFSTRING);
        soap_set_omode(proxy.soap, SOAP_C_UTFSTRING);
        std::string user = "estimator", password = c.password, from = c.from, to = c.to;
        int product = 12;
        LegacySoap::ns1__getClientDLInfo rq;
        rq.userName = &user;
        rq.password = &password;
        rq.clientVersion = &to;
        rq.datumVersion = &from;
        rq.kvxProjectId = &product;
        LegacySoap::ns1__getClientDLInfoResponse rs;
        const std::string endpoint = s_server->BaseUrl() + "/webservice/client/clientUpdateService";
        const int result = proxy.getClientDLInfo(endpoint.c_str(), "", &rq, rs);
        if (!c.file) {
            EXPECT_NE(result, SOAP_OK);
            continue;
        }
        ASSERT_EQ(result, SOAP_OK);
        ASSERT_TRUE(rs.return_ && rs.return_->blockInfo);
        EXPECT_EQ(rs.return_->incremental, c.incremental);
        const std::string& table = *rs.return_->blockInfo;
        EXPECT_NE(table.find("<QVFileBlockInfo FileMD5=\"" + (c.incremental ? deltaMd5 : fullMd5) +
                             "\" BlockSize=\"4096\" FileSize=\"" + std::to_string(c.bytes->size()) + "\">"),
                  std::string::npos)
            << table;
        EXPECT_NE(table.find("<BlockId>2</BlockId>"), std::string::npos);
        ASSERT_EQ(rs.return_->urlList.size(), 1u);
        const std::string url = rs.return_->urlList[0];
        const std::string prefix = "http://127.0.0.1:" + std::to_string(s_server->Port());
        ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
        EXPECT_EQ(url.substr(prefix.size()), std::string("/update/") + c.file);
        const auto ranged = test_http::Get(s_server->Port(), url.substr(prefix.size()), {{"Range", "bytes=100-199"}});
        EXPECT_EQ(ranged.status, 206u);
        EXPECT_EQ(ranged.body, c.bytes->substr(100, 100));
    }
}

// At an https:// server address (the launcher keeps the scheme of the address it signed on at): the version
// comes through the balancer ending TLS; a front whose certificate another CA signed, or that names another
// host, is a client fault with the check's reason.
TEST(SvcLegacyHttps, AsksOnlyAServerThatPassesTheCheck)
{
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    TestKit::TempFolder update("svclegacy-https-update"), logs("svclegacy-https-log");
    os::WriteFile(os::FromNativePath(update.Path() + "/version.txt"), "5.2.0.19\r\n");
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--update-dir", update.Path()};
    ServerTestKit::ServerBehindFronts https(options);
    ASSERT_TRUE(https.Ok()) << https.Error();
    const ServerTestKit::TlsFronts& fronts = *https.fronts;
    const auto ask = [&](const ServerTestKit::TlsFront& front, CString& version, CString& code, CString& text) {
        const StServVerParam param{os::text::FromUtf8(front.Root()), L"estimator", os::text::FromUtf8(kDigest),
                                   os::text::FromUtf8(logs.Path() + "/")};
        return GetWSOldServ()->GetServVerInfo(param, version, code, text);
    };
    CString version, code, text;
    EXPECT_TRUE(ask(*fronts.trusted, version, code, text)) << os::text::ToUtf8(text);
    EXPECT_EQ(version, L"5.2.0.19");
    const struct {
        const ServerTestKit::TlsFront& front;
        const char* reason;
    } refused[] = {{*fronts.untrusted, "unable to get local issuer certificate"},
                   {*fronts.misnamed, "IP address mismatch"}};
    for (const auto& c : refused) {
        version = code = text = L"";
        EXPECT_FALSE(ask(c.front, version, code, text)) << c.front.Root();
        EXPECT_TRUE(version.empty());
        EXPECT_EQ(code, L"soap-env:client");
        std::string log;
        os::ReadFile(os::FromNativePath(logs.Path() + "/ShellSoap.log"), log);
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
}

}  // namespace
