// DocUpload against PlatformServer's block store on loopback (and a scripted stub where the server
// must answer what a real one does not): sizes block by block, the start's refusals, the failures
// of a running upload, the key rules.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "AddinTestKit/ServerFixture.h"
#include "AddinTestKit/UploadSamples.h"
#include "DocUpload/DocUpload.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProcess.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

using namespace Doc_Upload;
using AddinTestKit::SampleBytes;
using AddinTestKit::SampleMd5;

CString W(const std::string& s) { return os::text::FromUtf8(s); }

std::string OkReply(const std::string& offset, const std::string& uuid)
{
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"http://kvxdoc.webservice.platform/\"><SOAP-ENV:Body><ns1:uploadFileResponse><return><offset>" +
           offset + "</offset>" + (uuid.empty() ? "" : "<uuid>" + uuid + "</uuid>") +
           "</return></ns1:uploadFileResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}
constexpr const char* kOkHead = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n";

struct Outcome {
    int status = -1;
    int offset = -1;
    CString text;
    int size = -1;
    CString md5;
    CString uuid;
};

class DocUploadTest : public AddinTestKit::ServerFixture<DocUploadTest> {
protected:
    DocUploadTest() : ServerFixture(L"docupload", false) {}

    static CString BaseOf(const TestKit::LoopbackHttpServer& http)
    {
        return W(http.BaseUrl().substr(0, http.BaseUrl().size() - 1));
    }
    static CString NewKey(const char* what)
    {
        static std::atomic<int> n{0};
        return W(std::string(what) + "-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    }
    CString WriteSample(const char* name, std::size_t size, unsigned seed = 1)
    {
        const CString path = W(m_folder.Path() + "/" + name);
        EXPECT_TRUE(os::WriteFile(path, SampleBytes(size, seed)));
        return path;
    }
    static DocUploadRequest Request(const CString& base, const CString& key, const CString& path)
    {
        return {base, L"1001", L"7", key, path};
    }
    // Polls until the task ends (bounded), then reads everything it reports.
    static Outcome Wait(const CString& key)
    {
        Outcome o;
        IDocUpload* up = GetDocUpLPtr();
        for (int i = 0; i < 3000; ++i) {
            if (!up->GetProgress(key, o.status, o.offset)) return o;
            if (o.status == STATUS_FAILED || o.status == STATUS_FINISHED) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        up->GetStatusText(key, o.text);
        up->GetResult(key, o.size, o.md5, o.uuid);
        return o;
    }
    TestKit::TempFolder m_folder{"docupload"};
};

TEST_F(DocUploadTest, FilesGoInBlocksToEitherStore)
{
    struct Case {
        std::size_t size;
        std::size_t requests;
    };
    const Case cases[] = {{1, 1}, {51200, 1}, {51201, 2}, {120000, 3}};
    for (int store : {STORE_MODEL_DB, STORE_DOCUMENTS}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("store " + std::to_string(store) + ", " + std::to_string(c.size) + " bytes");
            TestKit::LoopbackHttpServer relay(Server()->Port());
            const CString key = NewKey("size");
            const CString path = WriteSample("plan.pdf", c.size, static_cast<unsigned>(c.size));
            GetDocUpLPtr()->StartUpload(key, Request(BaseOf(relay), key, path), store);
            const Outcome o = Wait(key);
            ASSERT_EQ(o.status, STATUS_FINISHED) << o.text;
            EXPECT_EQ(o.offset, static_cast<int>(c.size));
            EXPECT_EQ(o.size, static_cast<int>(c.size));
            EXPECT_EQ(o.md5, W(SampleMd5(SampleBytes(c.size, static_cast<unsigned>(c.size)))));
            ASSERT_EQ(o.uuid.GetLength(), 32);
            EXPECT_EQ(Stored(o.uuid), SampleBytes(c.size, static_cast<unsigned>(c.size)));
            EXPECT_EQ(relay.RequestCount(), c.requests);
            // The last request alone carries the last-block flag; the document store gets the extension.
            const std::string last = relay.LastRequest();
            EXPECT_NE(last.find("true"), std::string::npos);
            EXPECT_EQ(last.find("<extension>pdf</extension>") != std::string::npos, store == STORE_DOCUMENTS);
            CString uuid;
            std::vector<UploadInfoEntry> info{{L"x", L"y", L"z"}};
            ASSERT_TRUE(GetDocUpLPtr()->GetUploadInfo(key, uuid, info));
            EXPECT_EQ(uuid, o.uuid);
            EXPECT_TRUE(info.empty());
        }
    }
    EXPECT_TRUE(m_boxes.empty());
}

// A file whose path the ANSI code page cannot spell (a character beyond GBK in a folder's name) is read
// and digested like any other.
TEST_F(DocUploadTest, AFileOfAnyPathIsUploadedWithItsDigest)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    ASSERT_TRUE(os::CreateDirectory(W(m_folder.Path() + "/\u0e01\U0001F4D0")));
    const CString path = WriteSample("\u0e01\U0001F4D0/plan.pdf", 60000, 21);
    const CString key = NewKey("anypath");
    GetDocUpLPtr()->StartUpload(key, Request(BaseOf(relay), key, path), STORE_DOCUMENTS);
    const Outcome o = Wait(key);
    ASSERT_EQ(o.status, STATUS_FINISHED) << os::text::ToUtf8(o.text);
    EXPECT_EQ(o.md5, W(SampleMd5(SampleBytes(60000, 21))));
    EXPECT_EQ(Stored(o.uuid), SampleBytes(60000, 21));
}

// A digest the caller made (here the store's spelling in capitals) is the upload's: the start takes it instead of
// reading the file for it, every block carries it and the task reports it.
TEST_F(DocUploadTest, ADigestGivenWithTheRequestIsTheUploads)
{
    for (int store : {STORE_MODEL_DB, STORE_DOCUMENTS}) {
        SCOPED_TRACE("store " + std::to_string(store));
        TestKit::LoopbackHttpServer relay(Server()->Port());
        const CString key = NewKey("digest");
        const std::string bytes = SampleBytes(60000, 5);
        DocUploadRequest request = Request(BaseOf(relay), key, WriteSample("given.dat", bytes.size(), 5));
        std::string given = SampleMd5(bytes);
        for (char& c : given) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        request.md5 = W(given);
        GetDocUpLPtr()->StartUpload(key, request, store);
        const Outcome o = Wait(key);
        ASSERT_EQ(o.status, STATUS_FINISHED) << os::text::ToUtf8(o.text);
        EXPECT_EQ(o.md5, W(given));
        EXPECT_EQ(Stored(o.uuid), bytes);
        EXPECT_EQ(relay.RequestCount(), 2u);
        EXPECT_NE(relay.LastRequest().find(given), std::string::npos);
    }
}

// What the start refuses: no thread, no request, "参数初始化失败" whatever the cause.
TEST_F(DocUploadTest, TheStartRefusesWhatCannotBeUploaded)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    const CString empty = WriteSample("empty.dat", 0);
    const CString held = WriteSample("held.dat", 10);
    const int fd = ::open(os::NativePath(held).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const CString paths[] = {empty, W(m_folder.Path() + "/missing.dat"), held, W(m_folder.Path())};
    for (const CString& path : paths) {
        SCOPED_TRACE(os::text::ToUtf8(path));
        const CString key = NewKey("refused");
        GetDocUpLPtr()->StartUpload(key, Request(BaseOf(relay), key, path), STORE_MODEL_DB);
        const Outcome o = Wait(key);
        EXPECT_EQ(o.status, STATUS_FAILED);
        EXPECT_EQ(o.text, L"参数初始化失败");
        EXPECT_EQ(o.offset, 0);
    }
    ::close(fd);
    EXPECT_EQ(relay.RequestCount(), 0u);
}

TEST_F(DocUploadTest, UnknownKeysAnswerNothing)
{
    IDocUpload* up = GetDocUpLPtr();
    int status = 7, offset = 7, size = 7;
    CString text = L"kept", md5, uuid;
    std::vector<UploadInfoEntry> info;
    const CString key = NewKey("unknown");
    EXPECT_FALSE(up->GetProgress(key, status, offset));
    EXPECT_FALSE(up->GetStatusText(key, text));
    EXPECT_FALSE(up->GetResult(key, size, md5, uuid));
    EXPECT_FALSE(up->GetUploadInfo(key, uuid, info));
    EXPECT_EQ(status, 7);
    EXPECT_EQ(text, L"kept");
    EXPECT_EQ(up, GetDocUpLPtr());
}

// Failures of a running upload, each with its text and the offset last confirmed.
TEST_F(DocUploadTest, RunningUploadsFailWithTheirReasons)
{
    TestKit::LoopbackHttpServer stub;
    struct Case {
        const char* what;
        int store;
        CString base;
        std::vector<std::string> offsets;  // the stub's answers, in order
        int status;
        const wchar_t* text;
        int offset;
    };
    const Case cases[] = {
        {"an unknown store sends nothing", 4, BaseOf(stub), {}, STATUS_FAILED, L"", 0},
        {"no base address", STORE_MODEL_DB, L"", {}, STATUS_FAILED, L"文件上传服务调用失败！", 0},
        {"the server confirms short",
         STORE_MODEL_DB,
         BaseOf(stub),
         {"51200", "51200"},
         STATUS_FAILED,
         L"服务端写文件失败！",
         51200},
        {"the server confirms beyond the end", STORE_MODEL_DB, BaseOf(stub), {"60000"}, STATUS_FINISHED, L"", 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& offset : c.offsets)
            stub.Push({kOkHead, OkReply(offset, offset == "60000" ? "0123456789abcdef0123456789abcdef" : "")});
        const std::size_t before = stub.RequestCount();
        const CString key = NewKey("fail");
        GetDocUpLPtr()->StartUpload(key, Request(c.base, key, WriteSample("two.dat", 51201)), c.store);
        const Outcome o = Wait(key);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.offset, c.offset);
        EXPECT_EQ(stub.RequestCount() - before, c.offsets.size());
    }
}

// A file deleted or taken by another holder between two blocks fails the next block.
TEST_F(DocUploadTest, AFileThatChangesHandsFailsTheNextBlock)
{
    for (const bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "deleted" : "held");
        TestKit::LoopbackHttpServer relay(Server()->Port());
        relay.HoldFor("uploadFile");
        const CString key = NewKey("moving");
        const CString path = WriteSample("moving.dat", 51201);
        GetDocUpLPtr()->StartUpload(key, Request(BaseOf(relay), key, path), STORE_MODEL_DB);
        ASSERT_TRUE(relay.WaitHeld());
        int fd = -1;
        if (remove) {
            ASSERT_TRUE(os::DeleteFile(path));
        } else {
            fd = ::open(os::NativePath(path).c_str(), O_RDONLY);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        }
        relay.Release();
        const Outcome o = Wait(key);
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(o.status, STATUS_FAILED);
        EXPECT_EQ(o.text, remove ? L"工程文件不存在!" : L"该工程文件正在使用,不能上传!");
        EXPECT_EQ(o.offset, 51200);
        EXPECT_EQ(relay.RequestCount(), 1u);
    }
}

