// ModelUpload against PlatformServer on loopback: a model file stored in chunks with its digest and
// registered, found registered the second time; the refusals before any chunk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "AddinTestKit/ServerFixture.h"
#include "AddinTestKit/UploadSamples.h"
#include "CommonKit/Digest.h"
#include "Journal/QXLog.h"
#include "ModelUpload/Upload3DFile.h"
#include "SvcExtract/ExtractServices.h"
#include "TestKit/LogText.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace model_upload_test {

// Tests write the program folder's "config/ServicesTime.ini": each process in a program folder of its own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

CString W(const std::string& s) { return os::text::FromUtf8(s); }

class ModelUpload : public AddinTestKit::ServerFixture<ModelUpload> {
protected:
    ModelUpload() : ServerFixture(L"modelupload", false) {}
    void SetUp() override
    {
        ServerFixture::SetUp();
        if (HasFatalFailure()) return;
        const std::string newest = "(SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0)";
        m_key = W(Query("SELECT md5 FROM project WHERE id = " + newest).substr(0, 32));
        ASSERT_TRUE(RegisterAt(Base()));
    }
    // The project's server address: a relay's, and every call of the project goes through the relay.
    bool RegisterAt(const CString& base)
    {
        CString password;
        TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
        return SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
            {1, m_key, base, L"admin", password, L"1001"});
    }
    // How many requests holding `needle` the relay has seen, waiting a bounded time for `count` of them.
    static std::size_t Seen(TestKit::LoopbackHttpServer& relay, const std::string& needle, std::size_t count)
    {
        std::size_t seen = 0;
        for (int i = 0; i < 500; ++i) {
            seen = 0;
            for (const std::string& r : relay.Requests()) seen += r.find(needle) != std::string::npos;
            if (seen >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return seen;
    }
    TestKit::TempFolder m_temp{"modelupload"};
    CString m_key;
};

TEST_F(ModelUpload, AModelIsStoredRegisteredAndThenFoundThere)
{
    V_8_0::IUpload3DFile* up = GetUpload3DFileInterface();
    EXPECT_EQ(up, GetUpload3DFileInterface());
    const std::string bytes = AddinTestKit::SampleBytes(51200 * 11 + 7, 3);
    const CString path = W(m_temp.Path() + "/EngExp.hsf");
    ASSERT_TRUE(os::WriteFile(path, bytes));

    CString storedId;
    ASSERT_TRUE(up->UploadNamed3DFile(1, m_key, path, storedId));
    ASSERT_EQ(storedId.GetLength(), 32);
    EXPECT_EQ(Stored(storedId), bytes);

    const std::string before = Query("SELECT COUNT(*) FROM stored_file");
    ASSERT_TRUE(up->Upload3DFile(1, m_key, path, 0));
    const std::string after = Query("SELECT COUNT(*) FROM stored_file");
    EXPECT_NE(before, after);
    // Registered now: the second call finds it and sends nothing.
    ASSERT_TRUE(up->Upload3DFile(1, m_key, path, 0));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM stored_file"), after);
    EXPECT_TRUE(m_boxes.empty());
}

// A model file whose path the ANSI code page cannot spell is stored with the digest of its bytes.
TEST_F(ModelUpload, AModelOfAnyPathIsStoredWithItsDigest)
{
    const std::string bytes = AddinTestKit::SampleBytes(51200 + 300, 8);
    ASSERT_TRUE(os::CreateDirectory(W(m_temp.Path() + "/\u0e01\U0001F4D0")));
    const CString path = W(m_temp.Path() + "/\u0e01\U0001F4D0/EngExp.hsf");
    ASSERT_TRUE(os::WriteFile(path, bytes));
    CString storedId;
    ASSERT_TRUE(GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, path, storedId));
    ASSERT_EQ(storedId.GetLength(), 32);
    EXPECT_EQ(Stored(storedId), bytes);
    EXPECT_EQ(Query("SELECT md5 FROM stored_file WHERE uuid = '" + os::text::ToUtf8(storedId) + "'").substr(0, 32),
              AddinTestKit::SampleMd5(bytes));
}

