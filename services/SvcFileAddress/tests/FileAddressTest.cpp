// SvcFileAddress against PlatformServer on loopback: a file uploaded through SvcMongoStore, then
// its addresses for a signed-in caller, and the sign-in fault without a sign-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "AddinTestKit/StubHttpServer.h"
#include "CommonKit/Digest.h"
#include "CommonKit/WebCookies.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcFileAddress/FileDownAddr.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "TestHttpClient.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

CString W(const std::string& s) { return os::text::FromUtf8(s); }

constexpr const char* kServiceNs = "http://fileaddress.webservice.platform/";

// A stub's address as the callers pass it: without its last slash.
CString BaseOf(const TestKit::LoopbackHttpServer& stub)
{
    return W(stub.BaseUrl().substr(0, stub.BaseUrl().size() - 1));
}

class FileAddressTest : public AddinTestKit::AddinFixture {
protected:
    FileAddressTest() : AddinTestKit::AddinFixture(L"fileaddress") {}

    static void SetUpTestSuite()
    {
        s_server = std::make_unique<ServerTestKit::ServerProcess>();
        if (!s_server->Ok()) return;
        // One stored file of enterprise 1001, in one block.
        s_bytes.assign(70000, '\0');
        for (std::size_t i = 0; i < s_bytes.size(); ++i) s_bytes[i] = static_cast<char>(i * 31 + 7);
        TestKit::TempFolder folder("fileaddress-md5");
        os::WriteFile(W(folder.Path() + "/f"), s_bytes);
        s_md5 = TKVX_TOOLBOX::GetFileMD5Code((folder.Path() + "/f").c_str());
        auto* serv = GeMDBServGrp()->GetServ(L"fileaddress");
        serv->GetInput()->SetData(s_bytes.data());
        serv->GetInput()->SetSize(static_cast<int>(s_bytes.size()));
        serv->GetInput()->SetOffset(L"0");
        serv->GetInput()->SetIsOver(true);
        serv->GetInput()->SetFileInfo({L"1001", s_md5, L"client-uuid", L"3", {}, {}});
        if (serv->Run(W(s_server->BaseUrl())) == 1) {
            UploadFileResult result;
            serv->GetOutput()->GetResult(result);
            s_uuid = result.uuid;
        }
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        ASSERT_FALSE(s_uuid.IsEmpty());
        PointAt(s_server->BaseUrl() + "/");
    }

    static CString Base() { return W(s_server->BaseUrl()); }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    static std::string s_bytes;
    static CString s_md5;
    static CString s_uuid;
};

std::unique_ptr<ServerTestKit::ServerProcess> FileAddressTest::s_server;
std::string FileAddressTest::s_bytes;
CString FileAddressTest::s_md5;
CString FileAddressTest::s_uuid;

