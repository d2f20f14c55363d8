// SvcDocs and SvcMongoStore against PlatformServer's block store on loopback: uploads of several
// sizes checked by the stored file's MD5, the store's rules block by block, the multipart request
// as the client sends it, and the failures the callers tell apart.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "AddinTestKit/UploadSamples.h"
#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcDocs/KVXDocServ.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "TestHttpClient.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

constexpr int kBlock = 51200;

using AddinTestKit::SampleBytes;
using AddinTestKit::SampleMd5;

CString W(const std::string& s) { return os::text::FromUtf8(s); }

// One block through either library; the answer's offset (or -1000 - Run's result on failure).
struct Uploader {
    virtual ~Uploader() = default;
    virtual int Send(const CString& base, const CString& key, const std::string& md5, const CString& uuid,
                     const char* data, int size, int offset, bool last, UploadFileResult& result) = 0;
};

struct MongoUploader : Uploader {
    int Send(const CString& base, const CString& key, const std::string& md5, const CString& uuid, const char* data,
             int size, int offset, bool last, UploadFileResult& result) override
    {
        auto* serv = GeMDBServGrp()->GetServ(key);
        auto* in = serv->GetInput();
        in->SetData(data);
        in->SetSize(size);
        in->SetOffset(CString::Formatted(L"%d", offset));
        in->SetIsOver(last);
        in->SetFileInfo({L"1001", W(md5), uuid, L"7", {}, {}});
        const int run = serv->Run(base);
        if (run != 1) return -1000 - run;
        serv->GetOutput()->GetResult(result);
        return result.offset;
    }
};

struct DocUploader : Uploader {
    int Send(const CString& base, const CString& key, const std::string& md5, const CString& uuid, const char* data,
             int size, int offset, bool last, UploadFileResult& result) override
    {
        auto* serv = GetKVXDocServGrp()->GetServ(key);
        auto* in = serv->GetInput();
        in->SetData(data);
        in->SetSize(size);
        in->SetOffset(CString::Formatted(L"%d", offset));
        in->SetIsOver(last);
        in->SetFileInfo({L"1001", W(md5), uuid, L"7", L"pdf"});
        const int run = serv->Run(base);
        if (run != 1) return -1000 - run;
        serv->GetOutput()->GetResult(result);
        return result.offset;
    }
};

// A whole file as the block sender sends it: 51200-byte blocks from the answered offsets.
bool Upload(Uploader& up, const CString& base, const CString& key, const std::string& bytes, UploadFileResult& result)
{
    const std::string md5 = SampleMd5(bytes);
    const int size = static_cast<int>(bytes.size());
    int offset = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        const int n = std::min(kBlock, size - offset);
        const int answered = up.Send(base, key, md5, key, bytes.data() + offset, n, offset, offset + n >= size, result);
        if (answered < offset + n) return false;
        offset = answered;
        if (offset >= size) return true;
    }
    return false;
}

class BlockUploadTest : public AddinTestKit::AddinFixture {
protected:
    BlockUploadTest() : AddinTestKit::AddinFixture(L"blockupload") {}

    static void SetUpTestSuite() { s_server = std::make_unique<ServerTestKit::ServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
    }

