// SvcDataUpload against PlatformServer's data file service on loopback, through a recording relay:
// 5120-byte blocks from the answered offsets, the account in the header, files checked as stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "CommonKit/Digest.h"
#include "FileSoapFileWebServiceImplServiceSoapBindingProxy.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SoapEnv/AccountHeader.h"
#include "SvcDataUpload/DataFileUpload.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

CString W(const std::string& s) { return os::text::FromUtf8(s); }

// The bytes of a request's attachment part.
std::string AttachmentOf(const std::string& request)
{
    const std::string body = TestKit::LoopbackHttpServer::BodyOf(request);
    const auto part = body.find("Content-Type: application/octet-stream\r\n");
    if (part == std::string::npos) return "<none>";
    const auto start = body.find("\r\n\r\n", part) + 4;
    return body.substr(start, body.rfind("\r\n--") - start);
}

TestKit::LoopbackHttpServer::Reply Offset(const std::string& inner)
{
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n",
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:ns1=\"http://docfile.webservice.platform/\"><SOAP-ENV:Body><ns1:uploadFileResponse>" +
                inner + "</ns1:uploadFileResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"};
}

class DataUploadTest : public AddinTestKit::AddinFixture {
protected:
    DataUploadTest() : AddinTestKit::AddinFixture(L"dataupload") {}

    static void SetUpTestSuite()
    {
        s_server = std::make_unique<ServerTestKit::ServerProcess>();
        if (s_server->Ok()) s_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
    }
    static void TearDownTestSuite()
    {
        s_relay.reset();
        s_server.reset();
    }
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        m_files = std::make_unique<TestKit::TempFolder>("dataupload");
    }

    static CString Digest(const CString& password = L"estimator123")
    {
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(password, digest);
        return digest;
    }
    static TKVX_WebServ::ExtractConnInfo Account(const CString& password = Digest(), const CString& user = L"estimator")
    {
        return {W(s_relay->BaseUrl() + "doc"), user, password, L"1001"};
    }
    CString File(const std::string& name, const std::string& bytes) const
    {
        const CString path = W(m_files->Path() + "/" + name);
        os::WriteFile(path, bytes);
        return path;
    }
    // The stored bytes of a client uuid.
    static std::string Stored(const std::string& uuid)
    {
        const std::string row = ServerTestKit::QueryStore(
            s_server->DbPath(), "SELECT path FROM stored_file WHERE client_uuid = '" + uuid + "'");
        if (row.size() < 2) return "<none>";
        std::string bytes;
        os::ReadFile(W(s_server->StorePath() + "/" + row.substr(0, row.size() - 1)), bytes);
        return bytes;
    }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    static std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
    std::unique_ptr<TestKit::TempFolder> m_files;
};

std::unique_ptr<ServerTestKit::ServerProcess> DataUploadTest::s_server;
std::unique_ptr<TestKit::LoopbackHttpServer> DataUploadTest::s_relay;

