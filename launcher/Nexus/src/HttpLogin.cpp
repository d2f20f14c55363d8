#include "Nexus/HttpLogin.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "TlsClient/TlsClient.h"

namespace BASECORE {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr auto kSendTimeout = std::chrono::seconds(30);
constexpr auto kRecvTimeout = std::chrono::seconds(60);
constexpr std::size_t kHeadLimit = 64 * 1024;
constexpr std::size_t kBodyLimit = 16 * 1024 * 1024;
constexpr const char* kUserAgent = "TavrelSoft User Agent v1.0";

struct UrlParts {
    std::string host;
    std::string port;
    std::string path;
    bool secure = false;  // https: TLS, checked by the system's rule (TlsClient)
};

UrlParts SplitUrl(const std::string& url)
{
    std::string::size_type start = 0;
    UrlParts parts;
    if (const auto at = url.find("http://"); at != std::string::npos) start = at + 7;
    else if (const auto at2 = url.find("https://"); at2 != std::string::npos) start = at2 + 8, parts.secure = true;
    const auto slash = url.find('/', start);
    const std::string hostPort = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash != std::string::npos) parts.path = url.substr(slash);
    const auto colon = hostPort.find(':');
    parts.host = hostPort.substr(0, colon);
    if (colon != std::string::npos) parts.port = hostPort.substr(colon + 1);
    return parts;
}

std::string HostHeader(const UrlParts& parts)
{
    return parts.port.empty() || parts.port == "http" || parts.port == "https" ? parts.host
                                                                               : parts.host + ":" + parts.port;
}

// The port to connect to: the address's, else the scheme's.
std::string PortOf(const UrlParts& parts) { return parts.port.empty() ? (parts.secure ? "443" : "80") : parts.port; }

void ParseHead(const std::string& text, StHttpResponseHead& head)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::istringstream first(line);
    first >> head.version;
    // A status line without its number leaves the status at -1: the stream would write 0.
    if (int status = 0; first >> status) head.status = status;
    first.clear();
    std::getline(first, head.reason);
    if (!head.reason.empty() && head.reason[0] == ' ') head.reason.erase(0, 1);
    if (!head.reason.empty() && head.reason.back() == '\r') head.reason.pop_back();
    if (head.version.compare(0, 5, "HTTP/") != 0) return;
    while (std::getline(in, line)) {
        if (line == "\r") break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto sep = line.find(": ");
        if (sep == std::string::npos) continue;
        head.headers.emplace_back(line.substr(0, sep), line.substr(sep + 2));
    }
}

std::string LoginPath(bool append, const std::string& path)
{
    if (!append) return path;
    if (path.empty()) return "/login";
    if (path.find("/login") == std::string::npos) return path + "/login";
    return path;
}

// Runs one asynchronous step of `stream` against its deadline.
template <class Start>
beast::error_code Step(asio::io_context& io, beast::tcp_stream& stream, std::chrono::seconds timeout, Start start)
{
    beast::error_code result = asio::error::would_block;
    stream.expires_after(timeout);
    start([&result](beast::error_code ec, auto&&...) { result = ec; });
    io.restart();
    io.run();
    return result;
}

// One connection to the address's server: plain, or TLS once the server's certificate passed the system's rule.
// `Over` runs a conversation on whichever stream it is.
class Link {
public:
    explicit Link(asio::io_context& io) : io_(io), tcp_(io) {}
    // Connects (and shakes hands for https); false with the reason.
    bool Open(const UrlParts& parts, std::string& error)
    {
        tcp::resolver resolver(io_);
        beast::error_code ec;
        const auto endpoints = resolver.resolve(parts.host, PortOf(parts), ec);
        if (!ec) ec = Step(io_, tcp_, kConnectTimeout, [&](auto handler) { tcp_.async_connect(endpoints, handler); });
        if (ec) return error = ec.message(), false;
        if (!parts.secure) return true;
        tlsContext_.emplace(asio::ssl::context::tls_client);
        if (!tls_client::ApplyClientRule(tlsContext_->native_handle(), &error)) return false;
        tls_.emplace(tcp_, *tlsContext_);
        tls_client::ExpectServer(tls_->native_handle(), parts.host);
        ec = Step(io_, tcp_, kConnectTimeout,
                  [&](auto handler) { tls_->async_handshake(asio::ssl::stream_base::client, handler); });
        if (ec) return error = tls_client::FailureText(tls_->native_handle(), ec.message()), false;
        return true;
    }
    template <class Conversation>
    auto Over(Conversation&& conversation)
    {
        return tls_ ? conversation(*tls_) : conversation(tcp_);
    }
    beast::tcp_stream& Timing() { return tcp_; }
    void Shutdown()
    {
        beast::error_code ignored;
        tcp_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

private:
    asio::io_context& io_;
    beast::tcp_stream tcp_;
    std::optional<asio::ssl::context> tlsContext_;
    std::optional<asio::ssl::stream<beast::tcp_stream&>> tls_;
};

}  // namespace

