// The HTTP download worker against scripted loopback servers, its URL and head rules as tables,
// and the task table's keys.
#include <gtest/gtest.h>

#include <string>

#include "DocDownload/DocDownload.h"
#include "TestKit/FileBytes.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "core/DownLTasks.h"
#include "core/MDBDownLTool.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace http_download {

using namespace Doc_Download;

CString W(const std::string& s) { return os::text::FromUtf8(s); }

// A task as the worker sees it, run on the test's thread.
class TestTask : public IHttpDownLTask {
public:
    // The setters store what the worker reports last, and a test reads the fields once Run has
    // returned. Nothing is locked, since the worker runs on the same thread.
    TestTask(CString url, CString path) : m_url(std::move(url)), m_path(std::move(path)) {}
    CString GetUrl() override { return m_url; }
    CString GetSavePath() override { return m_path; }
    void SetStatusText(const CString& text) override { m_text = text; }
    void SetDoneSize(int size) override { m_done = size; }
    void SetTotalSize(int size) override { m_total = size; }
    void SetState(int state) override { m_state = state; }
    int GetDoneSize() override { return m_done; }
    int GetTotalSize() override { return m_total; }
    void Stop() override { m_stop = true; }
    bool IsStopped() override { return m_stop; }

    CString m_url, m_path, m_text;
    int m_done = 0, m_total = 0, m_state = 0;
    bool m_stop = false;
};

// A raw answer: the stub appends its own Content-Length after the head given here, where it
// lands in the body (so the head says what the test wants, or nothing).
TestKit::LoopbackHttpServer::Reply Raw(const std::string& headAndBody) { return {headAndBody, ""}; }

TEST(HttpDownload, UrlsSplitIntoHostPortAndPath)
{
    struct Case {
        const wchar_t* url;
        const wchar_t* hostPart;
        const wchar_t* hostName;
        int port;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"http://h/p/f", L"h", L"h", 80, L"/p/f"},
        {L"http://h:8080/p/f", L"h:8080", L"h", 8080, L"/p/f"},
        {L"h", L"h", L"h", 80, L"/"},
        {L"http://h:81/a/http://b", L"h:81", L"h", 81, L"/a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.url));
        const HttpTarget t = ParseUrl(c.url);
        EXPECT_EQ(t.hostPart, c.hostPart);
        EXPECT_EQ(t.hostName, c.hostName);
        EXPECT_EQ(t.port, c.port);
        EXPECT_EQ(t.path, c.path);
    }
    // The Host line carries the host part with its port, while the request line has the path
    // alone.
    EXPECT_EQ(RequestText(ParseUrl(L"http://h:8080/p/f")),
              L"GET /p/f HTTP/1.1\r\nHost: h:8080\r\nAccept:*/*\r\nConnection:Keep-Alive\r\n\r\n");
}

TEST(HttpDownload, OnlyAFoundFileWithAPositiveLengthIsTaken)
{
    struct Case {
        const char* head;
        long long length;
    };
    // The length may follow several spaces and ends at the first character that is no digit, so "
    // 12abc" reads as 12. 2147483647 is the largest int and passes; one more gives -1. The
    // header's name must match in case and be followed by a space, and a head without a CR has no
    // length even though it says 200.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", 5},
        {"HTTP/1.1 200 OK\r\nContent-Length:    12abc\r\n\r\n", 12},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n", 2147483647},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length:5\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\n", -1},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\nContent-Length: 5", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(BodyLength(c.head), c.length);
    }
}

// Each run of a test saves to the same path, so a test with several runs must remove the file
// itself where its presence matters.
class HttpWorker : public ::testing::Test {
protected:
    // The stub's base URL ends in "/", which is cut off here because the paths bring their own; an
    // empty path then gives a URL with no path at all.
    CString Url(const char* path) const { return W(m_stub.BaseUrl().substr(0, m_stub.BaseUrl().size() - 1) + path); }
    CString File() const { return W(m_temp.Path() + "/file.bin"); }
    TestTask Run(const CString& url, bool stopFirst = false)
    {
        TestTask task(url, File());
        task.m_stop = stopFirst;
        // The worker holds a reference to the task, so it is a temporary that is gone before the
        // task is handed back.
        CMDBDownLTool(task).Run();
        return task;
    }

    TestKit::TempFolder m_temp{"httpdownload"};
    TestKit::LoopbackHttpServer m_stub;
};

