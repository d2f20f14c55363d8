// The sign-on runner and the raw exchange against loopback stubs.
#include <gtest/gtest.h>

#include <thread>

#include <boost/asio.hpp>

#include "Nexus/BaseTools.h"
#include "Nexus/Cas.h"
#include "Nexus/HttpLogin.h"
#include "Nexus/Web.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnNetwork.h"

using namespace BASECORE;
using namespace BASECORE::WEB;
using TestKit::LoopbackHttpServer;

namespace {

std::string Page(const std::string& lt, std::size_t padding = 0)
{
    std::string page = "<html><body>" + std::string(padding, ' ') + "<form>";
    if (!lt.empty()) page += "<input type=\"hidden\" name=\"lt\" value=\"" + lt + "\"/>";
    page += "<input type=\"hidden\" name=\"execution\" value=\"e1s1\"/></form></body></html>";
    return page;
}

struct SignOn {
    CNetWorker worker;
    std::unique_ptr<IWebRunner> runner{NewCasRunner()};
    explicit SignOn(const std::string& server)
    {
        ClearJar();
        worker.SetServHost(BASETOOLS::UTF8ToUnicode(server));
        runner->SetNetWorker(&worker);
        auto* input = dynamic_cast<IICAS*>(runner->GetInput());
        input->SetUserName(L"admin");
        input->SetPassword(L"a&b=c");
        input->SetProductId(L"7");
    }
    StServError Error()
    {
        StServError e;
        runner->GetErrorInfo(e);
        return e;
    }
    ICookie& Store() { return *worker.GetCookie(worker.GetServHost()); }
};

std::string Host(const LoopbackHttpServer& stub) { return "127.0.0.1:" + std::to_string(stub.Port()); }

// A server for one connection that answers the raw bytes given and closes.
class RawServer {
public:
    explicit RawServer(std::string answer) : m_acceptor(m_io, {boost::asio::ip::make_address("127.0.0.1"), 0})
    {
        m_thread = std::thread([this, answer] {
            boost::asio::ip::tcp::socket socket(m_io);
            m_acceptor.accept(socket);
            std::string request;
            boost::system::error_code ec;
            boost::asio::read_until(socket, boost::asio::dynamic_buffer(request), "\r\n\r\n", ec);
            boost::asio::write(socket, boost::asio::buffer(answer), ec);
            socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        });
    }
    ~RawServer() { m_thread.join(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_acceptor.local_endpoint().port()) + "/p"; }

private:
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;
};

}  // namespace

TEST(SignOn, FormPostAndCookiesThroughBothClients)
{
    for (bool primary : {true, false}) {
        SCOPED_TRACE(primary ? "primary client" : "raw exchange");
        LoopbackHttpServer stub;
        stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", Page("LT-1-x", 100000)});
        stub.Push({"HTTP/1.1 200 OK\r\nSet-Cookie: JSESSIONID=A; Path=/cas\r\nSet-Cookie: CASTGC=T; Path=/cas\r\n",
                   "Log In Successful"});
        SignOn s(Host(stub) + "/cas");
        FailPrimaryHttpClient(!primary);
        const bool ok = s.runner->Run();
        FailPrimaryHttpClient(false);
        EXPECT_TRUE(ok);
        EXPECT_EQ(s.Error().code, 200);
        const auto requests = stub.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].rfind("GET /cas/login HTTP/1.1\r\n", 0), 0u) << requests[0];
        EXPECT_EQ(requests[1].rfind("POST /cas/login HTTP/1.1\r\n", 0), 0u);
        const std::string body = LoopbackHttpServer::BodyOf(requests[1]);
        EXPECT_NE(body.find("username=admin&password=a%26b%3Dc&"), std::string::npos) << body;
        EXPECT_NE(body.find("lt=LT-1-x"), std::string::npos);
        EXPECT_NE(body.find("execution=e1s1"), std::string::npos);
        EXPECT_NE(body.find("_eventId=submit"), std::string::npos);
        EXPECT_NE(body.find("productId=7"), std::string::npos);
        if (!primary) {
            EXPECT_NE(requests[0].find("\r\nAccept: */*\r\nConnection: keep-alive\r\nCookie: JSESSIONID=;CASTGC=\r\n"),
                      std::string::npos)
                << requests[0];
            EXPECT_NE(requests[0].find("\r\nHost: " + Host(stub) + "\r\n"), std::string::npos);
        } else {
            EXPECT_NE(requests[0].find("User-Agent: TavrelSoft User Agent v1.0"), std::string::npos);
        }
        EXPECT_EQ(s.Store().GetProp("JSESSIONID"), "JSESSIONID");
        EXPECT_EQ(s.Store().GetProp("DOMAIN"), Host(stub));
        EXPECT_EQ(s.Store().GetProp("CASTGC"), primary ? "T" : "T");
        EXPECT_EQ(s.Store().GetProp("PATH"), "/cas");
        if (primary) {
            EXPECT_EQ(s.Store().GetProp("VALUE"), "A");
            EXPECT_EQ(CasReplayList().back(), L"JSESSIONID=xA; Path=/cas;CASTGC=xT; Path=/cas;");
        }
        EXPECT_EQ(CasCookieTable()["CASTGC"], "T");
    }
}