TEST_F(ModelUpload, KindsMissingAndEmptyFiles)
{
    V_8_0::IUpload3DFile* up = GetUpload3DFileInterface();
    const wchar_t* names[] = {L"旧格式三维文件", L"施工段三维文件",   L"新格式三维文件", L"三维缩略小图",
                              L"三维缩略大图",   L"钢筋标注三维文件", L"新格式QVG文件",  L"钢筋标注QVG文件"};
    for (int kind = 0; kind < 8; ++kind) EXPECT_EQ(up->GetKindName(kind), names[kind]);
    EXPECT_EQ(up->GetKindName(8), L"");
    EXPECT_EQ(up->GetKindName(-1), L"");
    EXPECT_FALSE(up->Upload3DFile(1, m_key, W(m_temp.Path() + "/none.hsf"), 0));
    const CString empty = W(m_temp.Path() + "/empty.hsf");
    ASSERT_TRUE(os::WriteFile(empty, ""));
    const std::string before = Query("SELECT COUNT(*) FROM stored_file");
    EXPECT_FALSE(up->Upload3DFile(1, m_key, empty, 1));
    CString storedId = L"kept";
    EXPECT_FALSE(up->UploadNamed3DFile(1, m_key, empty, storedId));
    EXPECT_EQ(storedId, L"kept");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM stored_file"), before);
}

// The store's address from "config/ServicesTime.ini" of the program folder, trailing slashes removed:
// a relay in front of the server sees the chunks.
TEST_F(ModelUpload, TheConfiguredStoreAddressIsUsedWithoutTrailingSlashes)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    const CString ini = os::GetProgramFolder() + L"config/ServicesTime.ini";
    os::CreateDirectory(os::GetProgramFolder() + L"config");
    ASSERT_TRUE(os::WriteFile(ini, "[FILEUPDOWN]\r\nHOSTPORT=" + relay.BaseUrl() + "//\r\n"));
    const CString path = W(m_temp.Path() + "/region.hsf");
    ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(1000, 9)));
    CString storedId;
    const bool stored = GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, path, storedId);
    os::DeleteFile(ini);
    ASSERT_TRUE(stored);
    ASSERT_EQ(relay.RequestCount(), 1u);
    EXPECT_EQ(relay.LastRequest().rfind("POST /kvxdoc/webservice/KVXProjWebService HTTP/1.1\r\n", 0), 0u)
        << TestKit::LoopbackHttpServer::HeadOf(relay.LastRequest());
    EXPECT_EQ(Stored(storedId), AddinTestKit::SampleBytes(1000, 9));

    // An empty value, or slashes alone, leave the address to the extraction service.
    for (const char* value : {"", "//"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(os::WriteFile(ini, std::string("[FILEUPDOWN]\r\nHOSTPORT=") + value + "\r\n"));
        CString viaService;
        const bool ok = GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, path, viaService);
        os::DeleteFile(ini);
        ASSERT_TRUE(ok);
        EXPECT_EQ(relay.RequestCount(), 1u);
        EXPECT_EQ(Stored(viaService), AddinTestKit::SampleBytes(1000, 9));
    }
}

// The chunks as a scripted store answers them: 51200 bytes a chunk, the last one flagged; a chunk the
// store confirms short goes again, five sends in all; one confirmed beyond its end moves the next start.
TEST_F(ModelUpload, ChunksFollowTheOffsetsTheStoreConfirms)
{
    const auto answer = [](const std::string& offset, bool last) {
        return TestKit::LoopbackHttpServer::Reply{
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n",
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:ns1=\"http://kvxdoc.webservice.platform/\"><SOAP-ENV:Body><ns1:uploadFileResponse><return>" +
                std::string(last ? "<uuid>0123456789abcdef0123456789abcdef</uuid>" : "") + "<offset>" + offset +
                "</offset></return></ns1:uploadFileResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"};
    };
    const struct {
        const char* what;
        int size;
        std::vector<std::string> answers;  // the store's offsets, the last one with the stored id
        bool stored;
        std::vector<std::string> starts;  // each request's offset
    } cases[] = {
        {"exactly one chunk", 51200, {"51200"}, true, {"0"}},
        {"one byte more", 51201, {"51200", "51201"}, true, {"0", "51200"}},
        {"short once, then whole", 51201, {"100", "51200", "51201"}, true, {"0", "0", "51200"}},
        {"short five times", 51201, {"100", "100", "100", "100", "100"}, false, {"0", "0", "0", "0", "0"}},
        {"beyond the chunk's end", 51200 * 3, {"60000", "111200", "153600"}, true, {"0", "60000", "111200"}},
    };
    const CString ini = os::GetProgramFolder() + L"config/ServicesTime.ini";
    os::CreateDirectory(os::GetProgramFolder() + L"config");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestKit::LoopbackHttpServer stub;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            stub.Push(answer(c.answers[i], c.stored && i + 1 == c.answers.size()));
        ASSERT_TRUE(os::WriteFile(ini, "[FILEUPDOWN]\r\nHOSTPORT=" + stub.BaseUrl() + "\r\n"));
        const CString path = W(m_temp.Path() + "/chunks.hsf");
        ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(static_cast<std::size_t>(c.size), 6)));
        CString storedId;
        EXPECT_EQ(GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, path, storedId), c.stored);
        if (c.stored) {
            EXPECT_EQ(storedId, L"0123456789abcdef0123456789abcdef");
        }
        const std::vector<std::string> requests = stub.Requests();
        ASSERT_EQ(requests.size(), c.starts.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_NE(requests[i].find("<offset>" + c.starts[i] + "</offset>"), std::string::npos) << i;
            const bool last = c.stored && i + 1 == requests.size();
            EXPECT_EQ(requests[i].find("<bIsOver>true</bIsOver>") != std::string::npos, last || c.size <= 51200) << i;
        }
    }
    os::DeleteFile(ini);
}