TEST_F(DataUploadTest, FilesGoIn5120ByteBlocksFromTheAnsweredOffsets)
{
    struct Case {
        std::size_t size;
        std::vector<std::string> offsets;  // of the blocks sent, the last flagged
    };
    const Case cases[] = {
        {5120, {"0"}},
        {12000, {"0", "5120", "10240"}},
        {0, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes(c.size, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + c.size);
        const std::string uuid = "data-" + std::to_string(c.size);
        const std::size_t before = s_relay->RequestCount();
        ASSERT_TRUE(GetDataFileUploadInterface()->UploadFile(Account(), File(uuid, bytes), W(uuid), 3));
        EXPECT_EQ(Stored(uuid), bytes);
        const auto requests = s_relay->Requests();
        ASSERT_EQ(requests.size() - before, c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            const std::string body = TestKit::LoopbackHttpServer::BodyOf(requests[before + i]);
            const bool last = i + 1 == c.offsets.size();
            EXPECT_NE(body.find("</dataHandler><uuid>" + uuid + "</uuid><offset>" + c.offsets[i] + "</offset><isOver>" +
                                (last ? "true" : "false") + "</isOver><fileType>3</fileType></ns1:uploadFile>"),
                      std::string::npos)
                << body.substr(0, 1500);
            EXPECT_NE(
                body.find("<SOAP-ENV:Header><username>estimator</username><password>" + os::text::ToUtf8(Digest()) +
                          "</password><enterpriseid>1001</enterpriseid></SOAP-ENV:Header>"),
                std::string::npos);
            EXPECT_NE(TestKit::LoopbackHttpServer::HeadOf(requests[before + i])
                          .find("POST /doc/webservice/FileWebService HTTP/1.1"),
                      std::string::npos);
        }
    }
}

// The header carries a user name beyond ASCII in UTF-8, as the sign-in does: 张工 of 1001 stores and deletes its
// file as any member does.
TEST_F(DataUploadTest, AUserNameBeyondAsciiIsThatUsersAccount)
{
    const std::string bytes(6000, 'z');
    ASSERT_TRUE(GetDataFileUploadInterface()->UploadFile(Account(Digest(L"zhang123"), L"张工"), File("zhang", bytes),
                                                         L"zhang", 1));
    EXPECT_EQ(Stored("zhang"), bytes);
    FileSoap::FileWebServiceImplServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    soap_env::AttachAccountHeader(proxy.soap, "张工", os::text::ToUtf8(Digest(L"zhang123")), "1001");
    FileSoap::ns1__deleteFile rq;
    rq.uuids = {"zhang"};
    FileSoap::ns1__deleteFileResponse rs;
    const std::string endpoint = s_server->BaseUrl() + "/doc/webservice/FileWebService";
    ASSERT_EQ(proxy.deleteFile(endpoint.c_str(), "", &rq, rs), SOAP_OK) << soap_fault_string(proxy.soap);
    EXPECT_TRUE(rs.return_);
    EXPECT_EQ(Stored("zhang"), "<none>");
}

TEST_F(DataUploadTest, RefusalsAndUnreadableFilesAnswerFalse)
{
    const std::string bytes(6000, 'd');
    const std::size_t before = s_relay->RequestCount();
    // A wrong password in the header: the first block is refused, nothing more is sent.
    EXPECT_FALSE(GetDataFileUploadInterface()->UploadFile(Account(L"00000000000000000000000000000000"),
                                                          File("w", bytes), L"wrong", 1));
    EXPECT_EQ(s_relay->RequestCount() - before, 1u);
    EXPECT_EQ(Stored("wrong"), "<none>");
    // A file that is not there: nothing is sent.
    EXPECT_FALSE(GetDataFileUploadInterface()->UploadFile(Account(), W(m_files->Path() + "/missing"), L"missing", 1));
    EXPECT_EQ(s_relay->RequestCount() - before, 1u);
    // The caller's stored files go with deleteFile, for the account of the header only.
    ASSERT_TRUE(GetDataFileUploadInterface()->UploadFile(Account(), File("gone", bytes), L"gone", 1));
    ASSERT_EQ(Stored("gone"), bytes);
    for (const char* password : {"00000000000000000000000000000000", ""}) {
        FileSoap::FileWebServiceImplServiceSoapBindingProxy proxy;
        soap_env::AttachAccountHeader(proxy.soap, "estimator", *password ? password : os::text::ToUtf8(Digest()),
                                      "1001");
        FileSoap::ns1__deleteFile rq;
        rq.uuids = {"gone"};
        FileSoap::ns1__deleteFileResponse rs;
        const std::string endpoint = s_server->BaseUrl() + "/doc/webservice/FileWebService";
        const int result = proxy.deleteFile(endpoint.c_str(), "", &rq, rs);
        EXPECT_EQ(result == SOAP_OK && rs.return_, *password == '\0');
        EXPECT_EQ(Stored("gone") == bytes, *password != '\0');
    }
    // UploadBlock alone answers the held length.
    TKVX_WebServ::DataFileBlockInfo block;
    block.data = bytes.data();
    block.size = 100;
    block.offsetText = L"0";
    block.uuid = L"single";
    int offset = -1;
    ASSERT_TRUE(GetDataFileUploadInterface()->UploadBlock(Account(), block, offset));
    EXPECT_EQ(offset, 100);
    block.offsetText = L"500";  // ahead of what is held: not written
    ASSERT_TRUE(GetDataFileUploadInterface()->UploadBlock(Account(), block, offset));
    EXPECT_EQ(offset, 100);
}

// The blocks of a file against a stub that answers as each case says: the offset, bytes and last flag of
// every block sent, and nothing after a refusal.
TEST_F(DataUploadTest, BlocksGoFromTheAnsweredOffsets)
{
    const auto at = [](int offset) { return Offset("<return>" + std::to_string(offset) + "</return>"); };
    const TestKit::LoopbackHttpServer::Reply refused{
        "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\nConnection: close\r\n",
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>refused</faultstring>"
        "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>"};
    struct Block {
        int offset, size;
        bool last;
    };
    struct Case {
        const char* what;
        int size;
        std::vector<TestKit::LoopbackHttpServer::Reply> replies;
        bool result;
        std::vector<Block> blocks;
        const char* base = "doc";  // the base address's path
    };
    const Case cases[] = {
        {"1 byte", 1, {at(1)}, true, {{0, 1, true}}},
        {"5120 bytes", 5120, {at(5120)}, true, {{0, 5120, true}}},
        {"5121 bytes", 5121, {at(5120), at(5121)}, true, {{0, 5120, false}, {5120, 1, true}}},
        {"12000 bytes",
         12000,
         {at(5120), at(10240), at(12000)},
         true,
         {{0, 5120, false}, {5120, 5120, false}, {10240, 1760, true}}},
        {"an answer of 0 has the first block sent again",
         12000,
         {at(0), at(5120), at(10240), at(12000)},
         true,
         {{0, 5120, false}, {0, 5120, false}, {5120, 5120, false}, {10240, 1760, true}}},
        {"an answer without its return is offset 0",
         12000,
         {Offset(""), at(5120), at(10240), at(12000)},
         true,
         {{0, 5120, false}, {0, 5120, false}, {5120, 5120, false}, {10240, 1760, true}}},
        {"a refused second block ends the upload",
         12000,
         {at(5120), refused, at(10240), at(12000)},
         false,
         {{0, 5120, false}, {5120, 5120, false}}},
        {"a base address ending in a slash", 1, {at(1)}, true, {{0, 1, true}}, "doc/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestKit::LoopbackHttpServer stub;
        for (const auto& reply : c.replies) stub.Push(reply);
        std::string bytes(static_cast<std::size_t>(c.size), '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        TKVX_WebServ::ExtractConnInfo account = Account();
        account.baseUrl = W(stub.BaseUrl() + c.base);
        EXPECT_EQ(GetDataFileUploadInterface()->UploadFile(account, File("blocks", bytes), L"blocks-1", 4), c.result);
        const auto requests = stub.Requests();
        ASSERT_EQ(requests.size(), c.blocks.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            SCOPED_TRACE(i);
            const Block& b = c.blocks[i];
            EXPECT_NE(TestKit::LoopbackHttpServer::HeadOf(requests[i])
                          .find(std::string("POST /") + c.base + "/webservice/FileWebService HTTP/1.1"),
                      std::string::npos)
                << TestKit::LoopbackHttpServer::HeadOf(requests[i]);
            EXPECT_NE(
                requests[i].find("<uuid>blocks-1</uuid><offset>" + std::to_string(b.offset) + "</offset><isOver>" +
                                 (b.last ? "true" : "false") + "</isOver><fileType>4</fileType>"),
                std::string::npos);
            EXPECT_EQ(AttachmentOf(requests[i]),
                      bytes.substr(static_cast<std::size_t>(b.offset), static_cast<std::size_t>(b.size)));
        }
    }
}

// Two files at once: each uuid's blocks go through a context of their own, so one file's call held by
// the server keeps no other file's upload waiting.
TEST_F(DataUploadTest, TwoFilesGoThroughContextsOfTheirOwn)
{
    const std::string first(7000, 'a'), second(9000, 'b');
    s_relay->HoldFor("<uuid>held-first</uuid>");
    bool firstDone = false;
    std::thread held([&] {
        firstDone = GetDataFileUploadInterface()->UploadFile(Account(), File("held-first", first), L"held-first", 1);
    });
    ASSERT_TRUE(s_relay->WaitHeld());
    EXPECT_TRUE(GetDataFileUploadInterface()->UploadFile(Account(), File("held-second", second), L"held-second", 1));
    EXPECT_EQ(Stored("held-second"), second);
    s_relay->Release();
    held.join();
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(Stored("held-first"), first);
}

}  // namespace