// A key whose task ended starts afresh; one still running is left alone.
TEST_F(DocUploadTest, AnEndedKeyStartsAfreshARunningOneIsLeft)
{
    const CString key = NewKey("again");
    const CString path = WriteSample("again.dat", 0);
    IDocUpload* up = GetDocUpLPtr();
    up->StartUpload(key, Request(Base(), key, path), STORE_MODEL_DB);
    EXPECT_EQ(Wait(key).status, STATUS_FAILED);

    WriteSample("again.dat", 100, 1);
    up->StartUpload(key, Request(Base(), key, path), STORE_MODEL_DB);
    const Outcome first = Wait(key);
    ASSERT_EQ(first.status, STATUS_FINISHED) << first.text;
    EXPECT_TRUE(first.text.IsEmpty());

    WriteSample("again.dat", 200, 2);
    up->StartUpload(key, Request(Base(), key, path), STORE_MODEL_DB);
    const Outcome second = Wait(key);
    ASSERT_EQ(second.status, STATUS_FINISHED) << second.text;
    EXPECT_EQ(second.size, 200);
    EXPECT_EQ(Stored(second.uuid), SampleBytes(200, 2));

    TestKit::LoopbackHttpServer relay(Server()->Port());
    relay.HoldFor("uploadFile");
    const CString held = NewKey("held");
    up->StartUpload(held, Request(BaseOf(relay), held, path), STORE_MODEL_DB);
    ASSERT_TRUE(relay.WaitHeld());
    up->StartUpload(held, Request(L"", held, WriteSample("other.dat", 5)), STORE_DOCUMENTS);
    relay.Release();
    const Outcome running = Wait(held);
    EXPECT_EQ(running.status, STATUS_FINISHED) << running.text;
    EXPECT_EQ(running.size, 200);
}