// The progress line comes before chunks 10, 20, ...: a file of nine chunks has none, one of ten one.
TEST_F(ModelUpload, AProgressLineBeforeEveryTenthChunk)
{
    QX_LOG::IQXLogFile* log = QX_LOG::GetProgramLogFile(L"ModelUpload.log");
    ASSERT_TRUE(log);
    const CString mark = CString::Formatted(L"progress-test-%d-", static_cast<int>(getpid()));
    const CString ini = os::GetProgramFolder() + L"config/ServicesTime.ini";
    os::CreateDirectory(os::GetProgramFolder() + L"config");
    for (int chunks : {9, 10}) {
        TestKit::LoopbackHttpServer stub;
        for (int i = 1; i <= chunks; ++i)
            stub.Push(
                {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n",
                 "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                 "xmlns:ns1=\"http://kvxdoc.webservice.platform/\"><SOAP-ENV:Body><ns1:uploadFileResponse><return>"
                 "<uuid>u</uuid><offset>" +
                     std::to_string(i * 51200) +
                     "</offset></return></ns1:uploadFileResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
        ASSERT_TRUE(os::WriteFile(ini, "[FILEUPDOWN]\r\nHOSTPORT=" + stub.BaseUrl() + "\r\n"));
        const CString path = W(m_temp.Path() + "/progress.hsf");
        ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(static_cast<std::size_t>(chunks) * 51200, 2)));
        log->Write(mark + CString::Formatted(L"%d", chunks));
        CString storedId;
        EXPECT_TRUE(GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, path, storedId));
    }
    os::DeleteFile(ini);
    log->Write(mark + L"end");
    const std::wstring text =
        TestKit::LogTextWith(os::text::ToUtf8(os::GetLogFolder() + L"ModelUpload.log"), mark + L"end");
    const std::size_t nine = text.find(mark + L"9"), ten = text.find(mark + L"10"), end = text.find(mark + L"end");
    ASSERT_NE(end, std::wstring::npos);
    ASSERT_LT(nine, ten);
    const std::wstring ofNine = text.substr(nine, ten - nine), ofTen = text.substr(ten, end - ten);
    EXPECT_EQ(ofNine.find(L"文件已经上传"), std::wstring::npos);
    EXPECT_NE(ofTen.find(L"文件已经上传460800,90.00%"), std::wstring::npos);
    EXPECT_EQ(ofTen.find(L"文件已经上传"), ofTen.rfind(L"文件已经上传"));
}