std::string CGetLoginStrategy::GetCookieText()
{
    for (const auto& header : m_head.headers)
        if (header.first == "Set-Cookie") return header.second;
    return m_cookie;
}

void CGetLoginStrategy::ParseResponseHead(const std::string& head) { ParseHead(head, m_head); }
void CPostLoginStrategy::ParseResponseHead(const std::string& head) { ParseHead(head, m_head); }

void CGetLoginStrategy::SetResponseBody(const std::string& body)
{
    m_body = body;
    m_lt = HiddenValue(body, "name=\"lt\"");
    m_execution = HiddenValue(body, "name=\"execution\"");
}

std::string CGetLoginStrategy::MakePath(const std::string& path) { return LoginPath(m_appendLogin, path); }
std::string CPostLoginStrategy::MakePath(const std::string& path) { return LoginPath(m_appendLogin, path); }

std::string HiddenValue(const std::string& body, const std::string& marker)
{
    const auto at = body.find(marker);
    if (at == std::string::npos) return {};
    const auto open = body.rfind('<', at);
    const auto close = body.find('>', at);
    const std::string tag = body.substr(
        open == std::string::npos ? 0 : open,
        close == std::string::npos ? std::string::npos : close - (open == std::string::npos ? 0 : open) + 1);
    const auto value = tag.find("value");
    if (value == std::string::npos) return {};
    auto end = tag.find_first_of(" \t\r\n", value);
    const std::string word = tag.substr(value, end == std::string::npos ? std::string::npos : end - value);
    const auto eq = word.find("=\"");
    const auto lastQuote = word.rfind('"');
    if (eq == std::string::npos || lastQuote == std::string::npos || lastQuote <= eq + 1) return {};
    return word.substr(eq + 2, lastQuote - eq - 2);
}

namespace {

template <class Stream>
bool Converse(asio::io_context& io, beast::tcp_stream& timing, Stream& stream, IHttpStrategy& strategy,
              const UrlParts& parts)
{
    const std::string method = strategy.GetMethod();
    std::string request = method + " " + strategy.MakePath(parts.path) + " HTTP/1.1\r\n";
    request += "Host: " + HostHeader(parts) + "\r\n";
    request += "Accept: */*\r\n";
    request += "Connection: " + strategy.GetConnection() + "\r\n";
    request += "Cookie: " + strategy.GetCookieText() + "\r\n";
    if (method == "POST") {
        request += "Content-Type: " + strategy.GetContentType() + "\r\n";
        request += "Content-Length: " + std::to_string(strategy.GetContentLength()) + "\r\n";
    }
    request += "\r\n";
    if (method == "POST") request += strategy.GetBody();
    if (Step(io, timing, kSendTimeout,
             [&](auto handler) { asio::async_write(stream, asio::buffer(request), handler); }))
        return false;

    // The head (and what arrived with it), bounded: a longer one is refused rather than cut.
    std::string received;
    received.reserve(10240);
    auto buffer = asio::dynamic_buffer(received, kHeadLimit);
    if (Step(io, timing, kRecvTimeout,
             [&](auto handler) { asio::async_read_until(stream, buffer, "\r\n\r\n", handler); }))
        return false;
    const auto headEnd = received.find("\r\n\r\n");
    const std::string headText = received.substr(0, headEnd);
    if (headText.find("Transfer-Encoding: chunked") != std::string::npos) return false;

    bool closedEarly = false;
    if (const auto cl = headText.find("Content-Length: "); cl != std::string::npos) {
        const long long announced = std::atoll(headText.c_str() + cl + 16);
        if (announced < 0 || static_cast<std::size_t>(announced) > kBodyLimit) return false;
        const std::size_t have = received.size() - (headEnd + 4);
        std::size_t missing =
            static_cast<std::size_t>(announced) > have ? static_cast<std::size_t>(announced) - have : 0;
        char chunk[8192];
        while (missing > 0) {
            std::size_t got = 0;
            const auto readEc = Step(io, timing, kRecvTimeout, [&](auto handler) {
                stream.async_read_some(asio::buffer(chunk, std::min(missing, sizeof chunk)),
                                       [&got, handler](beast::error_code e, std::size_t n) mutable {
                                           got = n;
                                           handler(e);
                                       });
            });
            received.append(chunk, got);
            missing -= std::min(missing, got);
            if (readEc) {
                closedEarly = true;
                break;
            }
        }
    }
    std::string body = received.substr(headEnd + 4);
    body = body.substr(0, body.find('\0'));
    strategy.ParseResponseHead(headText);
    strategy.SetResponseBody(body);
    return !closedEarly;
}

}  // namespace

