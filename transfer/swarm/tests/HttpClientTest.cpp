// The engine's HTTP client and mirror session, against PlatformServer on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Log4C.h"
#include "ServerTestKit/ServerProcess.h"
#include "SwarmTestUtil.h"
#include "TestKit/LoopbackHttp.h"
#include "net/HttpSessionOnHttpSock.h"
#include "net/HttpSocket.h"
#include "net/ProxyAssist.h"

using namespace swarm_test;

TEST(HttpSocketTest, RequestText)
{
    struct Case {
        const wchar_t* url;
        const wchar_t* firstLines;
    } cases[] = {
        {L"http://files.example:80/a/b.zip", L"GET /a/b.zip HTTP/1.1\r\nhost: files.example\r\n"},
        {L"files.example:8080/x", L"GET /x HTTP/1.1\r\nhost: files.example:8080\r\n"},
        {L"http://h", L"GET / HTTP/1.1\r\nhost: h\r\n"},
    };
    for (const auto& c : cases) {
        CHttpSocket socket;
        ASSERT_EQ(socket.SetUrl(c.url, CHttpSocket::VERB_GET), 1);
        EXPECT_EQ(socket.GetRequestText().Left(CString(c.firstLines).GetLength()), c.firstLines);
        EXPECT_EQ(socket.GetRequestText().Right(4), L"\r\n\r\n");
    }
    CHttpSocket socket;
    EXPECT_EQ(socket.SetUrl(L"http://h/", 8), 0);

    // Through a proxy the request line carries the URL as given; the credentials never reach
    // the text that is logged.
    CHttpSocket proxied;
    proxied.SetProxyText(L"http=10.0.0.9:8080");
    ASSERT_EQ(proxied.SetUrl(L"files.example/a", CHttpSocket::VERB_GET), 1);
    proxied.SetProxyAuth(L"user", L"pw");
    EXPECT_EQ(proxied.GetRequestText().Left(25), L"GET files.example/a HTTP/");
    EXPECT_NE(proxied.GetRequestText().Find(L"Proxy-Authorization: Basic dXNlcjpwdw==\r\n"), -1);
    EXPECT_EQ(proxied.GetLoggableRequestText().Find(L"dXNlcj"), -1);
}

// What goes wrong goes to the engine's log: standard output is the fetching program's result.
TEST(HttpSocketTest, AnUnknownVerbWritesNothingToStandardOutput)
{
    testing::internal::CaptureStdout();
    CHttpSocket socket;
    EXPECT_EQ(socket.SetRequest(L"h", L"/", 80, -1), 0);
    EXPECT_EQ(socket.SetUrl(L"http://h/", 99), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(HttpSocketTest, HeadersTooLongAreRefused)
{
    CHttpSocket socket;
    socket.SetUrl(L"http://h/", CHttpSocket::VERB_GET);
    EXPECT_TRUE(socket.AppendExtraHeader(CString(L'a', 1000)));
    EXPECT_FALSE(socket.AppendExtraHeader(CString(L'b', 100)));
}

TEST(HttpSessionTest, RangeHeader)
{
    CHttpSessionOnHttpSock session(L"http://h/");
    session.SetRange(100, 0);
    EXPECT_EQ(session.GetHeaders().at(L"range"), L"bytes=100-");
    session.SetRange(7, -5);
    EXPECT_EQ(session.GetHeaders().at(L"range"), L"bytes=7-");
    session.SetRange(5, 9);
    EXPECT_EQ(session.GetHeaders().at(L"range"), L"bytes=5-9");
    EXPECT_EQ(session.TestSpeed(), 0);
}

TEST(HttpSessionTest, MessageHeader)
{
    CString message;
    EXPECT_TRUE(PickupErrorMessage("HTTP/1.1 200 OK\r\nmsg: 5paH5Lu25LiN5a2Y5Zyo\r\n\r\n", message));
    EXPECT_EQ(message, L"文件不存在");
    EXPECT_FALSE(PickupErrorMessage("HTTP/1.1 200 OK\r\nServer: msgserver\r\n\r\n", message));
}

class HttpAgainstServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_store = new TempDir;
        MakeFile(s_store->Sub("f.bin"), 300000, 9);
        ServerTestKit::ServerProcessOptions options;
        options.seedDemo = false;
        options.testSwitches = true;
        options.storeDir = s_store->Path();
        s_server = new ServerTestKit::ServerProcess(options);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        delete s_store;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
    }
    std::string Url(const char* prefix = "/files") const { return s_server->FileUrl("f.bin", prefix); }
    static TempDir* s_store;
    static ServerTestKit::ServerProcess* s_server;
};
TempDir* HttpAgainstServerTest::s_store = nullptr;
ServerTestKit::ServerProcess* HttpAgainstServerTest::s_server = nullptr;

