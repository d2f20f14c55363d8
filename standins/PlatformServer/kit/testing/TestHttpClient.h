#pragma once

// A small blocking HTTP client for the server's tests.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace test_http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

struct Response {
    unsigned status = 0;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
    bool keepAlive = false;

    std::string Header(const std::string& lowerName) const
    {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// The answer `parser` read.
inline Response ResponseOf(http::response_parser<http::string_body>& parser)
{
    auto& res = parser.get();
    Response out;
    out.status = res.result_int();
    for (const auto& f : res) {
        std::string name(f.name_string());
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.headers[name] = std::string(f.value());
    }
    out.body = res.body();
    out.keepAlive = res.keep_alive();
    return out;
}

// One connection that may carry several requests (keep-alive). `from`, another loopback address
// such as 127.0.0.2, is the client's address the server sees (default: the system's choice).
class Connection {
public:
    explicit Connection(int port, const std::string& from = std::string()) : socket_(ioc_)
    {
        net::ip::tcp::endpoint ep(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
        if (!from.empty()) {
            socket_.open(ep.protocol());
            socket_.bind(net::ip::tcp::endpoint(net::ip::make_address(from), 0));
        }
        socket_.connect(ep);
    }

    Response Request(const std::string& method, const std::string& target,
                     const std::map<std::string, std::string>& headers = {}, const std::string& body = std::string(),
                     bool keepAlive = true)
    {
        http::request<http::string_body> req(http::string_to_verb(method), target, 11);
        req.set(http::field::host, "127.0.0.1");
        for (const auto& h : headers) req.set(h.first, h.second);
        req.body() = body;
        req.keep_alive(keepAlive);
        req.prepare_payload();
        http::write(socket_, req);
        return Answer(method == "HEAD");
    }

    // Sends `head` (ending in the blank line) and `body` from the caller's buffers, with no copy,
    // and reads the answer: a benchmark's loop of requests whose client should cost no more than
    // its system calls.
    Response Send(const std::string& head, std::string_view body)
    {
        net::write(socket_, std::array<net::const_buffer, 2>{net::buffer(head), net::buffer(body.data(), body.size())});
        return Answer(false);
    }

    net::ip::tcp::socket& Socket() { return socket_; }

private:
    Response Answer(bool toHead)
    {
        http::response_parser<http::string_body> parser;
        parser.body_limit(1ull << 32);
        if (toHead) parser.skip(true);
        http::read(socket_, buffer_, parser);
        return ResponseOf(parser);
    }

    net::io_context ioc_;
    net::ip::tcp::socket socket_;
    beast::flat_buffer buffer_;
};

inline Response Get(int port, const std::string& target, const std::map<std::string, std::string>& headers = {})
{
    Connection c(port);
    return c.Request("GET", target, headers, std::string(), false);
}

// Sends `head` (ending in the blank line) and `body` byte for byte, from the caller's buffers, so
// that no client library mends a request meant to be wrong, and reads the answer (30 s at most);
// status 0 when none came.
inline Response Raw(int port, const std::string& head, const std::string& body = std::string())
{
    Response out;
    try {
        Connection c(port);
        timeval wait{30, 0};
        ::setsockopt(c.Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        boost::system::error_code ec;
        net::write(c.Socket(), std::array<net::const_buffer, 2>{net::buffer(head), net::buffer(body)}, ec);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(1u << 20);
        http::read(c.Socket(), buffer, parser, ec);
        if (ec) return out;
        out = ResponseOf(parser);
    } catch (const std::exception&) {}
    return out;
}

}  // namespace test_http
