#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "PlatformServer/HttpServer.h"
#include "TestHttpClient.h"

using namespace platform_server;

TEST(HttpServer, RoutesByMethodAndPath)
{
    HttpServer server(HttpServer::Options{});
    server.Route("POST", "/svc/a", [](const HttpRequest& r) { return HttpReply::Text(200, "a:" + r.body); });
    server.RoutePrefix("GET", "/p/", [](const HttpRequest& r) { return HttpReply::Text(200, "p:" + r.path); });
    server.RoutePrefix("GET", "/p/deeper/",
                       [](const HttpRequest& r) { return HttpReply::Text(200, "deeper:" + r.query); });
    server.Route("GET", "/boom", [](const HttpRequest&) -> HttpReply { throw std::runtime_error("x"); });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_EQ(server.Address(), "127.0.0.1");

    test_http::Connection c(server.Port());
    EXPECT_EQ(c.Request("POST", "/svc/a", {}, "body").body, "a:body");
    EXPECT_EQ(c.Request("GET", "/p/x").body, "p:/p/x");
    EXPECT_EQ(c.Request("POST", "//svc//a", {}, "doubled").body, "a:doubled");
    EXPECT_EQ(c.Request("GET", "/p/deeper/y?q=1").body, "deeper:q=1");
    EXPECT_EQ(c.Request("GET", "/svc/a").status, 405u);
    EXPECT_EQ(c.Request("GET", "/nothing").status, 404u);
    EXPECT_EQ(c.Request("GET", "/boom").status, 500u);
    // Still the same connection after the errors.
    EXPECT_EQ(c.Request("POST", "/svc/a", {}, "again").body, "a:again");
}

TEST(HttpServer, FailedSoapCallsAnswerWithSoapFaults)
{
    HttpServer::Options options;
    options.bodyLimit = 1024;
    HttpServer server(options);
    const auto boom = [](const HttpRequest&) -> HttpReply { throw std::runtime_error("x"); };
    server.Route("POST", "/svc/boom", boom);
    server.Route("GET", "/boom", boom);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    struct Case {
        const char* method;
        const char* path;
        std::string body;
        unsigned status;
        const char* contains;
    } cases[] = {
        {"POST", "/svc/boom", "<x/>", 500, "<faultcode>SOAP-ENV:Server</faultcode>"},
        {"POST", "/svc/boom", std::string(4096, 'x'), 500, "<faultcode>SOAP-ENV:Client</faultcode>"},
        {"GET", "/boom", "", 500, "Internal server error"},
    };
    for (const auto& c : cases) {
        test_http::Connection conn(server.Port());
        const auto r = conn.Request(c.method, c.path, {}, c.body);
        EXPECT_EQ(r.status, c.status) << c.method << ' ' << c.body.size();
        EXPECT_NE(r.body.find(c.contains), std::string::npos) << r.body;
        if (std::string(c.method) == "POST") {
            EXPECT_NE(r.Header("content-type").find("text/xml"), std::string::npos);
        }
    }
}