// A stop (a pause, the worker's exit) ends an upload after the chunk under way; the
// project's next upload starts afresh. The store's address is the program folder's file, as above.
TEST_F(ModelUpload, AStoppedUploadSendsNoFurtherChunkAndTheNextOneStartsAfresh)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    // The first request is held until the stop has been asked: the chunk under way when it comes.
    relay.HoldFor("POST ");
    const CString ini = os::GetProgramFolder() + L"config/ServicesTime.ini";
    os::CreateDirectory(os::GetProgramFolder() + L"config");
    ASSERT_TRUE(os::WriteFile(ini, "[FILEUPDOWN]\r\nHOSTPORT=" + relay.BaseUrl() + "\r\n"));
    const CString path = W(m_temp.Path() + "/slow.hsf");
    ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(51200 * 40, 4)));
    V_8_0::IUpload3DFile* up = GetUpload3DFileInterface();
    bool stored = true;
    CString storedId;
    std::thread upload([&] { stored = up->UploadNamed3DFile(1, m_key, path, storedId); });
    const bool held = relay.WaitHeld(30000);
    up->StopUploads(1, m_key);
    relay.Release();
    upload.join();
    ASSERT_TRUE(held);
    const std::size_t sent = relay.RequestCount();
    EXPECT_FALSE(stored);
    EXPECT_GE(sent, 1u);
    EXPECT_LE(sent, 2u) << "the chunk under way, at most";

    const CString small = W(m_temp.Path() + "/small.hsf");
    ASSERT_TRUE(os::WriteFile(small, AddinTestKit::SampleBytes(1000, 5)));
    EXPECT_TRUE(up->UploadNamed3DFile(1, m_key, small, storedId));
    os::DeleteFile(ini);
}

// Whether the kind is stored already is asked beside the name query, on a connection of its own: the look
// reaches the server while the name query is still unanswered, and the upload goes on once both have answered.
TEST_F(ModelUpload, TheLookForAStoredKindGoesBesideTheNameQuery)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    ASSERT_TRUE(RegisterAt(W(relay.BaseUrl())));
    relay.HoldFor("getVerifyFileName");
    const CString path = W(m_temp.Path() + "/beside.hsf");
    ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(51200 + 11, 6)));
    bool stored = false;
    std::thread upload([&] { stored = GetUpload3DFileInterface()->Upload3DFile(1, m_key, path, 1); });
    const bool held = relay.WaitHeld(30000);
    const bool looked = held && Seen(relay, "isSLModelUpload", 1) == 1;
    relay.Release();
    upload.join();
    EXPECT_TRUE(held);
    EXPECT_TRUE(looked) << "the look waited for the name query's answer";
    EXPECT_TRUE(stored);
}

// Uploads of several threads at once: each one's look goes beside its own name query, also while another
// upload's look is still unanswered (the threads kept for the looks are one more when all are busy). Both
// kinds are stored first, so the uploads at once send no chunks (a project's chunks go one upload at a time).
TEST_F(ModelUpload, UploadsAtOnceEachLookBesideTheirNameQuery)
{
    const CString first = W(m_temp.Path() + "/first.hsf"), second = W(m_temp.Path() + "/second.hsf");
    ASSERT_TRUE(os::WriteFile(first, AddinTestKit::SampleBytes(3000, 1)));
    ASSERT_TRUE(os::WriteFile(second, AddinTestKit::SampleBytes(4000, 2)));
    ASSERT_TRUE(GetUpload3DFileInterface()->Upload3DFile(1, m_key, first, 3));
    ASSERT_TRUE(GetUpload3DFileInterface()->Upload3DFile(1, m_key, second, 4));

    TestKit::LoopbackHttpServer relay(Server()->Port());
    ASSERT_TRUE(RegisterAt(W(relay.BaseUrl())));
    relay.HoldFor("isSLModelUpload");
    bool firstDone = false, secondDone = false;
    std::thread one([&] { firstDone = GetUpload3DFileInterface()->Upload3DFile(1, m_key, first, 3); });
    const bool held = relay.WaitHeld(30000);
    std::thread two([&] { secondDone = GetUpload3DFileInterface()->Upload3DFile(1, m_key, second, 4); });
    const std::size_t looks = held ? Seen(relay, "isSLModelUpload", 2) : 0;
    relay.Release();
    one.join();
    two.join();
    EXPECT_TRUE(held);
    EXPECT_EQ(looks, 2u) << "the second look waited for the first one's answer";
    EXPECT_TRUE(firstDone);
    EXPECT_TRUE(secondDone);
    for (const std::string& r : relay.Requests()) EXPECT_EQ(r.find("uploadFile"), std::string::npos);
}