TEST_F(HttpAgainstServerTest, RangeReadsTheBytesAskedFor)
{
    const std::string src = ReadAll(s_store->Sub("f.bin"));
    CHttpSessionOnHttpSock session(W(Url()));
    session.SetRange(1000, 1999);
    std::vector<unsigned char> buf(4096);
    std::string got;
    while (got.size() < 1000) {
        const int n =
            session.Read(L"", buf.data(), static_cast<int>(buf.size()), 0, 1000 - static_cast<int>(got.size()), true);
        ASSERT_GT(n, 0);
        got.append(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(n));
    }
    EXPECT_EQ(got, src.substr(1000, 1000));
}

TEST_F(HttpAgainstServerTest, StatusAndLengths)
{
    CHttpSocket socket;
    socket.SetUrl(W(Url()), CHttpSocket::VERB_GET);
    socket.AppendExtraHeader(L"range: bytes=0-9\r\n");
    ASSERT_TRUE(socket.SendRequest());
    EXPECT_EQ(socket.GetStatusCode(), 206);
    EXPECT_EQ(socket.GetContentLength(), 300000);  // the total after the slash

    CHttpSocket missing;
    missing.SetUrl(W(Url("/test/missing")), CHttpSocket::VERB_GET);
    EXPECT_FALSE(missing.SendRequest());
    EXPECT_EQ(missing.GetStatusCode(), 404);

    // A range the file does not have is a failed read, not an empty success.
    CHttpSessionOnHttpSock beyond(W(Url()));
    beyond.SetRange(400000, 400100);
    unsigned char buf[64];
    EXPECT_EQ(beyond.Read(L"", buf, 64, 0, 64, true), -1);
}

TEST_F(HttpAgainstServerTest, ShortBodyIsAFailedRead)
{
    // The stalling mirror sends half the body and then closes: the read ends without the rest.
    CP2SPConfig::Instance()->SetHttpReceiveTimeout(300);
    CHttpSessionOnHttpSock session(W(Url("/test/stall")));
    session.SetRange(0, 99999);
    std::vector<unsigned char> buf(65536);
    int total = 0, n;
    while ((n = session.Read(L"", buf.data(), static_cast<int>(buf.size()), 0, 100000 - total, true)) > 0) total += n;
    EXPECT_LT(total, 100000);
    EXPECT_LE(n, 0);
    CP2SPConfig::Release();
}

namespace {

// A loopback server of one connection that answers the request with the given pieces, each sent on its own
// after a pause (so each reaches the client in a read of its own), and then closes the connection.
class PiecewiseServer {
public:
    explicit PiecewiseServer(std::vector<std::string> pieces)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        ::listen(m_listener, 1);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this, pieces = std::move(pieces)] {
            const int c = ::accept(m_listener, nullptr, nullptr);
            if (c < 0) return;
            const int one = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            char buf[1024];
            ssize_t ignored = ::recv(c, buf, sizeof buf, 0);
            for (const std::string& piece : pieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ignored = ::send(c, piece.data(), piece.size(), MSG_NOSIGNAL);
            }
            (void)ignored;
            ::close(c);
        });
    }
    ~PiecewiseServer()
    {
        m_thread.join();
        ::close(m_listener);
    }
    CString Url() const { return CString::Formatted(L"http://127.0.0.1:%d/x", m_port); }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace

TEST(HttpStatusLineTest, OnlyARealStatusLineCounts)
{
    // A server that answers garbage.
    PiecewiseServer server({"XTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc"});
    CHttpSocket socket;
    socket.SetReceiveTimeout(2000);
    socket.SetUrl(server.Url(), CHttpSocket::VERB_GET);
    EXPECT_FALSE(socket.SendRequest());
    EXPECT_EQ(socket.GetStatusCode(), -1);
}