// A server address without a port: the sign-on goes to port 80, "DOMAIN" is the host alone, and so is
// the raw exchange's Host header. The test owns port 80 in a network namespace of its own.
TEST(SignOn, AnAddressWithoutAPortGoesToPort80)
{
    const bool ran = TestKit::RunInOwnNetwork([] {
        for (bool primary : {true, false}) {
            SCOPED_TRACE(primary ? "primary client" : "raw exchange");
            LoopbackHttpServer stub(0, 80);
            stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", Page("LT-2")});
            stub.Push({"HTTP/1.1 200 OK\r\nSet-Cookie: JSESSIONID=A; Path=/cas\r\n", "Log In Successful"});
            SignOn s("127.0.0.1/cas");
            FailPrimaryHttpClient(!primary);
            const bool ok = s.runner->Run();
            FailPrimaryHttpClient(false);
            EXPECT_TRUE(ok);
            const auto requests = stub.Requests();
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[0].rfind("GET /cas/login HTTP/1.1\r\n", 0), 0u) << requests[0];
            EXPECT_EQ(requests[1].rfind("POST /cas/login HTTP/1.1\r\n", 0), 0u) << requests[1];
            if (!primary) {
                EXPECT_NE(requests[0].find("\r\nHost: 127.0.0.1\r\n"), std::string::npos) << requests[0];
            }
            EXPECT_EQ(s.Store().GetProp("DOMAIN"), "127.0.0.1");
        }
    });
    if (!ran) GTEST_SKIP() << "no network namespace of the test's own here";
}