TEST_F(HttpWorker, AFileArrivesWithItsSizes)
{
    // The length 8 is given because the body has a zero byte, at which a plain literal would end
    // after "he". Zero, CR and LF must all reach the file unchanged.
    m_stub.Push({"HTTP/1.1 200 OK\r\n", std::string("he\0\r\nllo", 8)});
    const TestTask t = Run(Url("/p/f"));
    EXPECT_EQ(t.m_state, STATE_FINISHED) << os::text::ToUtf8(t.m_text);
    EXPECT_EQ(t.m_total, 8);
    EXPECT_EQ(t.m_done, 8);
    EXPECT_EQ(TestKit::FileBytes(m_temp.Path() + "/file.bin"), std::string("he\0\r\nllo", 8));
    const std::string port = std::to_string(m_stub.Port());
    EXPECT_EQ(m_stub.LastRequest(),
              "GET /p/f HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nAccept:*/*\r\nConnection:Keep-Alive\r\n\r\n");
    // This run is made only for its request: a URL without a path must ask for "/". The search
    // from position 0 tests for a prefix.
    Run(Url(""));
    EXPECT_EQ(m_stub.LastRequest().rfind("GET / HTTP/1.1\r\n", 0), 0u);
}

TEST_F(HttpWorker, FailuresSayWhyAndCreateNoFileBeforeTheBody)
{
    struct Case {
        const char* name;
        TestKit::LoopbackHttpServer::Reply reply;
        const wchar_t* text;
        bool fileLeft;
    };
    // In the Raw rows the worker sees just the length written there. The 404 row does get the
    // stub's length, so its status alone makes it fail. The last row promises 100000 bytes and
    // sends far fewer; by then the file has been created, so it stays.
    const Case cases[] = {
        {"no length", Raw("HTTP/1.1 200 OK\r\n\r\n"), L"下载失败，文件不存在", false},
        {"zero length", Raw("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), L"下载失败，文件不存在", false},
        {"unspaced length", Raw("HTTP/1.1 200 OK\r\nContent-Length:5\r\n\r\nhello"), L"下载失败，文件不存在", false},
        {"not found", {"HTTP/1.1 404 Not Found\r\n", "page"}, L"下载失败，文件不存在", false},
        {"closed mid-body", Raw("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npart"), L"获取信息失败", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have left a file, which would falsify the check for this one.
        os::DeleteFile(File());
        m_stub.Push(c.reply);
        const TestTask t = Run(Url("/f"));
        EXPECT_EQ(t.m_state, STATE_FAILED);
        EXPECT_EQ(t.m_text, c.text);
        EXPECT_EQ(os::PathExists(File()), c.fileLeft);
    }
    // These two fail before any request, one for lack of an address and one because nothing
    // listens on the port.
    const TestTask empty = Run(L"");
    EXPECT_EQ(empty.m_text, L"下载服务地址为空");
    const TestTask down = Run(W("http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/f"));
    EXPECT_EQ(down.m_text, L"套接字连接失败");
}

TEST_F(HttpWorker, AStoppedTransferIsNoFinishedFile)
{
    m_stub.Push(Raw("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npart"));
    // The stop is set before the run, yet the total and some received bytes must still be
    // reported. The text tells this end from that of a connection closed too early.
    const TestTask t = Run(Url("/f"), true);
    EXPECT_EQ(t.m_state, STATE_FAILED);
    EXPECT_EQ(t.m_text, L"下载已停止");
    EXPECT_EQ(t.m_total, 100000);
    EXPECT_GT(t.m_done, 0);
}

// An unknown kind creates no task, so its key answers false everywhere and the text passed in
// stays as it was. A known kind whose address lookup fails does leave a task, which reports the
// failure under its key.
TEST(DocDownload, KeysAndKinds)
{
    IDocDownload* down = TheDocDownload();
    int state = 7, done = 7, total = 7;
    CString text = L"kept";
    down->StartDownload(L"kind4", {L"", L"u", L"/tmp/none"}, 4);
    EXPECT_FALSE(down->GetProgress(L"kind4", state, done));
    EXPECT_FALSE(down->GetStatusText(L"kind4", text));
    EXPECT_FALSE(down->GetTotalSize(L"kind4", total));
    EXPECT_FALSE(down->WaitForEnd(L"kind4", 0));
    down->StopDownload(L"kind4");
    EXPECT_EQ(text, L"kept");
    // No address service under an empty base: the lookup fails before any thread.
    for (int kind : {KIND_DOCUMENT, KIND_HTTP_TYPE1, KIND_HTTP_TYPE3}) {
        // A key for each kind keeps the failed task of one kind from answering for the next.
        const CString key = CString::Formatted(L"nobase-%d", kind);
        down->StartDownload(key, {L"", L"u", L"/tmp/none"}, kind);
        ASSERT_TRUE(down->GetProgress(key, state, done));
        EXPECT_EQ(state, STATE_FAILED);
        EXPECT_TRUE(down->WaitForEnd(key, 0)) << "a task that failed at its start has ended";
        ASSERT_TRUE(down->GetStatusText(key, text));
        EXPECT_EQ(text, L"获取资料下载地址服务失败！");
    }
}

}  // namespace http_download