// The head is read in pieces: wherever the server's writes split it, the head is the bytes up to its
// blank line and the body is every byte after it, in order, whether it came with the head or after.
TEST(HttpSocketTest, TheHeadEndsAtItsBlankLineWhereverTheReadsSplitIt)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
    const std::string body = "0123456789";
    std::string large(3 * CHttpSocket::kHeadReadSize, 'b');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 26);
    const std::string largeHead = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(large.size()) + "\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool answered;
        std::string body;  // what Receive hands out, in reads of 4 bytes
    } cases[] = {
        {"head and body in one write", {head + body}, true, body},
        {"head alone, then the body", {head, body}, true, body},
        {"head split in three, the body after",
         {head.substr(0, 5), head.substr(5, 20), head.substr(25), body},
         true,
         body},
        {"blank line split between writes",
         {head.substr(0, head.size() - 3), head.substr(head.size() - 3) + "012", "3456789"},
         true,
         body},
        {"body longer than a head's read, most of it with the head",
         {largeHead + large.substr(0, large.size() - 7), large.substr(large.size() - 7)},
         true,
         large},
        {"closed mid-head", {head.substr(0, 20)}, false, ""},
        {"closed before the blank line's end", {head.substr(0, head.size() - 1)}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PiecewiseServer server(c.pieces);
        CHttpSocket socket;
        socket.SetReceiveTimeout(2000);
        ASSERT_EQ(socket.SetUrl(server.Url(), CHttpSocket::VERB_GET), 1);
        ASSERT_EQ(socket.SendRequest(), c.answered);
        if (!c.answered) {
            EXPECT_EQ(socket.GetStatusCode(), -1);
            continue;
        }
        EXPECT_EQ(socket.GetResponseHeader(), c.body == body ? head : largeHead);
        std::string received;
        unsigned char buf[4];
        for (int n; received.size() < c.body.size() && (n = socket.Receive(buf, sizeof buf)) > 0;)
            received.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
        EXPECT_EQ(received, c.body);
    }
}

// What comes before the body is never taken for body bytes: a long head is read whole (or refused
// when it does not end), and an answer that does not cover the bytes asked for is a failed read.
TEST(HttpSessionHeadTest, OnlyTheBytesAskedForAreBody)
{
    const std::string body = "0123456789";
    const std::string pad2000 = "X-Pad: " + std::string(2000 - 60, 'p') + "\r\n";
    const std::string pad20000 = "X-Pad: " + std::string(20000, 'p') + "\r\n";
    struct Case {
        const char* name;
        std::string head;
        int rangeStart, rangeEnd;
        bool read;
    } cases[] = {
        {"head of 2000 bytes", "HTTP/1.1 206 Partial Content\r\n" + pad2000 + "Content-Range: bytes 0-9/10\r\n", 0, 9,
         true},
        {"head of 20000 bytes", "HTTP/1.1 206 Partial Content\r\n" + pad20000 + "Content-Range: bytes 0-9/10\r\n", 0, 9,
         false},
        {"range ends short", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 2-8/10\r\n", 2, 9, false},
        {"whole file shorter", "HTTP/1.1 200 OK\r\n", 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestKit::LoopbackHttpServer stub;
        stub.Push({c.head, c.rangeStart > 0 ? body.substr(2, 7) : body});
        CHttpSessionOnHttpSock session(W(stub.BaseUrl() + "f.bin"));
        session.SetRange(c.rangeStart, c.rangeEnd);
        std::vector<unsigned char> buf(4096);
        const int n = session.Read(L"", buf.data(), static_cast<int>(buf.size()), c.rangeStart, 10, true);
        if (c.read) {
            ASSERT_EQ(n, 10);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), 10), body);
        } else {
            EXPECT_EQ(n, -1);
            EXPECT_FALSE(session.Unreachable());
        }
    }
    // A server that takes no connection is told apart from one that answers wrongly.
    CHttpSessionOnHttpSock closed(CString::Formatted(L"http://127.0.0.1:%d/f.bin", TestKit::ClosedLoopbackPort()));
    closed.SetRange(0, 9);
    unsigned char buf[16];
    EXPECT_EQ(closed.Read(L"", buf, 16, 0, 16, true), -1);
    EXPECT_TRUE(closed.Unreachable());
}