TEST(SignOn, PageCases)
{
    struct Case {
        const char* name;
        std::string page;
        std::string expect;  // in the post's body
    } cases[] = {
        {"no lt", Page(""), "&lt=&execution=e1s1"},
        {"quote and slash", "<input type=\"hidden\" name=\"lt\" value=\"LT-9\"/>", "&lt=LT-9&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer stub;
        stub.Push({"HTTP/1.1 200 OK\r\n", c.page});
        stub.Push({"HTTP/1.1 200 OK\r\n", "ok"});
        SignOn s(Host(stub));
        EXPECT_TRUE(s.runner->Run());
        ASSERT_EQ(stub.RequestCount(), 2u);
        const std::string body = LoopbackHttpServer::BodyOf(stub.Requests()[1]);
        EXPECT_NE(body.find(c.expect), std::string::npos) << body;
        EXPECT_EQ(s.Store().GetProp("DOMAIN"), Host(stub));
    }
    // Signed on already: no form, no DOMAIN.
    LoopbackHttpServer stub;
    stub.Push({"HTTP/1.1 200 OK\r\n", "<p>Log In Successful</p>"});
    SignOn s(Host(stub));
    EXPECT_TRUE(s.runner->Run());
    EXPECT_EQ(stub.RequestCount(), 1u);
    EXPECT_EQ(s.Store().GetProp("DOMAIN"), "");
    // A refusal keeps its status.
    LoopbackHttpServer refusing;
    refusing.Push({"HTTP/1.1 302 Found\r\nLocation: http://x/y\r\n", ""});
    SignOn r(Host(refusing));
    EXPECT_FALSE(r.runner->Run());
    EXPECT_EQ(r.Error().code, 302);
    EXPECT_EQ(r.Error().location, "http://x/y");
    EXPECT_EQ(r.Error().faultText, L"服务器连接失败，请检查网络是否可用或者服务器地址拼写正确！");
    EXPECT_EQ(r.Error().faultCode, r.Error().faultText);
    EXPECT_FALSE(dynamic_cast<IOCAS*>(r.runner->GetOutput())->GetResult());
}

TEST(SignOn, FollowUps)
{
    LoopbackHttpServer stub;
    const std::string host = Host(stub);
    stub.Push({"HTTP/1.1 302 Found\r\nLocation: http://" + host + "/second\r\n", ""});
    stub.Push({"HTTP/1.1 302 Found\r\nLocation: http://elsewhere/x\r\n", ""});
    SignOn s(host);
    auto* cas = dynamic_cast<IWebCAS*>(s.runner.get());
    StCASInput off;
    off.kind = 1;
    off.followUpUrl = "http://other:1/login";
    cas->SetCASInput(off);
    EXPECT_FALSE(s.runner->Run());
    EXPECT_EQ(stub.RequestCount(), 0u);
    EXPECT_EQ(s.Error().code, -1);

    StCASInput chain;
    chain.kind = 1;
    chain.followUpUrl = "http://" + host + "/first?service=a";
    cas->SetCASInput(chain);
    EXPECT_FALSE(s.runner->Run());
    ASSERT_EQ(stub.RequestCount(), 2u);
    EXPECT_EQ(stub.Requests()[0].rfind("GET /first?service=a HTTP/1.1", 0), 0u);
    EXPECT_EQ(s.Error().code, 302);
    EXPECT_EQ(s.Error().location, "http://elsewhere/x");

    // A follow-up the server refuses leaves the server's message in both texts of the record.
    stub.Push(
        {"HTTP/1.1 403 Forbidden\r\nContent-Type: application/json\r\n", "{\"code\":7,\"message\":\"票据过期\"}"});
    StCASInput refused;
    refused.kind = 1;
    refused.followUpUrl = "http://" + host + "/third";
    cas->SetCASInput(refused);
    EXPECT_FALSE(s.runner->Run());
    EXPECT_EQ(s.Error().code, 403);
    EXPECT_EQ(s.Error().faultText, L"\"票据过期\"}");
    EXPECT_EQ(s.Error().faultCode, s.Error().faultText);
}

TEST(RawExchange, AnswersBoundedAndPartial)
{
    struct Case {
        const char* name;
        std::string answer;
        bool ok;
        int status;
        std::string body;
    } cases[] = {
        {"whole", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nLocation: http://a/b\r\n\r\nhello", true, 200, "hello"},
        {"partial", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhello", false, 200, "hello"},
        {"no length", "HTTP/1.1 200 OK\r\n\r\nhello", true, 200, "hello"},
        // No number where the status stands: the status stays -1, as without an answer.
        {"no status number", "HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\nhi", true, -1, "hi"},
        {"head over 64 KiB", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(70000, 'x') + "\r\n\r\n", false, -1, ""},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", false, -1, ""},
        {"body over 16 MiB", "HTTP/1.1 200 OK\r\nContent-Length: 20000000\r\n\r\nx", false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server(c.answer);
        CGetLoginStrategy get;
        get.SetAppendLogin(false);
        get.SetRequestUrl(server.Url());
        EXPECT_EQ(RunHttpStrategy(get), c.ok);
        StHttpResponseHead head;
        get.GetResponseHead(head);
        EXPECT_EQ(head.status, c.status);
        EXPECT_EQ(get.GetResponseBody(), c.body);
        if (std::string(c.name) == "whole") {
            ASSERT_EQ(head.headers.size(), 2u);
            EXPECT_EQ(head.headers[1].second, "http://a/b");
        }
    }
}

TEST(RawExchange, PathRule)
{
    CGetLoginStrategy get;
    EXPECT_EQ(get.MakePath(""), "/login");
    EXPECT_EQ(get.MakePath("/cas"), "/cas/login");
    EXPECT_EQ(get.MakePath("/cas/login?x"), "/cas/login?x");
    get.SetAppendLogin(false);
    EXPECT_EQ(get.MakePath("/a?b=c"), "/a?b=c");
    EXPECT_EQ(HiddenValue("<input name=\"lt\" value=\"LT-1\"/>", "name=\"lt\""), "LT-1");
    EXPECT_EQ(HiddenValue("<input name=\"lt\"/>", "name=\"lt\""), "");
}

TEST(RawExchange, AnEmptyCookieTextStillSendsItsLine)
{
    LoopbackHttpServer stub;
    stub.Push({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", "ok"});
    CGetLoginStrategy get;
    get.SetAppendLogin(false);
    get.SetRequestUrl(stub.BaseUrl() + "p");
    get.SetCookieText("");
    EXPECT_TRUE(RunHttpStrategy(get));
    EXPECT_NE(stub.LastRequest().find("\r\nCookie: \r\n"), std::string::npos) << stub.LastRequest();
}