// A stop while the call waits on a store that never answers ends the task at once as stopped (the
// call's own time-out is a minute), with no further block; a stop of an ended task or of an unknown
// key changes nothing.
TEST_F(DocUploadTest, AStopEndsTheUploadUnderWayAsStoppedAndLeavesAnEndedOne)
{
    IDocUpload* up = GetDocUpLPtr();
    TestKit::LoopbackHttpServer stub;
    stub.Push({"", "", true});
    const CString key = NewKey("stop");
    up->StartUpload(key, Request(BaseOf(stub), key, WriteSample("stop.dat", 51201)), STORE_MODEL_DB);
    for (int i = 0; i < 1000 && stub.RequestCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(stub.RequestCount(), 1u);
    up->StopUpload(key);
    EXPECT_TRUE(up->WaitForEnd(key, 20000));
    const Outcome stopped = Wait(key);
    EXPECT_EQ(stopped.status, STATUS_FAILED);
    EXPECT_EQ(stopped.text, L"上传已停止");
    EXPECT_EQ(stopped.offset, 0);
    EXPECT_EQ(stub.RequestCount(), 1u) << "no further block";

    stub.Push({kOkHead, OkReply("1", "0123456789abcdef0123456789abcdef")});
    const CString done = NewKey("done");
    up->StartUpload(done, Request(BaseOf(stub), done, WriteSample("one.dat", 1)), STORE_MODEL_DB);
    ASSERT_EQ(Wait(done).status, STATUS_FINISHED);
    up->StopUpload(done);
    up->StopUpload(NewKey("unknown"));
    const Outcome kept = Wait(done);
    EXPECT_EQ(kept.status, STATUS_FINISHED);
    EXPECT_EQ(kept.uuid, L"0123456789abcdef0123456789abcdef");
}

// An upload whose call still waits on a store when the process ends ends with it: the process exits
// cleanly (the stores' service objects, made after the upload object, were destroyed under the waiting
// call, and the end waited the call's time-out).
TEST(DocUploadAtTheEnd, AnUploadStillWaitingOnAStoreEndsWithTheProcess)
{
    TestKit::ExpectPassesInAProcessOfItsOwn([] {
        // Up until the process's end, the call held unanswered.
        static TestKit::LoopbackHttpServer stub;
        stub.Push({"", "", true});
        TestKit::TempFolder folder{"docupload"};
        const CString path = W(folder.Path() + "/held.dat");
        ASSERT_TRUE(os::WriteFile(path, SampleBytes(51201, 1)));
        const CString base = W(stub.BaseUrl().substr(0, stub.BaseUrl().size() - 1));
        GetDocUpLPtr()->StartUpload(L"held", {base, L"1001", L"7", L"held", path}, STORE_MODEL_DB);
        for (int i = 0; i < 1000 && stub.RequestCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(stub.RequestCount(), 1u);
    });
}

}  // namespace