// A 2xx answer that carries a message (Base64 UTF-8 after "msg:") is logged and asked again; the
// session reads the next answer's bytes.
TEST(HttpSessionHeadTest, AnAnswerWithAMessageIsLoggedAndAskedAgain)
{
    const std::string body = "0123456789";
    TestKit::LoopbackHttpServer stub;
    stub.Push({"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9/10\r\nmsg: 5paH5Lu25LiN5a2Y5Zyo\r\n", body});
    stub.Push({"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9/10\r\n", body});
    CHttpSessionOnHttpSock session(W(stub.BaseUrl() + "f.bin"));
    session.SetRange(0, 9);
    std::vector<unsigned char> buf(64);
    ASSERT_EQ(session.Read(L"", buf.data(), static_cast<int>(buf.size()), 0, 10, true), 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), 10), body);
    EXPECT_EQ(stub.RequestCount(), 2u);
    const std::string log = os::text::ToUtf8(GetLog4C()->GetPath());
    ReleaseLog4C();  // what is queued reaches the file
    EXPECT_NE(ReadAll(log).find(os::text::ToGbk(L"[ERROR]: Pickup error msg ok:文件不存在.")), std::string::npos);
}

// A 407 is answered by asking again only while no proxy is configured; through a configured proxy
// it is final and the read fails. The socket itself reports a 407 as a failed send with its status
// and head kept.
TEST(HttpSessionHeadTest, AProxysRequestForCredentialsIsFinalOnlyWithAProxy)
{
    const std::string body = "0123456789";
    for (const bool proxied : {false, true}) {
        SCOPED_TRACE(proxied ? "through a proxy" : "without a proxy");
        TestKit::LoopbackHttpServer stub;
        stub.Push({"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n", ""});
        stub.Push({"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9/10\r\n", body});
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        unsetenv("HTTP_PROXY");
        if (proxied) setenv("http_proxy", ("127.0.0.1:" + std::to_string(stub.Port())).c_str(), 1);
        else unsetenv("http_proxy");
        // Through the proxy the request names another host, which only the proxy reaches.
        CHttpSessionOnHttpSock session(proxied ? CString(L"http://files.example/f.bin") : W(stub.BaseUrl() + "f.bin"));
        session.SetRange(0, 9);
        std::vector<unsigned char> buf(64);
        const int n = session.Read(L"", buf.data(), static_cast<int>(buf.size()), 0, 10, true);
        EXPECT_EQ(n, proxied ? -1 : 10);
        EXPECT_EQ(stub.RequestCount(), proxied ? 1u : 2u);
        unsetenv("http_proxy");
    }
    TestKit::LoopbackHttpServer stub;
    stub.Push({"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n", ""});
    CHttpSocket socket;
    socket.SetReceiveTimeout(2000);
    ASSERT_EQ(socket.SetUrl(W(stub.BaseUrl() + "f.bin"), CHttpSocket::VERB_GET), 1);
    EXPECT_FALSE(socket.SendRequest());
    EXPECT_EQ(socket.GetStatusCode(), 407);
    EXPECT_NE(socket.GetResponseHeader().find("Proxy-Authenticate: Basic"), std::string::npos);
}

// A proxy given as "http=" with its address and port is reached there, and asked for the URL as
// given; an answer with no body gives 0 at once, also when asked again.
TEST(HttpSocketTest, AProxyTextNamesTheProxyAndAnEmptyBodyReadsAsNothing)
{
    TestKit::LoopbackHttpServer stub;
    stub.Push({"HTTP/1.1 200 OK\r\n", ""});
    CHttpSocket socket;
    socket.SetReceiveTimeout(2000);
    socket.SetProxyText(CString::Formatted(L"http=127.0.0.1:%d", stub.Port()));
    ASSERT_EQ(socket.SetUrl(L"files.example/a", CHttpSocket::VERB_GET), 1);
    ASSERT_TRUE(socket.SendRequest());
    EXPECT_EQ(stub.LastRequest().rfind("GET files.example/a HTTP/1.1\r\n", 0), 0u) << stub.LastRequest();
    EXPECT_EQ(socket.GetContentLength(), 0);
    unsigned char buf[16];
    EXPECT_EQ(socket.Receive(buf, sizeof buf), 0);
    EXPECT_EQ(socket.Receive(buf, sizeof buf), 0);
}