// Uploads of one project on several threads at once, each of several chunks: each file is stored whole, with
// its own bytes (the project's chunks go one upload at a time; at once they broke the shared SOAP context).
TEST_F(ModelUpload, UploadsOfOneProjectAtOnceAreEachStoredWhole)
{
    constexpr int kThreads = 4, kRounds = 3;
    std::vector<std::string> bytes;
    std::vector<CString> paths, ids(kThreads * kRounds);
    for (int i = 0; i < kThreads * kRounds; ++i) {
        bytes.push_back(AddinTestKit::SampleBytes(51200 * 3 + 100 * i, 20 + i));
        paths.push_back(W(m_temp.Path() + "/together" + std::to_string(i) + ".hsf"));
        ASSERT_TRUE(os::WriteFile(paths.back(), bytes.back()));
    }
    std::vector<char> done(ids.size(), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                const int i = r * kThreads + t;
                done[i] = GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, paths[i], ids[i]);
            }
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(done[i]);
        EXPECT_EQ(Stored(ids[i]), bytes[i]);
    }
}

// A model file rewritten while its name query waits is stored with the digest of the bytes stored: the digest
// and the chunk are one read of the file.
TEST_F(ModelUpload, AModelRewrittenDuringItsNameQueryIsStoredWithTheDigestOfItsBytes)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    ASSERT_TRUE(RegisterAt(W(relay.BaseUrl())));
    relay.HoldFor("getVerifyFileName");
    const CString path = W(m_temp.Path() + "/rewritten.hsf");
    ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(20000, 3)));
    CString storedId;
    bool stored = false;
    std::thread upload([&] { stored = GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, path, storedId); });
    const bool held = relay.WaitHeld(30000);
    const bool looked = held && Seen(relay, "isSLModelUpload", 1) == 1;
    const bool rewritten = os::WriteFile(path, AddinTestKit::SampleBytes(20000, 4));
    relay.Release();
    upload.join();
    ASSERT_TRUE(held);
    EXPECT_TRUE(looked);
    ASSERT_TRUE(rewritten);
    ASSERT_TRUE(stored);
    const std::string bytes = Stored(storedId);
    EXPECT_EQ(Query("SELECT md5 FROM stored_file WHERE uuid = '" + os::text::ToUtf8(storedId) + "'").substr(0, 32),
              AddinTestKit::SampleMd5(bytes));
}

// The look's answer is taken after the name query's: a name query that fails fails the upload with its log
// line even for a kind stored already, and nothing is sent for the file.
TEST_F(ModelUpload, AFailedNameQueryFailsTheUploadOfAKindStoredAlready)
{
    V_8_0::IUpload3DFile* up = GetUpload3DFileInterface();
    const CString path = W(m_temp.Path() + "/again.hsf");
    ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(2000, 7)));
    ASSERT_TRUE(up->Upload3DFile(1, m_key, path, 2));

    TestKit::LoopbackHttpServer relay(Server()->Port());
    ASSERT_TRUE(RegisterAt(W(relay.BaseUrl())));
    relay.PushFor(
        "getVerifyFileName",
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n",
         "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
         "<faultcode>SOAP-ENV:Client</faultcode><faultstring>Permission denied</faultstring>"
         "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    QX_LOG::IQXLogFile* log = QX_LOG::GetProgramLogFile(L"ModelUpload.log");
    ASSERT_TRUE(log);
    const CString mark = CString::Formatted(L"name-query-test-%d-", static_cast<int>(getpid()));
    log->Write(mark + L"start");
    const std::string before = Query("SELECT COUNT(*) FROM stored_file");
    EXPECT_FALSE(up->Upload3DFile(1, m_key, path, 2));
    log->Write(mark + L"end");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM stored_file"), before);
    for (const std::string& r : relay.Requests()) EXPECT_EQ(r.find("uploadFile"), std::string::npos);
    const std::wstring text =
        TestKit::LogTextWith(os::text::ToUtf8(os::GetLogFolder() + L"ModelUpload.log"), mark + L"end");
    const std::size_t start = text.find(mark + L"start");
    ASSERT_NE(start, std::wstring::npos);
    const std::wstring lines = text.substr(start);
    EXPECT_NE(lines.find(L"获取三维文件验证名称失败"), std::wstring::npos);
    EXPECT_EQ(lines.find(L"三维文件已经存在。"), std::wstring::npos);
}

}  // namespace model_upload_test