bool RunHttpStrategy(IHttpStrategy& strategy)
{
    UrlParts parts = SplitUrl(strategy.GetRequestUrl());
    if (parts.path.empty()) parts.path = strategy.GetDefaultPath();

    asio::io_context io;
    Link link(io);
    std::string failure;
    if (!link.Open(parts, failure)) return false;
    return link.Over([&](auto& stream) { return Converse(io, link.Timing(), stream, strategy, parts); });
}

namespace WEB {

namespace {

std::atomic<bool> g_failPrimary{false};

// The platform cookie store: cookie name to value, per "http://host[:port]".
std::mutex& JarMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, std::map<std::string, std::string>>& Jar()
{
    static std::map<std::string, std::map<std::string, std::string>> jar;
    return jar;
}

std::string RootOf(const UrlParts& parts) { return (parts.secure ? "https://" : "http://") + HostHeader(parts); }

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

void StoreCookie(const std::string& root, const std::string& text)
{
    const std::string pair = text.substr(0, text.find(';'));
    const auto eq = pair.find('=');
    if (eq == std::string::npos) return;
    const std::string name = Trim(pair.substr(0, eq));
    if (name.empty()) return;
    std::lock_guard<std::mutex> lock(JarMutex());
    Jar()[root][name] = Trim(pair.substr(eq + 1));
}

std::string CookieHeader(const std::string& root)
{
    std::lock_guard<std::mutex> lock(JarMutex());
    std::string header;
    for (const auto& cookie : Jar()[root]) header += (header.empty() ? "" : "; ") + cookie.first + "=" + cookie.second;
    return header;
}

template <class Stream>
HttpAnswer Ask(asio::io_context& io, beast::tcp_stream& timing, Stream& stream, const UrlParts& parts, http::verb verb,
               const std::string& body)
{
    const std::string root = RootOf(parts);
    beast::error_code ec;
    http::request<http::string_body> request{verb, parts.path.empty() ? "/" : parts.path, 11};
    request.set(http::field::host, HostHeader(parts));
    request.set(http::field::user_agent, kUserAgent);
    request.set(http::field::accept, "*/*");
    request.set(http::field::pragma, "no-cache");
    request.set(http::field::cache_control, "no-cache");
    request.set(http::field::connection, "keep-alive");
    const std::string cookies = CookieHeader(root);
    if (!cookies.empty()) request.set(http::field::cookie, cookies);
    if (verb == http::verb::post) {
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = body;
    }
    request.prepare_payload();
    if ((ec = Step(io, timing, kSendTimeout, [&](auto handler) { http::async_write(stream, request, handler); })))
        throw HttpClientError(ec.message());

    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.header_limit(kHeadLimit);
    parser.body_limit(kBodyLimit);
    if ((ec = Step(io, timing, kRecvTimeout, [&](auto handler) { http::async_read(stream, buffer, parser, handler); })))
        throw HttpClientError(ec.message());
    const auto& response = parser.get();

    HttpAnswer answer;
    answer.status = static_cast<int>(response.result_int());
    for (const auto& field : response) {
        if (beast::iequals(field.name_string(), "Set-Cookie")) {
            answer.setCookies.emplace_back(field.value());
            StoreCookie(root, std::string(field.value()));
        }
    }
    if (auto it = response.find(http::field::location); it != response.end())
        answer.location = std::string(it->value());
    if (auto it = response.find(http::field::content_length); it != response.end())
        answer.contentLength = std::atoll(std::string(it->value()).c_str());
    answer.body = response.body();
    return answer;
}

HttpAnswer Exchange(const std::string& url, http::verb verb, const std::string& body)
{
    if (g_failPrimary) throw HttpClientError("the HTTP client is switched off");
    UrlParts parts = SplitUrl(url);
    asio::io_context io;
    Link link(io);
    std::string failure;
    if (!link.Open(parts, failure)) throw HttpClientError(failure);
    HttpAnswer answer = link.Over([&](auto& stream) { return Ask(io, link.Timing(), stream, parts, verb, body); });
    link.Shutdown();
    return answer;
}

}  // namespace

std::string FormEncode(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

HttpAnswer HttpGet(const std::string& url) { return Exchange(url, http::verb::get, {}); }

HttpAnswer HttpPost(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& field : fields)
        body += (body.empty() ? "" : "&") + FormEncode(field.first) + "=" + FormEncode(field.second);
    return Exchange(url, http::verb::post, body);
}

void SetJarCookie(const std::string& root, const std::string& cookieText) { StoreCookie(root, cookieText); }

void ClearJar()
{
    std::lock_guard<std::mutex> lock(JarMutex());
    Jar().clear();
}

void FailPrimaryHttpClient(bool fail) { g_failPrimary = fail; }

}  // namespace WEB
}  // namespace BASECORE