TEST_F(FileAddressTest, ASignedInCallerGetsTheBlockTableAndTheMirrors)
{
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    BlockAddrInfo info;
    info.urlList.push_back(L"kept");
    for (int type : {1, 3}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(GetFileDownAddrServ()->GetBlockAddress(Base(), s_uuid, type, &info));
        EXPECT_TRUE(info.p2pServerURL.IsEmpty());
        const std::string table = os::text::ToUtf8(info.blockInfo);
        EXPECT_NE(table.find("<QVFileBlockInfo FileMD5=\"" + os::text::ToUtf8(s_md5) +
                             "\" BlockSize=\"1048576\" FileSize=\"70000\">"),
                  std::string::npos)
            << table;
        EXPECT_NE(table.find("<BlockId>1</BlockId><BlockMD5>" + os::text::ToUtf8(s_md5) + "</BlockMD5>"),
                  std::string::npos);
    }
    // Appended, as the caller's list stands: one URL per mirror, twice.
    ASSERT_EQ(info.urlList.size(), 7u);
    EXPECT_EQ(info.urlList[0], L"kept");
    const std::string host = "http://127.0.0.1:" + std::to_string(s_server->Port());
    for (std::size_t i = 1; i < info.urlList.size(); ++i) {
        const std::string url = os::text::ToUtf8(info.urlList[i]);
        ASSERT_EQ(url.rfind(host, 0), 0u) << url;
        const auto ranged = test_http::Get(s_server->Port(), url.substr(host.size()), {{"Range", "bytes=1000-1099"}});
        EXPECT_EQ(ranged.status, 206u) << url;
        EXPECT_EQ(ranged.body, s_bytes.substr(1000, 100));
    }
    EXPECT_EQ(os::text::ToUtf8(info.urlList[1]).find("/files/"), host.size());
    EXPECT_EQ(os::text::ToUtf8(info.urlList[2]).find("/mirror1/"), host.size());

    CString address = L"stale";
    ASSERT_TRUE(GetFileDownAddrServ()->GetDocAddress(Base(), s_uuid, address));
    EXPECT_EQ(address, info.urlList[1]);
    CString url, fault = L"kept";
    ASSERT_TRUE(GetFileDownAddrServ()->GetDocRequestUrl(Base(), s_uuid, L"图纸 1.pdf", url, fault));
    // The address is signed: the name joins its query.
    ASSERT_NE(info.urlList[1].Find(L"?expires="), -1);
    EXPECT_EQ(url, info.urlList[1] + L"&fileName=%E5%9B%BE%E7%BA%B8%201.pdf");
    EXPECT_EQ(fault, L"kept");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FileAddressTest, FailuresAnswerFalse)
{
    BlockAddrInfo info;
    CString address = L"kept", url = L"kept", fault;
    // Without a sign-in: the sign-in fault, reported through the fault rules.
    EXPECT_FALSE(GetFileDownAddrServ()->GetBlockAddress(Base(), s_uuid, 1, &info));
    EXPECT_FALSE(GetFileDownAddrServ()->GetDocAddress(Base(), s_uuid, address));
    EXPECT_FALSE(GetFileDownAddrServ()->GetDocRequestUrl(Base(), s_uuid, L"a.pdf", url, fault));
    EXPECT_EQ(fault, L"请重新登录.");
    EXPECT_EQ(address, L"kept");
    EXPECT_EQ(url, L"kept");
    EXPECT_TRUE(info.urlList.empty());
    // Signed in, an unknown uuid.
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    EXPECT_FALSE(GetFileDownAddrServ()->GetDocRequestUrl(Base(), L"0123", L"a.pdf", url, fault));
    EXPECT_EQ(fault, L"文件不存在");
    // An empty base address sends nothing.
    EXPECT_FALSE(GetFileDownAddrServ()->GetDocAddress(L"", s_uuid, address));
    // An answer without its result is false and no fault.
    TestKit::LoopbackHttpServer stub;
    stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n",
               "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:ns1=\"http://fileaddress.webservice.platform/\"><SOAP-ENV:Body><ns1:getDocRequestUrlResponse/>"
               "</SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    fault = L"kept";
    EXPECT_FALSE(GetFileDownAddrServ()->GetDocRequestUrl(W(stub.BaseUrl()), s_uuid, L"a.pdf", url, fault));
    EXPECT_EQ(fault, L"kept");
    // The request: the file name before the uuid, the session cookie with it.
    const std::string request = stub.LastRequest();
    EXPECT_NE(request.find("POST /QVFQ/webservice/address/fileDownloadAddress HTTP/1.1"), std::string::npos) << request;
    EXPECT_NE(request.find("Cookie: KVXSESSIONID="), std::string::npos);
    EXPECT_NE(request.find("<ns1:getDocRequestUrl><viewInfo><fileName>a.pdf</fileName><uuid>" +
                           os::text::ToUtf8(s_uuid) + "</uuid></viewInfo></ns1:getDocRequestUrl>"),
              std::string::npos)
        << request;
}

// An empty base address: false at once, the record as the caller gave it, no fault reported.
TEST_F(FileAddressTest, AnEmptyBaseAddressSendsNothing)
{
    AddinTestKit::FaultLog log;
    BlockAddrInfo info{L"peer", L"table", {L"kept"}};
    EXPECT_FALSE(GetFileDownAddrServ()->GetBlockAddress(L"", s_uuid, 1, &info));
    EXPECT_EQ(info.p2pServerURL, L"peer");
    EXPECT_EQ(info.blockInfo, L"table");
    EXPECT_EQ(info.urlList, std::vector<CString>{L"kept"});
    CString address = L"kept", url = L"kept", fault = L"kept";
    EXPECT_FALSE(GetFileDownAddrServ()->GetDocAddress(L"", s_uuid, address));
    EXPECT_FALSE(GetFileDownAddrServ()->GetDocRequestUrl(L"", s_uuid, L"a.pdf", url, fault));
    EXPECT_EQ(address + url + fault, L"keptkeptkept");
    // The endpoint an empty base would give: the service's path alone.
    EXPECT_EQ(log.TextSince("/QVFQ/webservice/address/fileDownloadAddress"), "");
    EXPECT_TRUE(m_boxes.empty());
}

