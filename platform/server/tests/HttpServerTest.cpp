/*
 * Runs a real HttpServer on the loopback address and talks to it through test_http::Connection.
 * Each test that sends requests registers its routes first, calls Start, and then connects to the
 * port that Port() reports. The cases cover route choice, the form of error replies, shutdown and
 * a port that is already taken.
 */
#include <gtest/gtest.h>

#include "PlatformServer/HttpServer.h"
#include "TestHttpClient.h"

using namespace platform_server;

TEST(HttpServer, RoutesByMethodAndPath)
{
    HttpServer server(HttpServer::Options{});
    server.Route("POST", "/svc/a", [](const HttpRequest& r) { return HttpReply::Text(200, "a:" + r.body); });
    server.RoutePrefix("GET", "/p/", [](const HttpRequest& r) { return HttpReply::Text(200, "p:" + r.path); });
    // "/p/deeper/y" matches both prefixes; the longer one must win although it was registered
    // later. The handler sees the query without its "?".
    server.RoutePrefix("GET", "/p/deeper/", [](const HttpRequest& r) { return HttpReply::Text(200, "deeper:" + r.query); });
    // The return type is spelled out because a body that only throws would deduce void.
    server.Route("GET", "/boom", [](const HttpRequest&) -> HttpReply { throw std::runtime_error("x"); });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_EQ(server.Address(), "127.0.0.1");

    test_http::Connection c(server.Port());
    EXPECT_EQ(c.Request("POST", "/svc/a", {}, "body").body, "a:body");
    EXPECT_EQ(c.Request("GET", "/p/x").body, "p:/p/x");
    // Repeated slashes collapse before the lookup, so this reaches the "/svc/a" handler.
    EXPECT_EQ(c.Request("POST", "//svc//a", {}, "doubled").body, "a:doubled");
    EXPECT_EQ(c.Request("GET", "/p/deeper/y?q=1").body, "deeper:q=1");
    // The path exists, but only for POST: 405, not 404.
    EXPECT_EQ(c.Request("GET", "/svc/a").status, 405u);
    EXPECT_EQ(c.Request("GET", "/nothing").status, 404u);
    EXPECT_EQ(c.Request("GET", "/boom").status, 500u);
    // Still the same connection after the errors.
    EXPECT_EQ(c.Request("POST", "/svc/a", {}, "again").body, "a:again");
}

TEST(HttpServer, FailedSoapCallsAnswerWithSoapFaults)
{
    HttpServer::Options options;
    // The 4096-byte body exceeds this limit, while "<x/>" with its 4 bytes reaches the throwing
    // handler.
    options.bodyLimit = 1024;
    HttpServer server(options);
    const auto boom = [](const HttpRequest&) -> HttpReply { throw std::runtime_error("x"); };
    server.Route("POST", "/svc/boom", boom);
    server.Route("GET", "/boom", boom);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    // Both POST rows expect status 500, so only the fault code tells a failed handler (Server)
    // from an oversized body (Client).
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
        // A fresh connection per case keeps one failure from affecting the next.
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
    // A finished request proves the server has taken the connection on before Stop runs.
    EXPECT_EQ(idle.Request("GET", "/").body, "ok");
    server.Stop();
    server.Stop();
    boost::system::error_code ec;
    char b;
    // This read blocks until the server's side closes, so a connection left open would hang the
    // test here.
    idle.Socket().read_some(boost::asio::buffer(&b, 1), ec);
    EXPECT_TRUE(ec);
}

TEST(HttpServer, ReportsAnAddressInUse)
{
    HttpServer first(HttpServer::Options{});
    ASSERT_TRUE(first.Start());
    HttpServer::Options o;
    // The first server is still running and holds this port.
    o.port = first.Port();
    HttpServer second(o);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_FALSE(error.empty());
}