    static CString Base(const ServerTestKit::ServerProcess& server) { return W(server.BaseUrl()); }
    // The stored file of a uuid, as the store holds it.
    static std::string Stored(const ServerTestKit::ServerProcess& server, const CString& uuid)
    {
        std::string row = ServerTestKit::QueryStore(
            server.DbPath(), "SELECT path FROM stored_file WHERE uuid = '" + os::text::ToUtf8(uuid) + "'");
        if (row.size() < 2) return "<none>";
        std::string bytes;
        os::ReadFile(W(server.StorePath() + "/" + row.substr(0, row.size() - 1)), bytes);
        return bytes;
    }
    static CString NewKey(const char* what)
    {
        static std::atomic<int> n{0};
        return W(std::string(what) + "-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
};

std::unique_ptr<ServerTestKit::ServerProcess> BlockUploadTest::s_server;

TEST_F(BlockUploadTest, FilesOfEverySizeArriveWhole)
{
    MongoUploader mongo;
    DocUploader docs;
    for (Uploader* up : {static_cast<Uploader*>(&mongo), static_cast<Uploader*>(&docs)}) {
        for (std::size_t size : {0u, 1u, 51200u, 51201u, 120000u, 3u * 1024 * 1024 + 7}) {
            SCOPED_TRACE((up == &mongo ? "SvcMongoStore " : "SvcDocs ") + std::to_string(size));
            const std::string bytes = SampleBytes(size, static_cast<unsigned>(size));
            UploadFileResult result;
            ASSERT_TRUE(Upload(*up, Base(*s_server), NewKey("size"), bytes, result));
            EXPECT_EQ(result.offset, static_cast<int>(size));
            ASSERT_EQ(result.uuid.GetLength(), 32);
            EXPECT_EQ(Stored(*s_server, result.uuid), bytes);
            const std::string path =
                ServerTestKit::QueryStore(s_server->DbPath(), "SELECT path FROM stored_file WHERE uuid = '" +
                                                                  os::text::ToUtf8(result.uuid) + "'");
            EXPECT_EQ(path.find(".pdf") != std::string::npos, up == &docs) << path;
        }
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(BlockUploadTest, GroupsKeepOneObjectPerKeyAndAnEmptyBaseSendsNothing)
{
    EXPECT_EQ(GeMDBServGrp(), GeMDBServGrp());
    EXPECT_EQ(GeMDBServGrp()->GetServ(L"Key#1"), GeMDBServGrp()->GetServ(L"Key#1"));
    EXPECT_NE(GeMDBServGrp()->GetServ(L"Key#1"), GeMDBServGrp()->GetServ(L"key#1"));
    EXPECT_EQ(GetKVXDocServGrp()->GetServ(L"a"), GetKVXDocServGrp()->GetServ(L"a"));
    EXPECT_NE(GetKVXDocServGrp()->GetServ(L"a"), GetKVXDocServGrp()->GetServ(L"A"));
    AddinTestKit::FaultLog log;
    EXPECT_EQ(GeMDBServGrp()->GetServ(L"Key#1")->Run(L""), 0);
    EXPECT_EQ(GetKVXDocServGrp()->GetServ(L"a")->Run(L""), 0);
    EXPECT_TRUE(m_boxes.empty());
    // No call was tried: none to the endpoint an empty base would give, the service's path alone.
    EXPECT_EQ(log.TextSince("/kvxdoc/"), "");
}

// The settings an upload's first block reads, read ahead: taken by that block only for the address they were
// read for (read for another, they would send it to a path the server does not serve).
TEST_F(BlockUploadTest, SettingsReadAheadAreTakenForTheirAddressOnly)
{
    MongoUploader mongo;
    for (const CString& ahead : {Base(*s_server), Base(*s_server) + L"/elsewhere"}) {
        SCOPED_TRACE(os::text::ToUtf8(ahead));
        const CString key = NewKey("ahead");
        GeMDBServGrp()->GetServ(key)->ReadSettingsAhead(ahead);
        const std::string bytes = SampleBytes(kBlock + 10, 5);
        UploadFileResult result;
        ASSERT_TRUE(Upload(mongo, Base(*s_server), key, bytes, result));
        EXPECT_EQ(Stored(*s_server, result.uuid), bytes);
    }
    EXPECT_TRUE(m_boxes.empty());
}

// The request as it goes on the wire: a multipart/related XOP message whose root part is the
// envelope and whose second part is the block, referred to by its content id.
TEST_F(BlockUploadTest, RequestsAreXopMessages)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    const CString base = W(relay.BaseUrl().substr(0, relay.BaseUrl().size() - 1));
    const std::string block = "0123456789";
    UploadFileResult result;
    MongoUploader mongo;
    DocUploader docs;
    struct Case {
        Uploader* up;
        const char* path;
        const char* fileInfo;
    };
    const std::string md5 = SampleMd5(block);
    const Case cases[] = {
        {&mongo, "/kvxdoc/webservice/KVXProjWebService",
         "<fileInfo><epid>1001</epid><extInfo><name>ppid</name><value>7</value></extInfo><md5>"},
        {&docs, "/kvxdoc/webservice/KVXDocWebService",
         "<fileInfo><epid>1001</epid><extInfo><name>ppid</name><value>7</value></extInfo><extension>pdf</"
         "extension><md5>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CString key = NewKey("xop");
        ASSERT_EQ(c.up->Send(base, key, md5, key, block.data(), 10, 0, true, result), 10);
        const std::string request = relay.LastRequest();
        const std::string head = TestKit::LoopbackHttpServer::HeadOf(request);
        EXPECT_EQ(head.rfind(std::string("POST ") + c.path + " HTTP/1.1\r\n", 0), 0u) << head;
        EXPECT_NE(head.find("Content-Type: multipart/related;"), std::string::npos) << head;
        EXPECT_NE(head.find("type=\"application/xop+xml\""), std::string::npos) << head;
        EXPECT_NE(head.find("start=\"<SOAP-ENV:Envelope>\""), std::string::npos) << head;
        EXPECT_NE(head.find("Content-Length: "), std::string::npos);
        EXPECT_NE(head.find("SOAPAction: \"\""), std::string::npos);
        EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;  // the short answer comes plain
        const std::string body = TestKit::LoopbackHttpServer::BodyOf(request);
        EXPECT_NE(body.find("Content-Type: application/xop+xml; charset=utf-8; type=\"text/xml\"\r\n"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find("Content-ID: <SOAP-ENV:Envelope>"), std::string::npos);
        EXPECT_NE(body.find(std::string(c.fileInfo) + md5 + "</md5><uuid>" + os::text::ToUtf8(key) +
                            "</uuid></fileInfo><offset>0</offset><bIsOver>true</bIsOver></ns1:uploadFile>"),
                  std::string::npos)
            << body;
        const auto href = body.find("href=\"cid:");
        ASSERT_NE(href, std::string::npos) << body;
        EXPECT_NE(body.rfind("<dataHandler><xop:Include", href), std::string::npos);
        const std::string id = body.substr(href + 10, body.find('"', href + 10) - href - 10);
        const std::string part =
            "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <" + id +
            ">\r\n\r\n";
        const auto at = body.find(part);
        ASSERT_NE(at, std::string::npos) << body;
        EXPECT_EQ(body.substr(at + part.size(), block.size()), block);
        EXPECT_EQ(Stored(*s_server, result.uuid), block);
    }
}

// The store's rules, one upload of three blocks at a time (SvcMongoStore's service).
// The relay closes each connection once it has answered, without saying so: every block after the first
// finds its kept connection closed (dropped when taken, or the block sent again when the close meets it)
// and goes on a new one. The file arrives whole, each block sent to the server once.
TEST_F(BlockUploadTest, BlocksGoOnANewConnectionWhenTheKeptOneWasClosed)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    const CString base = W(relay.BaseUrl().substr(0, relay.BaseUrl().size() - 1));
    MongoUploader mongo;
    DocUploader docs;
    for (Uploader* up : {static_cast<Uploader*>(&mongo), static_cast<Uploader*>(&docs)}) {
        SCOPED_TRACE(up == &mongo ? "SvcMongoStore" : "SvcDocs");
        const std::string bytes = SampleBytes(3 * kBlock + 11, up == &mongo ? 21u : 22u);
        const std::size_t before = relay.RequestCount();
        UploadFileResult result;
        ASSERT_TRUE(Upload(*up, base, NewKey("closed"), bytes, result));
        EXPECT_EQ(Stored(*s_server, result.uuid), bytes);
        EXPECT_EQ(relay.RequestCount() - before, 4u);
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(BlockUploadTest, TheStoreTakesEachByteOnce)
{
    const std::string bytes = SampleBytes(3 * kBlock, 9);
    const std::string md5 = SampleMd5(bytes);
    const std::string other = SampleBytes(kBlock, 10);
    MongoUploader up;
    const CString base = Base(*s_server);
    struct Step {
        const char* what;
        const char* data;
        int size, offset;
        bool last;
        int answer;
    };
    const Step steps[] = {
        {"first block", bytes.data(), kBlock, 0, false, kBlock},
        {"the same block again", bytes.data(), kBlock, 0, false, kBlock},
        {"a block ahead of what is held", bytes.data() + 2 * kBlock, kBlock, 2 * kBlock, true, kBlock},
        {"an overlap with other bytes writes only its tail", other.data(), kBlock, kBlock / 2, false,
         kBlock + kBlock / 2},
        {"the rest", bytes.data() + kBlock + kBlock / 2, 2 * kBlock - kBlock / 2, kBlock + kBlock / 2, true,
         3 * kBlock},
    };
    // The overlap's tail is other bytes: the file then differs from its digest. The table's own
    // file is mended so the digest holds: the overlap sends the original bytes beyond the held length.
    std::string mixed = other;
    mixed.replace(kBlock / 2, kBlock / 2, bytes.substr(kBlock, kBlock / 2));
    const CString key = NewKey("rules");
    UploadFileResult result;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const char* data = s.data == other.data() ? mixed.data() : s.data;
        EXPECT_EQ(up.Send(base, key, md5, key, data, s.size, s.offset, s.last, result), s.answer);
    }
    EXPECT_EQ(Stored(*s_server, result.uuid), bytes);
}

TEST_F(BlockUploadTest, AWrongDigestStoresNothingAndTheNextTryStartsAtZero)
{
    const std::string bytes = SampleBytes(kBlock + 10, 11);
    const std::string wrong = SampleMd5("other");
    MongoUploader up;
    const CString base = Base(*s_server);
    const CString key = NewKey("digest");
    UploadFileResult result;
    const std::string before = ServerTestKit::QueryStore(s_server->DbPath(), "SELECT COUNT(*) FROM stored_file");
    ASSERT_EQ(up.Send(base, key, wrong, key, bytes.data(), kBlock, 0, false, result), kBlock);
    // The server's fault "文件校验失败" is rated a failure, not worth a retry.
    EXPECT_EQ(up.Send(base, key, wrong, key, bytes.data() + kBlock, 10, kBlock, true, result), -1000 - -1);
    EXPECT_EQ(ServerTestKit::QueryStore(s_server->DbPath(), "SELECT COUNT(*) FROM stored_file"), before);
    EXPECT_EQ(up.Send(base, key, wrong, key, bytes.data() + kBlock, 10, kBlock, true, result), 0);
    EXPECT_EQ(up.Send(base, key, wrong, key, bytes.data(), kBlock, 0, false, result), kBlock);
    EXPECT_TRUE(m_boxes.empty());
}

// A client killed half-way through its multipart body leaves the held length as it was.
TEST_F(BlockUploadTest, ACutOffRequestWritesNothing)
{
    const std::string bytes = SampleBytes(2 * kBlock, 12);
    const std::string md5 = SampleMd5(bytes);
    MongoUploader up;
    const CString base = Base(*s_server);
    const CString key = NewKey("cut");
    UploadFileResult result;
    ASSERT_EQ(up.Send(base, key, md5, key, bytes.data(), kBlock, 0, false, result), kBlock);
    // The partial file is the server's own: no mirror serves it.
    const auto parts = os::FindFiles(W(s_server->StorePath() + "/.partial/*.part"));
    ASSERT_FALSE(parts.empty());
    for (const auto& part : parts)
        EXPECT_EQ(test_http::Get(s_server->Port(), "/files/.partial/" + os::text::ToUtf8(part.name)).status, 404u);
    // The second block's request as the client would send it, cut off half-way.
    TestKit::LoopbackHttpServer recorder;
    const CString recordKey = NewKey("cut-record");
    up.Send(W(recorder.BaseUrl().substr(0, recorder.BaseUrl().size() - 1)), recordKey, md5, key, bytes.data() + kBlock,
            kBlock, kBlock, true, result);
    const std::string request = recorder.LastRequest();
    ASSERT_GT(request.size(), static_cast<std::size_t>(kBlock));
    {
        test_http::Connection c(s_server->Port());
        const std::string half = request.substr(0, request.size() / 2);
        ASSERT_EQ(::send(c.Socket().native_handle(), half.data(), half.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(half.size()));
    }  // closed
    // The next block at the held length is taken as a whole.
    ASSERT_EQ(up.Send(base, key, md5, key, bytes.data() + kBlock / 2, kBlock, kBlock / 2, false, result),
              kBlock + kBlock / 2);
    ASSERT_EQ(
        up.Send(base, key, md5, key, bytes.data() + kBlock + kBlock / 2, kBlock / 2, kBlock + kBlock / 2, true, result),
        2 * kBlock);
    EXPECT_EQ(Stored(*s_server, result.uuid), bytes);
}

TEST_F(BlockUploadTest, EightUploadsAtOnce)
{
    std::vector<std::string> files;
    for (unsigned i = 0; i < 8; ++i) files.push_back(SampleBytes(200000 + i * 1000, 100 + i));
    std::vector<UploadFileResult> results(files.size());
    std::vector<char> ok(files.size(), 0);
    std::vector<std::thread> threads;
    const CString base = Base(*s_server);
    for (std::size_t i = 0; i < files.size(); ++i)
        threads.emplace_back([&, i] {
            MongoUploader up;
            ok[i] = Upload(up, base, NewKey("thread") + CString::Formatted(L"#%d", static_cast<int>(i)), files[i],
                           results[i]);
        });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ok[i]);
        EXPECT_EQ(Stored(*s_server, results[i].uuid), files[i]);
    }
}

// A server killed between blocks and started again over the same database and store goes on from
// what its part file holds.
TEST_F(BlockUploadTest, AServerKilledBetweenBlocksResumes)
{
    TestKit::TempFolder work("blockupload-restart");
    ServerTestKit::ServerProcessOptions options;
    options.workDir = work.Path();
    const std::string bytes = SampleBytes(3 * kBlock, 13);
    const std::string md5 = SampleMd5(bytes);
    MongoUploader up;
    const CString key = NewKey("restart");
    UploadFileResult result;
    {
        ServerTestKit::ServerProcess first(options);
        ASSERT_TRUE(first.Ok()) << first.Error();
        ASSERT_EQ(up.Send(Base(first), key, md5, key, bytes.data(), kBlock, 0, false, result), kBlock);
        first.Kill();
    }
    options.seedDemo = false;
    ServerTestKit::ServerProcess second(options);
    ASSERT_TRUE(second.Ok()) << second.Error();
    // The block sender's next block goes to the new server, which answers what it holds.
    EXPECT_EQ(up.Send(Base(second), key, md5, key, bytes.data() + kBlock, kBlock, kBlock, false, result), 2 * kBlock);
    EXPECT_EQ(up.Send(Base(second), key, md5, key, bytes.data() + 2 * kBlock, kBlock, 2 * kBlock, true, result),
              3 * kBlock);
    EXPECT_EQ(Stored(second, result.uuid), bytes);
}

TEST_F(BlockUploadTest, AFullStoreIsRefusedWithTheWarning)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--upload-quota-mb", "1"};
    ServerTestKit::ServerProcess small(options);
    ASSERT_TRUE(small.Ok()) << small.Error();
    MongoUploader up;
    UploadFileResult result;
    // A file that fits is taken; one that would pass the quota is refused at the block that would.
    const std::string fits = SampleBytes(100000, 15);
    ASSERT_TRUE(Upload(up, Base(small), NewKey("quota-fits"), fits, result));
    EXPECT_EQ(Stored(small, result.uuid), fits);
    EXPECT_TRUE(m_boxes.empty());
    const std::string bytes = SampleBytes(2 * 1024 * 1024, 14);
    EXPECT_FALSE(Upload(up, Base(small), NewKey("quota"), bytes, result));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"服务器存储空间不足 ");
}

// A refused connection is rated 0 by the fault rules: worth another try, with a fresh context. The
// caller's record keeps its values.
TEST_F(BlockUploadTest, FailuresAreRatedByTheFaultRules)
{
    int port = 0;
    {
        TestKit::LoopbackHttpServer gone;
        port = gone.Port();
    }
    const std::string block = "x";
    MongoUploader up;
    UploadFileResult result{L"kept", 5};
    EXPECT_EQ(up.Send(W("http://127.0.0.1:" + std::to_string(port)), NewKey("down"), SampleMd5(block), L"u",
                      block.data(), 1, 0, true, result),
              -1000 - 0);
    EXPECT_EQ(result.uuid, L"kept");
    EXPECT_TRUE(m_boxes.empty());
}

// What a call gives for each kind of reply, through either library: the fault rules decide, and only the
// exact text "Space shortage!" is the full store (in another letter case or with a blank it is any fault);
// an answer is copied into the caller's record, which an answer without its "return" leaves as it was.
TEST_F(BlockUploadTest, RepliesReachTheCallerAsTheyCame)
{
    const auto fault = [](const char* code, const char* text) {
        return TestKit::LoopbackHttpServer::Reply{
            "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\nConnection: close\r\n",
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>" +
                std::string(code) + "</faultcode><faultstring>" + text +
                "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>"};
    };
    const auto answer = [](const std::string& inner) {
        return TestKit::LoopbackHttpServer::Reply{
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n",
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:ns1=\"http://kvxdoc.webservice.platform/\"><SOAP-ENV:Body><ns1:uploadFileResponse>" +
                inner + "</ns1:uploadFileResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"};
    };
    struct Case {
        const char* what;
        TestKit::LoopbackHttpServer::Reply reply;
        int run;  // Run's result
        const wchar_t* uuid;
        int offset;  // the caller's record afterwards
        std::size_t boxes;
    };
    const Case cases[] = {
        {"a client fault", fault("SOAP-ENV:Client", "bad"), 0, L"kept", 5, 0},
        {"in small letters", fault("SOAP-ENV:Server", "space shortage!"), -1, L"kept", 5, 0},
        {"with a trailing blank", fault("SOAP-ENV:Server", "Space shortage! "), -1, L"kept", 5, 0},
        {"with a capital", fault("SOAP-ENV:Server", "Space Shortage!"), -1, L"kept", 5, 0},
        {"with a blank, as a client fault", fault("SOAP-ENV:Client", " Space shortage!"), 0, L"kept", 5, 0},
        {"the full store, as a client fault", fault("SOAP-ENV:Client", "Space shortage!"), -1, L"kept", 5, 1},
        {"no return", answer(""), 1, L"kept", 5, 0},
        {"no uuid, an offset past 4 GiB", answer("<return><offset>4294967306</offset></return>"), 1, L"", 10, 0},
        {"an offset of 2 GiB", answer("<return><uuid>文件-1</uuid><offset>2147483648</offset></return>"), 1, L"文件-1",
         -2147483647 - 1, 0},
    };
    MongoUploader mongo;
    DocUploader docs;
    const std::string block = "x";
    for (Uploader* up : {static_cast<Uploader*>(&mongo), static_cast<Uploader*>(&docs)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(up == &mongo ? "SvcMongoStore: " : "SvcDocs: ") + c.what);
            m_boxes.clear();
            TestKit::LoopbackHttpServer stub;
            stub.Push(c.reply);
            const std::string url = stub.BaseUrl().substr(0, stub.BaseUrl().size() - 1);
            UploadFileResult result{L"kept", 5};
            const int sent =
                up->Send(W(url), NewKey("reply"), SampleMd5(block), L"u", block.data(), 1, 0, true, result);
            EXPECT_EQ(sent, c.run == 1 ? c.offset : -1000 - c.run);
            EXPECT_EQ(result.uuid, c.uuid);
            EXPECT_EQ(result.offset, c.offset);
            ASSERT_EQ(m_boxes.size(), c.boxes);
            if (c.boxes) {
                EXPECT_EQ(m_boxes[0], L"服务器存储空间不足 ");
            }
        }
    }
}

// A record of empty fields still sends every element of the file information, each empty, with the ppid
// as its one entry also on a later block; a request without bytes goes as a plain message with an empty
// "dataHandler".
TEST_F(BlockUploadTest, EmptyFieldsAndNoBytesKeepTheirElements)
{
    TestKit::LoopbackHttpServer stub;
    const std::string base = stub.BaseUrl().substr(0, stub.BaseUrl().size() - 1);
    auto* serv = GetKVXDocServGrp()->GetServ(NewKey("empty"));
    auto* in = serv->GetInput();
    for (int block = 0; block < 2; ++block) {
        SCOPED_TRACE(block);
        stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n",
                   "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                   "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                   "xmlns:ns1=\"http://kvxdoc.webservice.platform/\"><SOAP-ENV:Body><ns1:uploadFileResponse><return>"
                   "<offset>0</offset></return></ns1:uploadFileResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
        in->SetData(nullptr);
        in->SetSize(0);
        in->SetOffset(L"0");
        in->SetIsOver(block == 1);
        in->SetFileInfo(UploadFileInfo{});
        ASSERT_EQ(serv->Run(W(base)), 1);
        const std::string request = stub.LastRequest();
        const std::string head = TestKit::LoopbackHttpServer::HeadOf(request);
        EXPECT_NE(head.find("Content-Type: text/xml; charset=utf-8\r\n"), std::string::npos) << head;
        const std::string body = TestKit::LoopbackHttpServer::BodyOf(request);
        EXPECT_NE(body.find(std::string(
                                "<ns1:uploadFile><dataHandler></dataHandler><fileInfo><epid/><extInfo><name>ppid</name>"
                                "<value/></extInfo><extension/><md5/><uuid/></fileInfo><offset>0</offset>"
                                "<bIsOver>") +
                            (block == 1 ? "true" : "false") + "</bIsOver></ns1:uploadFile>"),
                  std::string::npos)
            << body;
        EXPECT_EQ(body.find("Content-ID"), std::string::npos) << body;
    }
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