// The block address as a server may answer it, read into a record the caller filled before: both texts
// emptied and set from the answer, the URLs appended in the answer's order after the caller's.
TEST_F(FileAddressTest, BlockAddressAnswersFillTheCallersRecord)
{
    struct Case {
        const char* what;
        std::string answer;  // the content of "return"
        const wchar_t* p2p;
        const wchar_t* blockInfo;
        std::vector<CString> urls;  // after the caller's own
    };
    const Case cases[] = {
        {"URLs only",
         "<urlList>http://a/1</urlList><urlList>http://b/2</urlList><urlList>http://c/3</urlList>",
         L"",
         L"",
         {L"http://a/1", L"http://b/2", L"http://c/3"}},
        {"no children", "", L"", L"", {}},
        {"a second block table and an unknown element are skipped",
         "<blockInfo>first</blockInfo><mirror>x</mirror><urlList>u1</urlList><blockInfo>second</blockInfo>"
         "<p2pServerURL>http://peer/</p2pServerURL><urlList>u2</urlList>",
         L"http://peer/",
         L"first",
         {L"u1", L"u2"}},
        {"texts beyond ASCII",
         "<blockInfo>块表</blockInfo><p2pServerURL>http://对等/</p2pServerURL><urlList>http://镜像/图纸.pdf</urlList>",
         L"http://对等/",
         L"块表",
         {L"http://镜像/图纸.pdf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddinTestKit::StubHttpServer stub;
        stub.PushSoap(AddinTestKit::StubHttpServer::Response(kServiceNs, "getBlockFileAddress",
                                                             "<return>" + c.answer + "</return>"));
        BlockAddrInfo info{L"old peer", L"old table", {L"kept"}};
        ASSERT_TRUE(GetFileDownAddrServ()->GetBlockAddress(BaseOf(stub), L"图纸-7", 3, &info));
        EXPECT_EQ(info.p2pServerURL, c.p2p);
        EXPECT_EQ(info.blockInfo, c.blockInfo);
        std::vector<CString> urls{L"kept"};
        urls.insert(urls.end(), c.urls.begin(), c.urls.end());
        EXPECT_EQ(info.urlList, urls);
        // The uuid goes out in UTF-8, the type as it was given.
        EXPECT_NE(BodyOf(stub.LastRequest())
                      .find("<ns1:getBlockFileAddress><uuid>图纸-7</uuid><type>3</type></ns1:getBlockFileAddress>"),
                  std::string::npos)
            << stub.LastRequest();
    }
    EXPECT_TRUE(m_boxes.empty());
}

// The view URL's faults: a server fault hands its text back read as UTF-8, a client fault its text read
// in the ANSI code page, any other fault leaves the caller's text; every failure answers false, also the
// client fault the fault rules rate 0.
TEST_F(FileAddressTest, ViewUrlFaultsHandTheirTextBackByTheirCode)
{
    struct Case {
        const char* what;
        std::string code, text;  // the fault as the server writes it
        const wchar_t* faultText;
    };
    const Case cases[] = {
        {"server fault", "SOAP-ENV:Server", "文件不存在", L"文件不存在"},
        {"client fault, in the ANSI code page", "SOAP-ENV:Client", os::text::ToGbk(L"参数错误"), L"参数错误"},
        {"another code", "SOAP-ENV:Receiver", "文件不存在", L"kept"},
        {"a server fault without its text", "SOAP-ENV:Server", "", L"kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddinTestKit::StubHttpServer stub;
        if (c.text.empty())
            stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n",
                       AddinTestKit::StubHttpServer::Envelope("<SOAP-ENV:Fault><faultcode>" + c.code +
                                                              "</faultcode></SOAP-ENV:Fault>")});
        else stub.PushFault(c.code, c.text);
        CString url = L"kept", fault = L"kept";
        EXPECT_FALSE(GetFileDownAddrServ()->GetDocRequestUrl(BaseOf(stub), L"u-1", L"a.pdf", url, fault));
        EXPECT_EQ(fault, c.faultText);
        EXPECT_EQ(url, L"kept");
    }
    EXPECT_TRUE(m_boxes.empty());
}

// Each call has a context of its own: the session's first cookie goes with every call and no other,
// and nothing an earlier answer set comes back.
TEST_F(FileAddressTest, EachCallSendsTheSessionsFirstCookieAlone)
{
    TKVX_TOOLBOX::SetWebCookies({{"KVXSESSIONID", "first", "127.0.0.1", "/"}, {"ROUTE", "second", "127.0.0.1", "/"}});
    AddinTestKit::StubHttpServer stub;
    for (const char* address : {"http://127.0.0.1/doc/1", "http://127.0.0.1/doc/2"})
        stub.PushSoap(AddinTestKit::StubHttpServer::Response(kServiceNs, "getDocFileDownloadAddress",
                                                             std::string("<return>") + address + "</return>"),
                      "Set-Cookie: AFFINITY=node2; Path=/\r\n");
    CString address;
    ASSERT_TRUE(GetFileDownAddrServ()->GetDocAddress(BaseOf(stub), L"u-1", address));
    EXPECT_EQ(address, L"http://127.0.0.1/doc/1");
    ASSERT_TRUE(GetFileDownAddrServ()->GetDocAddress(BaseOf(stub), L"u-1", address));
    EXPECT_EQ(address, L"http://127.0.0.1/doc/2");
    const auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const std::string& request : requests) {
        const std::string head = HeadOf(request);
        EXPECT_NE(head.find("Cookie: KVXSESSIONID=first;"), std::string::npos) << head;
        EXPECT_EQ(head.find("second"), std::string::npos) << head;
        EXPECT_EQ(head.find("AFFINITY"), std::string::npos) << head;
    }
}

}  // namespace