TEST(HttpServer, StopEndsOpenConnectionsAndCanBeRepeated)
{
    HttpServer server(HttpServer::Options{});
    server.Route("GET", "/", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
    ASSERT_TRUE(server.Start());
    test_http::Connection idle(server.Port());
    EXPECT_EQ(idle.Request("GET", "/").body, "ok");
    server.Stop();
    server.Stop();
    boost::system::error_code ec;
    char b;
    idle.Socket().read_some(boost::asio::buffer(&b, 1), ec);
    EXPECT_TRUE(ec);
}

TEST(HttpServer, ReportsAnAddressInUse)
{
    HttpServer first(HttpServer::Options{});
    ASSERT_TRUE(first.Start());
    HttpServer::Options o;
    o.port = first.Port();
    HttpServer second(o);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_FALSE(error.empty());
}

TEST(HttpServer, RequestsHttpCannotReadAreAnsweredNotDropped)
{
    HttpServer server(HttpServer::Options{});
    server.Route("GET", "/", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
    server.Route("POST", "/svc", [](const HttpRequest& r) { return HttpReply::Text(200, r.body); });
    ASSERT_TRUE(server.Start());

    struct Case {
        const char* what;
        std::string raw;
        unsigned status;
        bool soapFault;
    };
    const Case cases[] = {
        {"long header", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n", 431, false},
        {"many headers",
         "GET / HTTP/1.1\r\nHost: x\r\n" +
             [] {
                 std::string h;
                 for (int i = 0; i < 600; ++i) h += "X-H" + std::to_string(i) + ": value\r\n";
                 return h;
             }() +
             "\r\n",
         431, false},
        {"long target", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414, false},
        {"bad chunk size", "POST /svc HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
         400, true},
        {"negative length", "POST /svc HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\nabc", 400, false},
        {"conflicting lengths", "POST /svc HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
         400, false},
        {"bad version", "GET / HTTP/9\r\nHost: x\r\n\r\n", 400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto res = test_http::Raw(server.Port(), c.raw);
        EXPECT_EQ(res.status, c.status);
        EXPECT_FALSE(res.keepAlive);
        EXPECT_EQ(res.body.find("<SOAP-ENV:Fault>") != std::string::npos, c.soapFault) << res.body;
    }
    // The server goes on serving.
    EXPECT_EQ(test_http::Get(server.Port(), "/").body, "ok");
}

TEST(HttpServer, ANewConnectionPastTheCapClosesTheOneIdleLongest)
{
    HttpServer::Options options;
    options.maxConnections = 4;
    HttpServer server(options);
    server.Route("GET", "/", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
    ASSERT_TRUE(server.Start());

    std::vector<std::unique_ptr<test_http::Connection>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<test_http::Connection>(server.Port()));
        EXPECT_EQ(idle.back()->Request("GET", "/").body, "ok");  // accepted and idle now
    }
    EXPECT_EQ(test_http::Get(server.Port(), "/").body, "ok");
    // The first of them was closed to make room; the last still works.
    boost::system::error_code ec;
    char b;
    idle.front()->Socket().read_some(boost::asio::buffer(&b, 1), ec);
    EXPECT_TRUE(ec);
    EXPECT_EQ(idle.back()->Request("GET", "/").body, "ok");
}

// A connection that waits longer than the idle time-out for its next request is closed; one that
// keeps sending requests stays open however long it lasts.
TEST(HttpServer, IdleConnectionsCloseWhileBusyOnesStayOpen)
{
    HttpServer::Options options;
    options.idleTimeout = std::chrono::seconds(1);
    options.threads = 2;
    HttpServer server(options);
    server.Route("GET", "/", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
    ASSERT_TRUE(server.Start());

    test_http::Connection silent(server.Port());  // never sends a request
    test_http::Connection once(server.Port());
    EXPECT_EQ(once.Request("GET", "/").body, "ok");
    test_http::Connection busy(server.Port());
    const auto until = std::chrono::steady_clock::now() + 3 * options.idleTimeout;
    while (std::chrono::steady_clock::now() < until) ASSERT_EQ(busy.Request("GET", "/").body, "ok");

    for (auto* c : {&silent, &once}) {
        // Bounded: a connection the server failed to close fails the read after a while too.
        timeval bound{30, 0};
        ::setsockopt(c->Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        boost::system::error_code ec;
        char b;
        c->Socket().read_some(boost::asio::buffer(&b, 1), ec);
        EXPECT_EQ(ec, boost::asio::error::eof);
    }
    EXPECT_EQ(busy.Request("GET", "/").body, "ok");
}

// A kept connection alone on its worker, which waits for its next request in a read of its own, closes at the idle
// time-out too.
TEST(HttpServer, AnIdleConnectionAloneOnItsWorkerClosesAtTheIdleTimeOut)
{
    HttpServer::Options options;
    options.idleTimeout = std::chrono::seconds(1);
    options.threads = 2;  // the connection goes to the second worker, which does not accept
    HttpServer server(options);
    server.Route("GET", "/", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
    ASSERT_TRUE(server.Start());
    test_http::Connection alone(server.Port());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(alone.Request("GET", "/").body, "ok");
    timeval bound{30, 0};
    ::setsockopt(alone.Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    boost::system::error_code ec;
    char b;
    alone.Socket().read_some(boost::asio::buffer(&b, 1), ec);
    EXPECT_EQ(ec, boost::asio::error::eof);  // not the bound's failed read
    server.Stop();
}

// An answer's after-work runs once per answer, after it is written: whether the answer goes at
// once, in several writes (longer than the socket takes at once) or after a delay.
TEST(HttpServer, WorkAfterAnAnswerRunsOnceItIsWritten)
{
    HttpServer server(HttpServer::Options{});
    std::atomic<int> runs{0};
    server.Route("GET", "/after", [&](const HttpRequest& r) {
        HttpReply reply = HttpReply::Text(200, r.query == "long" ? std::string(8 << 20, 'x') : "short");
        if (r.query == "delayed") reply.delay = std::chrono::milliseconds(30);
        reply.afterSent = [&runs] { ++runs; };
        return reply;
    });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    int expected = 0;
    {
        test_http::Connection c(server.Port());
        for (const char* query : {"short", "long", "delayed", "short"}) {
            SCOPED_TRACE(query);
            const auto r = c.Request("GET", std::string("/after?") + query);
            EXPECT_EQ(r.status, 200u);
            ++expected;
            for (int i = 0; i < 200 && runs < expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(runs.load(), expected);
        }
    }
    // Closing the connection runs nothing again.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(runs.load(), expected);
}

// The server writes a common answer's head itself: every answer must still be, byte for byte, what
// Beast's serializer writes for the same status, fields, length and keep-alive.
TEST(HttpServer, AnswersAreByteForByteWhatBeastWrites)
{
    struct Case {
        const char* what;
        HttpReply reply;
        unsigned version;   // of the request
        bool askKeepAlive;  // the request sends "Connection: keep-alive"
    };
    auto with = [](HttpReply r, std::vector<std::pair<std::string, std::string>> fields) {
        for (auto& f : fields) r.headers.push_back(std::move(f));
        return r;
    };
    HttpReply closing = HttpReply::Text(200, "bye");
    closing.close = true;
    HttpReply unnamed = HttpReply::Text(299, "odd");
    const Case cases[] = {
        {"plain text", HttpReply::Text(200, "ok"), 11, false},
        {"SOAP fault", HttpReply::SoapFault(false, "Server busy"), 11, false},
        {"a status without a reason phrase", unnamed, 11, false},
        {"blanks around values", with(HttpReply::Text(200, "b"), {{"X-Spaced", "  a b \t"}, {"X-Blank", " \t "}}), 11,
         false},
        {"a second Server and two cookies",
         with(HttpReply::Text(200, "c"), {{"Server", "Other"}, {"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "b=2"}}),
         11, false},
        {"a name repeated apart", with(HttpReply::Text(200, "g"), {{"X-A", "1"}, {"X-B", "2"}, {"x-a", "3"}}), 11,
         false},
        {"empty body", HttpReply::Text(204, ""), 11, false},
        {"the reply closes", closing, 11, false},
        {"HTTP/1.0 keeping alive", HttpReply::Text(200, "ten"), 10, true},
        {"HTTP/1.0 closing", HttpReply::Text(200, "ten"), 10, false},
        {"a Connection field of its own", with(HttpReply::Text(200, "d"), {{"Connection", "close"}}), 11, false},
        {"a Content-Length of its own", with(HttpReply::Text(200, "e"), {{"content-length", "99"}}), 11, false},
        {"a Transfer-Encoding of its own", with(HttpReply::Text(200, "f"), {{"Transfer-Encoding", "chunked"}}), 11,
         false},
    };
    HttpServer server(HttpServer::Options{});
    server.Route("GET", "/answer", [&cases](const HttpRequest& r) { return cases[std::stoul(r.query)].reply; });
    ASSERT_TRUE(server.Start());

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const bool keepAlive = (c.version >= 11 || c.askKeepAlive) && !c.reply.close;
        boost::beast::http::response<boost::beast::http::string_body> beast;
        beast.version(c.version);
        beast.result(c.reply.status);
        beast.set(boost::beast::http::field::server, "PlatformServer");
        for (const auto& h : c.reply.headers) beast.insert(h.first, h.second);
        beast.body() = c.reply.body;
        beast.content_length(c.reply.body.size());
        beast.keep_alive(keepAlive);
        std::ostringstream written;
        written << beast;
        const std::string expected = written.str();

        test_http::Connection connection(server.Port());
        timeval wait{10, 0};
        ::setsockopt(connection.Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        const std::string request = "GET /answer?" + std::to_string(i) + " HTTP/1." + std::to_string(c.version % 10) +
                                    "\r\nHost: x\r\n" + (c.askKeepAlive ? "Connection: keep-alive\r\n" : "") + "\r\n";
        boost::asio::write(connection.Socket(), boost::asio::buffer(request));
        // A connection kept alive stays open: read what is expected; else read to the close.
        std::string got;
        char chunk[4096];
        boost::system::error_code ec;
        while (!ec && (!keepAlive || got.size() < expected.size())) {
            const std::size_t n = connection.Socket().read_some(boost::asio::buffer(chunk), ec);
            got.append(chunk, n);
        }
        EXPECT_EQ(got, expected);
    }
}

// Requests sent back to back without waiting (pipelined, many in one read) are answered in order,
// however many the buffer holds at once.
TEST(HttpServer, PipelinedRequestsAreAnsweredInOrder)
{
    constexpr int kRequests = 3000;
    HttpServer server(HttpServer::Options{});
    server.RoutePrefix("GET", "/n/", [](const HttpRequest& r) { return HttpReply::Text(200, r.path.substr(3)); });
    ASSERT_TRUE(server.Start());
    test_http::Connection connection(server.Port());
    timeval wait{10, 0};
    ::setsockopt(connection.Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string requests;
    for (int i = 0; i < kRequests; ++i) requests += "GET /n/" + std::to_string(i) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    // Written from another thread: the answers come back while the requests still go out.
    std::thread writer([&] {
        boost::system::error_code ignored;
        boost::asio::write(connection.Socket(), boost::asio::buffer(requests), ignored);
    });
    boost::beast::flat_buffer buffer;
    int answered = 0;
    for (; answered < kRequests; ++answered) {
        boost::beast::http::response<boost::beast::http::string_body> answer;
        boost::system::error_code ec;
        boost::beast::http::read(connection.Socket(), buffer, answer, ec);
        if (ec || answer.body() != std::to_string(answered)) break;
    }
    writer.join();
    EXPECT_EQ(answered, kRequests);
}

// A body is read whole however it comes: at once, in pieces with pauses between them (fewer bytes
// at a time than the body), longer than the buffer's room, or short; and the next request on the
// connection, a short head, is read at once after it.
TEST(HttpServer, BodiesAreReadWholeHoweverTheyCome)
{
    HttpServer server(HttpServer::Options{});
    server.Route("POST", "/echo", [](const HttpRequest& r) { return HttpReply::Text(200, r.body); });
    server.Route("GET", "/next", [](const HttpRequest&) { return HttpReply::Text(200, "next"); });
    ASSERT_TRUE(server.Start());
    const struct {
        std::size_t size;
        int pieces;
    } cases[] = {{51200, 1}, {51200, 3}, {51200, 51200 / 1460}, {60000, 2}, {300, 2}, {200000, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes in " + std::to_string(c.pieces) + " pieces");
        test_http::Connection connection(server.Port());
        timeval wait{10, 0};
        ::setsockopt(connection.Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string body(c.size, '\0');
        for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
        const std::string head =
            "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        boost::system::error_code ec;
        boost::asio::write(connection.Socket(), boost::asio::buffer(head), ec);
        const std::size_t piece = (body.size() + c.pieces - 1) / c.pieces;
        for (std::size_t at = 0; at < body.size() && !ec; at += piece) {
            if (at > 0 && c.pieces < 10) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            boost::asio::write(connection.Socket(),
                               boost::asio::buffer(body.data() + at, std::min(piece, body.size() - at)), ec);
        }
        ASSERT_FALSE(ec);
        boost::beast::flat_buffer buffer;
        boost::beast::http::response<boost::beast::http::string_body> answer;
        boost::beast::http::read(connection.Socket(), buffer, answer, ec);
        ASSERT_FALSE(ec) << ec.message();
        EXPECT_TRUE(answer.body() == body);
        EXPECT_EQ(connection.Request("GET", "/next").body, "next");
    }
}

// A kept connection alone on its worker waits for its requests on its own socket: it is answered call after call,
// after pauses longer than that wait, and while a second connection joins its worker and leaves it again; the
// second is answered while the first sends nothing.
TEST(HttpServer, AConnectionAloneOnItsWorkerIsAnsweredAsOthersJoinAndLeave)
{
    HttpServer::Options options;
    options.threads = 2;  // the first worker accepts; connections go to the second, then the first, as they hold fewer
    HttpServer server(options);
    server.RoutePrefix("GET", "/n/", [](const HttpRequest& r) { return HttpReply::Text(200, r.path.substr(3)); });
    ASSERT_TRUE(server.Start());
    auto ask = [](test_http::Connection& c, int n) { return c.Request("GET", "/n/" + std::to_string(n)).body; };
    test_http::Connection alone(server.Port());
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ask(alone, i), std::to_string(i));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ask(alone, 1), "1");
    {
        test_http::Connection onTheFirst(server.Port());
        EXPECT_EQ(ask(onTheFirst, 2), "2");
        // On the worker of the one alone, which has just been answered and waits.
        EXPECT_EQ(ask(alone, 3), "3");
        test_http::Connection joining(server.Port());
        EXPECT_EQ(ask(joining, 4), "4");
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(ask(alone, i), std::to_string(i));
            ASSERT_EQ(ask(joining, i), std::to_string(i));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ask(alone, i), std::to_string(i));
    server.Stop();
}

TEST(HttpServer, NewConnectionsGoToTheWorkerWithTheFewest)
{
    HttpServer::Options options;
    options.threads = 6;
    HttpServer server(options);
    std::mutex lock;
    std::set<std::thread::id> serving;
    server.Route("GET", "/who", [&](const HttpRequest&) {
        std::lock_guard<std::mutex> hold(lock);
        serving.insert(std::this_thread::get_id());
        return HttpReply::Text(200, "ok");
    });
    ASSERT_TRUE(server.Start());
    // One call after the other, each on a connection of its own: a worker served one before (its
    // first use paid once), not each worker in turn, which takes all six. Each call asks the server to close,
    // and the next connection opens once the server has closed the last (its end of the stream read), so the
    // server has seen it go however busy the machine is.
    for (int i = 0; i < 24; ++i) {
        test_http::Connection c(server.Port());
        ASSERT_EQ(c.Request("GET", "/who", {}, std::string(), false).body, "ok");
        char rest = 0;
        boost::system::error_code ended;
        c.Socket().read_some(boost::asio::buffer(&rest, 1), ended);
        EXPECT_EQ(ended, boost::asio::error::eof);
    }
    EXPECT_LT(serving.size(), 6u);
    // Connections open together are spread over the workers, one each (once the server has seen the
    // calls' connections close).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    serving.clear();
    std::vector<std::unique_ptr<test_http::Connection>> open;
    for (int i = 0; i < 6; ++i) {
        open.push_back(std::make_unique<test_http::Connection>(server.Port()));
        ASSERT_EQ(open.back()->Request("GET", "/who").body, "ok");
    }
    EXPECT_EQ(serving.size(), 6u);
    open.clear();
    server.Stop();
}

// Once requests stop for the quiet time, each worker releases what it keeps, then one of them what all share;
// once a burst, never while requests come, and again after the next burst.
TEST(HttpServer, AQuietServerReleasesOnEveryWorkerOnceABurst)
{
    HttpServer::Options options;
    options.threads = 3;
    options.quietAfter = std::chrono::milliseconds(300);
    std::mutex mutex;
    std::set<std::thread::id> workers;
    int eachWorker = 0, quiet = 0, eachBeforeQuiet = 0;
    options.onQuietEachWorker = [&] {
        std::lock_guard<std::mutex> guard(mutex);
        workers.insert(std::this_thread::get_id());
        ++eachWorker;
    };
    options.onQuiet = [&] {
        std::lock_guard<std::mutex> guard(mutex);
        ++quiet;
        eachBeforeQuiet = eachWorker;
    };
    HttpServer server(options);
    server.Route("GET", "/x", [](const HttpRequest&) { return HttpReply::Text(200, "x"); });
    ASSERT_TRUE(server.Start());
    auto released = [&] {
        std::lock_guard<std::mutex> guard(mutex);
        return quiet;
    };
    auto waitForRelease = [&](int count) {
        for (int i = 0; i < 500 && released() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return released();
    };

    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(released(), 0);  // nothing served, nothing to give back

    {
        test_http::Connection c(server.Port());
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
        while (std::chrono::steady_clock::now() < until) ASSERT_EQ(c.Request("GET", "/x").body, "x");
        EXPECT_EQ(released(), 0);  // requests kept coming
    }
    EXPECT_EQ(waitForRelease(1), 1);
    {
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_EQ(workers.size(), 3u);
        EXPECT_EQ(eachBeforeQuiet, 3);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(released(), 1);  // quiet since: nothing new to give back

    test_http::Connection again(server.Port());
    EXPECT_EQ(again.Request("GET", "/x").body, "x");
    EXPECT_EQ(waitForRelease(2), 2);
    EXPECT_EQ(again.Request("GET", "/x").body, "x");
    server.Stop();
}

namespace {

// Counts the threads that ended after marking themselves (a thread-local's destructor runs as its thread ends).
struct ThreadEnd {
    std::atomic<int>* ended = nullptr;
    ~ThreadEnd()
    {
        if (ended) ++*ended;
    }
};

}  // namespace

// A quiet server's workers go on with new threads: the threads that served the burst have ended when onQuiet runs
// (the allocator gives back what it kept for a thread only then), and the connections they held are answered by
// the new ones, a burst after another, until the server stops.
TEST(HttpServer, AQuietServerEndsTheBurstsThreadsAndKeepsTheirConnections)
{
    HttpServer::Options options;
    options.threads = 3;
    options.quietAfter = std::chrono::milliseconds(200);
    std::atomic<int> ended{0}, quiet{0};
    std::mutex mutex;
    std::vector<int> endedAtQuiet;
    options.onQuietEachWorker = [&] {
        thread_local ThreadEnd mark;
        mark.ended = &ended;
    };
    options.onQuiet = [&] {
        std::lock_guard<std::mutex> guard(mutex);
        endedAtQuiet.push_back(ended.load());
        ++quiet;
    };
    HttpServer server(options);
    server.Route("GET", "/x", [](const HttpRequest&) { return HttpReply::Text(200, "x"); });
    ASSERT_TRUE(server.Start());
    // More connections than workers, so some worker holds two and every worker holds one.
    std::vector<std::unique_ptr<test_http::Connection>> kept;
    for (int i = 0; i < 5; ++i) kept.push_back(std::make_unique<test_http::Connection>(server.Port()));
    for (int burst = 1; burst <= 3; ++burst) {
        for (auto& c : kept) ASSERT_EQ(c->Request("GET", "/x").body, "x") << "burst " << burst;
        for (int i = 0; i < 300 && quiet < burst; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(quiet.load(), burst);
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_EQ(endedAtQuiet, (std::vector<int>{3, 6, 9}));
    }
    for (auto& c : kept) EXPECT_EQ(c->Request("GET", "/x").body, "x");
    server.Stop();
    EXPECT_EQ(ended.load(), 9);  // the threads of the last quiet had not marked themselves
}

// The large bodies' slots: strangers (heads the server's knownCaller does not vouch for) hold their part of them,
// one an address, and the rest stay the known callers'. A holder sends a large body's head and nothing more; a
// call sends a whole large body, refused as busy (a POST's SOAP fault) or answered its length.
TEST(HttpServer, StrangersHoldTheirPartOfTheLargeBodiesOneAnAddress)
{
    HttpServer::Options options;
    options.largeBody = 1024;
    options.largeBodiesAtOnce = 3;
    options.largeBodiesOfStrangers = 2;
    options.knownCaller = [](const HttpRequest& head) { return head.Header("X-Known") == "yes"; };
    HttpServer server(options);
    server.Route("POST", "/big",
                 [](const HttpRequest& r) { return HttpReply::Text(200, std::to_string(r.body.size())); });
    ASSERT_TRUE(server.Start());
    const std::string body(4096, 'b');
    const auto call = [&](const std::string& from, bool known) {
        std::map<std::string, std::string> headers;
        if (known) headers["X-Known"] = "yes";
        return test_http::Connection(server.Port(), from).Request("POST", "/big", headers, body, false).body;
    };
    const auto busy = [](const std::string& answer) { return answer.find("Server busy") != std::string::npos; };
    // Holds a slot from `from` until a call from `probe` is refused; a head the server refused meanwhile (a call took
    // the slot first; its answer waits on the holder) is sent again.
    std::map<std::string, std::unique_ptr<test_http::Connection>> holders;
    const auto hold = [&](const std::string& from, bool known, const std::string& probe, bool probeKnown) {
        for (int i = 0; i < 100; ++i) {
            auto& holder = holders[from];
            boost::system::error_code ec;
            if (!holder || holder->Socket().available(ec) > 0 || ec) {
                holder = std::make_unique<test_http::Connection>(server.Port(), from);
                const std::string head = std::string("POST /big HTTP/1.1\r\nHost: 127.0.0.1\r\n") +
                                         (known ? "X-Known: yes\r\n" : "") +
                                         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
                boost::asio::write(holder->Socket(), boost::asio::buffer(head));
            }
            if (busy(call(probe, probeKnown))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    EXPECT_TRUE(hold("127.0.0.2", false, "127.0.0.2", false)) << "a second body of the same address";
    EXPECT_EQ(call("127.0.0.4", false), "4096") << "another address has the strangers' second slot";
    EXPECT_TRUE(hold("127.0.0.3", false, "127.0.0.4", false)) << "the strangers' part is full";
    EXPECT_EQ(call("127.0.0.4", true), "4096") << "a known caller has the rest";
    EXPECT_TRUE(hold("127.0.0.5", true, "127.0.0.6", true)) << "every slot held";
    holders.erase("127.0.0.2");
    bool answered = false;
    for (int i = 0; i < 100 && !answered; ++i) {
        answered = call("127.0.0.4", false) == "4096";
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(answered) << "a stranger's slot given back";
}
