#include "PlatformServer/HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "PlatformServer/HttpText.h"
#include "PlatformServer/SlotCount.h"

namespace platform_server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kStreamChunk = 1024 * 1024;
// Beast reads no more than the buffer's free room (at least 512 bytes), and the parser empties the
// buffer after every read: without room kept, a 50 KB body costs a hundred reads. A head and a
// common call fit the first; a body gets room for the second (Beast reads at most 64 KiB at once). The larger room is
// given back when the connection waits in the reactor for its next request, so an idle connection keeps the first only.
constexpr std::size_t kHeadRoom = 16 * 1024;
// A head (request line and fields) longer than this is refused.
constexpr std::uint32_t kHeadLimit = 8 * 1024;
constexpr std::size_t kBodyRoom = 64 * 1024;
// A read of a head takes the buffer's free room, but at least and at most these (as Beast's reads).
constexpr std::size_t kLeastRead = 512;
constexpr std::size_t kMostRead = 64 * 1024;
constexpr std::chrono::seconds kWriteTimeout{60};
constexpr const char* kServerName = "PlatformServer";
// After a failed accept (out of descriptors) the next waits this long, doubling up to the most.
constexpr std::chrono::milliseconds kAcceptBackoffFirst{10};
constexpr std::chrono::milliseconds kAcceptBackoffMost{1000};
// How long the rest of a refused body is read and dropped at most.
constexpr std::chrono::seconds kDrainTime{10};
// A kept connection alone on its worker waits this long for its next request in a read of its own socket before
// it goes back to the reactor (Session::ReadAlone).
constexpr long kAloneWaitMicros = 2000;

// Routes are found by (method, path) without copying the request's two strings into a key.
struct RouteLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        const std::string_view am(a.first), bm(b.first);
        return am != bm ? am < bm : std::string_view(a.second) < std::string_view(b.second);
    }
};
using RouteKey = std::pair<std::string_view, std::string_view>;
template <class Value>
using RouteMap = std::map<std::pair<std::string, std::string>, Value, RouteLess>;

// The open connections' sockets, so Stop can end them: shutting a socket down wakes whatever
// waits on it, and the client sees the connection close at once. It also knows since when each
// connection waits for a request, so the one idle longest can make room for a new connection. A
// connection notes that itself on every request, in an atomic of its own, so requests take no lock
// here; only opening, closing and making room do.
class ConnectionRegistry {
public:
    using IdleSince = std::atomic<std::int64_t>;  // steady-clock ticks; 0 while busy

    static void SetIdle(IdleSince& since, bool idle)
    {
        since.store(idle ? std::max<std::int64_t>(1, std::chrono::steady_clock::now().time_since_epoch().count()) : 0,
                    std::memory_order_relaxed);
    }
    void Add(const void* key, int fd, IdleSince* since)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        sockets_[key] = Entry{fd, since};
    }
    void Remove(const void* key)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        sockets_.erase(key);
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return sockets_.size();
    }
    // Shuts the connection down that has waited longest for a request; false when none waits.
    bool CloseOldestIdle()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        Entry* oldest = nullptr;
        std::int64_t oldestSince = 0;
        for (auto& s : sockets_) {
            const std::int64_t since = s.second.since->load(std::memory_order_relaxed);
            if (since != 0 && (!oldest || since < oldestSince)) {
                oldest = &s.second;
                oldestSince = since;
            }
        }
        if (!oldest) return false;
        ::shutdown(oldest->fd, SHUT_RDWR);
        oldest->since->store(0, std::memory_order_relaxed);
        return true;
    }
    void ShutdownAll()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (const auto& s : sockets_) ::shutdown(s.second.fd, SHUT_RDWR);
    }

private:
    struct Entry {
        int fd;
        IdleSince* since;
    };
    std::mutex mutex_;
    std::map<const void*, Entry> sockets_;
};

std::size_t DescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1u << 20;
    return static_cast<std::size_t>(limit.rlim_cur);
}

// Room for what is not a connection: the store, served files, the server's own pipes.
std::size_t ConnectionsForDescriptorLimit()
{
    const std::size_t n = DescriptorLimit();
    return n > 128 ? n * 3 / 4 - 32 : n / 2;
}

// Each worker holds three descriptors (its reactor's): by default the workers take at most a
// quarter of the limit, so a low limit leaves room for connections.
constexpr std::size_t kDescriptorsPerWorker = 3;

// Two workers per core: the connections dealt to one worker wait for each other whenever it is not
// running, and on a machine whose cores the callers share (many clients on one host, loopback) the
// scheduler gives each thread its share, so a server with far fewer threads than busy callers gets
// far less than its share of the cores (64 keep-alive callers on 15 one-per-core workers: 3.6-5.0
// of the cores, where a thread per connection got 4.9-5.8).
constexpr int kWorkersPerCore = 2;

int DefaultWorkers()
{
    const int wanted = std::max(4, kWorkersPerCore * static_cast<int>(std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::max<std::size_t>(1, std::min<std::size_t>(wanted, DescriptorLimit() / (4 * kDescriptorsPerWorker))));
}

// The head of an answer byte for byte as Beast's serializer writes it for what Send sets: the
// status line, Server, the reply's fields in their order (values without surrounding blanks),
// Content-Length and the Connection field the version and keep-alive want. False, writing nothing,
// for a reply with a field Beast would merge, move or act on (Connection, Content-Length,
// Transfer-Encoding, Server, a name repeated apart from its first) or a status Beast refuses: those
// go through Beast. Written here, an answer costs no response object, no allocation per field and
// no walk of the serializer's buffers.
bool WriteHead(std::string& head, unsigned version, unsigned status,
               const std::vector<std::pair<std::string, std::string>>& fields, std::uint64_t length, bool keepAlive)
{
    if (status > 999) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& name = fields[i].first;
        if (EqualNoCase(name, "Connection") || EqualNoCase(name, "Content-Length") ||
            EqualNoCase(name, "Transfer-Encoding") || EqualNoCase(name, "Server"))
            return false;
        // Beast keeps fields of one name together: a name met before, but not just before, moves.
        if (i > 0 && !EqualNoCase(name, fields[i - 1].first))
            for (std::size_t j = 0; j + 1 < i; ++j)
                if (EqualNoCase(name, fields[j].first)) return false;
    }
    const auto reason = http::obsolete_reason(static_cast<http::status>(status));
    head.clear();
    head += "HTTP/";
    head += static_cast<char>('0' + version / 10);
    head += '.';
    head += static_cast<char>('0' + version % 10);
    head += ' ';
    head += static_cast<char>('0' + status / 100);
    head += static_cast<char>('0' + (status / 10) % 10);
    head += static_cast<char>('0' + status % 10);
    head += ' ';
    head.append(reason.data(), reason.size());
    head += "\r\nServer: ";
    head += kServerName;
    head += "\r\n";
    for (const auto& f : fields) {
        head += f.first;
        head += ": ";
        head += TrimBlanks(f.second);
        head += "\r\n";
    }
    head += "Content-Length: ";
    head += std::to_string(length);
    head += "\r\n";
    if (version < 11 && keepAlive) head += "Connection: keep-alive\r\n";
    if (version >= 11 && !keepAlive) head += "Connection: close\r\n";
    head += "\r\n";
    return true;
}

}  // namespace

const std::string& HttpRequest::Header(std::string_view name) const
{
    static const std::string none;
    for (const auto& h : headers)
        if (EqualNoCase(h.first, name)) return h.second;
    return none;
}

bool HttpRequest::HasHeader(std::string_view name) const
{
    for (const auto& h : headers)
        if (EqualNoCase(h.first, name)) return true;
    return false;
}

HttpReply HttpReply::Text(unsigned status, std::string body, std::string contentType)
{
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

HttpReply HttpReply::SoapFault(bool client, const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else if (c == '&') escaped += "&amp;";
        else escaped += c;
    }
    return Text(500,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:" +
                    std::string(client ? "Client" : "Server") + "</faultcode><faultstring>" + escaped +
                    "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>\n",
                "text/xml; charset=utf-8");
}

void HttpReply::SetHeader(std::string name, std::string value)
{
    for (auto& h : headers) {
        if (EqualNoCase(h.first, name)) {
            h.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

namespace {

// The requests one worker has dispatched, counted by that worker alone (no locked instruction a request)
// and read by the quiet watch; a cache line each.
struct alignas(64) ServedCount {
    std::atomic<std::uint64_t> requests{0};
};
thread_local ServedCount* servedHere = nullptr;

}  // namespace

struct HttpServer::Impl {
    Options options;
    RouteMap<HttpHandler> exact;
    RouteMap<BodyLimit> bodyLimits;
    RouteMap<RefusalReply> refusals;
    ConnectionRegistry connections;
    SlotCount largeBodies;
    std::vector<std::pair<std::pair<std::string, std::string>, HttpHandler>> prefixes;  // longest first
    std::vector<std::unique_ptr<std::atomic<int>>> onWorker;  // each worker's connections, outliving them
    std::vector<std::unique_ptr<ServedCount>> served;         // each worker's requests
    // Declared after the routes: destroyed first, so no connection outlives the table it reads.
    // One context per worker thread: a connection is dealt to one of them when it is accepted and
    // stays on that thread until it closes, so no step of it waits for another thread to wake.
    std::vector<std::unique_ptr<net::io_context>> workers;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptTimer;
    std::chrono::milliseconds acceptBackoff{0};
    // The quiet watch, on the first worker: the requests it last saw served, since when, and at the last release.
    std::optional<net::steady_timer> quietTimer;
    std::uint64_t servedSeen = 0, servedReleased = 0;
    std::chrono::steady_clock::time_point servedSince;
    std::size_t maxConnections = 0;
    // Each worker's thread; a quiet server hands each worker to a new thread (RunWorker), and the new one joins
    // the one it replaced (`retired`). `renewing` holds the workers still to be handed over in that quiet.
    // The lock guards these and running's fall, so no thread is started once Stop has begun.
    std::mutex threadsMutex;
    std::vector<std::thread> threads, retired;
    std::vector<std::shared_ptr<std::atomic<std::size_t>>> renewing;
    std::atomic<bool> running{false};
    std::mutex stopMutex;
    std::string boundAddress;
    std::uint16_t boundPort = 0;
    HttpServer* owner = nullptr;

    explicit Impl(Options o) : options(std::move(o)), largeBodies(options.largeBodiesAtOnce) {}
    void Accept();
    void OnAccepted(beast::error_code ec, tcp::socket socket, std::size_t worker);
    void WatchForQuiet();
    void Quiet();
    void RunWorker(std::size_t worker, std::shared_ptr<std::atomic<std::size_t>> renewed);
};

namespace {

// The room a connection's request keeps for the next one: a body past this goes back when its call is
// answered; the head's strings are bounded by the head limit.
constexpr std::size_t kKeptBody = 64 * 1024;

// Beast's request parser writing the request line, the fields and the body straight into the
// connection's HttpRequest, whose strings keep their room from one request to the next, instead of
// into a field list of its own that is then copied (Beast's own parser adds an allocation and a tree
// insert a field). Everything else, the syntax, the limits, chunked bodies and the errors, is
// Beast's parser's; the body is appended as Beast's string body appends it.
class RequestParser final : public http::basic_parser<true> {
public:
    explicit RequestParser(HttpRequest& request) : request_(request)
    {
        request_.method.clear();
        request_.target.clear();
        request_.body.clear();
    }

    http::verb Method() const { return method_; }
    bool LineRead() const { return lineRead_; }
    unsigned Version() const { return version_; }
    // The values of the Transfer-Encoding fields, joined by commas.
    const std::string& Codings() const { return codings_; }

private:
    void on_request_impl(http::verb method, beast::string_view methodString, beast::string_view target, int version,
                         beast::error_code&) override
    {
        method_ = method;
        version_ = static_cast<unsigned>(version);
        lineRead_ = true;
        request_.method.assign(methodString.data(), methodString.size());
        request_.target.assign(target.data(), target.size());
    }
    void on_response_impl(int, beast::string_view, int, beast::error_code&) override {}
    void on_field_impl(http::field name, beast::string_view nameString, beast::string_view value,
                       beast::error_code&) override
    {
        if (name == http::field::transfer_encoding) {
            if (!codings_.empty()) codings_ += ',';
            codings_.append(value.data(), value.size());
        }
        auto& fields = request_.headers;
        if (fields_ == fields.size()) fields.emplace_back();
        fields[fields_].first.assign(nameString.data(), nameString.size());
        fields[fields_].second.assign(value.data(), value.size());
        ++fields_;
    }
    void on_header_impl(beast::error_code&) override { request_.headers.resize(fields_); }
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, beast::error_code& ec) override
    {
        if (!length) return;
        if (*length > request_.body.max_size()) {
            ec = http::error::buffer_overflow;
            return;
        }
        request_.body.reserve(static_cast<std::size_t>(*length));
    }
    std::size_t on_body_impl(beast::string_view body, beast::error_code& ec) override { return Append(body, ec); }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body, beast::error_code& ec) override
    {
        return Append(body, ec);
    }
    void on_finish_impl(beast::error_code&) override {}

    std::size_t Append(beast::string_view piece, beast::error_code& ec)
    {
        if (piece.size() > request_.body.max_size() - request_.body.size()) {
            ec = http::error::buffer_overflow;
            return 0;
        }
        request_.body.append(piece.data(), piece.size());
        return piece.size();
    }

    HttpRequest& request_;
    std::size_t fields_ = 0;
    std::string codings_;
    http::verb method_ = http::verb::unknown;
    unsigned version_ = 11;
    bool lineRead_ = false;
};

class Session;
// The connection whose answer's `afterSent` runs on this thread (NextRequestWaiting).
thread_local Session* afterSentHere = nullptr;

// One client connection: reads a request, answers it, and goes on while the client keeps the
// connection alive. All its handlers run on the one thread of its io_context.
class Session : public std::enable_shared_from_this<Session> {
public:
    // `onWorker` counts the connections of this connection's worker. `mayWaitAlone` is false on the worker that
    // also accepts, whose connections never wait alone.
    Session(tcp::socket&& socket, const HttpServer& server, const HttpServer::Options& options,
            ConnectionRegistry& registry, SlotCount& largeBodies, std::atomic<int>& onWorker, bool mayWaitAlone)
        : socket_(std::move(socket)), server_(server), options_(options), registry_(registry),
          largeBodies_(largeBodies), deadlineTimer_(socket_.get_executor()), stallTimer_(socket_.get_executor()),
          onWorker_(onWorker), mayWaitAlone_(mayWaitAlone)
    {
        registry_.Add(this, socket_.native_handle(), &idleSince_);
        onWorker_.fetch_add(1, std::memory_order_relaxed);
    }
    ~Session()
    {
        ReleaseLargeBody();
        registry_.Remove(this);
        onWorker_.fetch_sub(1, std::memory_order_relaxed);
    }

    void Run()
    {
        beast::error_code ec;
        auto ep = socket_.remote_endpoint(ec);
        if (!ec) request_.peer = ep.address().to_string();
        socket_.set_option(tcp::no_delay(true), ec);
        socket_.non_blocking(true, ec);  // the answers' first write is made at once (Send)
        net::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
    }

private:
    using Clock = std::chrono::steady_clock;

    // The connection closes when the deadline passes. Moving the deadline later only notes it:
    // the timer, when it fires at the earlier time, waits again for what is left, so a request
    // costs no timer operation of its own.
    void SetDeadline(Clock::duration within)
    {
        deadline_ = Clock::now() + within;
        hasDeadline_ = true;
        if (timerWaits_ == 0 || deadline_ < deadlineTimer_.expiry()) WaitForDeadline();
    }
    void ClearDeadline() { hasDeadline_ = false; }

    void WaitForDeadline()
    {
        deadlineTimer_.expires_at(deadline_);
        ++timerWaits_;
        deadlineTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            --self->timerWaits_;
            if (self->closed_ || !self->hasDeadline_) return;
            if (Clock::now() >= self->deadline_) return self->Close();
            if (ec != net::error::operation_aborted && self->timerWaits_ == 0) self->WaitForDeadline();
        });
    }

    void ReadRequest()
    {
        ConnectionRegistry::SetIdle(idleSince_, true);
        parser_.emplace(request_);
        // The limit is the route's, set once the head is read.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        parser_->header_limit(kHeadLimit);
        buffer_.reserve(kHeadRoom);
        SetDeadline(options_.idleTimeout);
        ReadHead();
    }

    // Reads until the parser has the head, as Beast's read of a header does (what is buffered is
    // parsed first; a read takes the buffer's free room, at least kLeastRead), with one read of the
    // socket's a step instead of Beast's composed operations. A head found in what an earlier read
    // brought (pipelined requests) is handled from the reactor, as Beast's read does, so requests
    // waiting in the buffer never nest one answer's call inside another's.
    void ReadHead(bool afterRead = false)
    {
        if (buffer_.size() > 0) {
            beast::error_code ec;
            buffer_.consume(parser_->put(buffer_.data(), ec));
            if (ec == http::error::need_more) ec = {};
            if (ec || parser_->is_header_done()) {
                if (afterRead) return OnHeader(ec);
                return net::post(socket_.get_executor(), [self = shared_from_this(), ec] { self->OnHeader(ec); });
            }
        }
        if (buffer_.size() == 0 && !parser_->got_some()) {
            if (aloneLoop_) {
                aloneAgain_ = true;  // ReadAlone's loop, which this answer's request came from, reads it
                return;
            }
            if (Alone()) return ReadAlone();
        }
        ReadFromReactor();
    }

    void ReadFromReactor()
    {
        Reactor();
        GiveBackBodyRoom();
        const std::size_t room = std::min(std::max(kLeastRead, buffer_.capacity() - buffer_.size()), kMostRead);
        if (room > buffer_.max_size() - buffer_.size()) return OnHeader(http::error::buffer_overflow);
        socket_.async_read_some(
            buffer_.prepare(room),
            [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->OnHeadRead(ec, n); });
    }

    // A kept connection alone on its worker reads its next request as a thread of its own would: a read that
    // blocks on the socket (for kAloneWaitMicros at most) instead of a wait in the reactor and then a read, and the
    // call answered on this thread in a loop, not one call inside another. So a kept-alive call costs the socket's
    // read and the answer's send, as in a server of a thread per connection. The socket blocks from the first such
    // read until an operation of the reactor (Reactor): a body still to come, a longer answer, a wait that ran out,
    // a second connection on the worker.
    bool Alone() const { return mayWaitAlone_ && onWorker_.load(std::memory_order_relaxed) == 1 && !closed_; }

    void ReadAlone()
    {
        const int fd = socket_.native_handle();
        if (!blocking_) {
            if (fileFlags_ < 0) {
                const timeval wait{0, kAloneWaitMicros};
                fileFlags_ = ::fcntl(fd, F_GETFL);
                if (fileFlags_ < 0 || ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) {
                    mayWaitAlone_ = false;  // this connection goes through the reactor only
                    return ReadFromReactor();
                }
            }
            if (::fcntl(fd, F_SETFL, fileFlags_ & ~O_NONBLOCK) != 0) return ReadFromReactor();
            blocking_ = true;
        }
        aloneLoop_ = true;
        bool waitRanOut = false;
        for (;;) {
            aloneAgain_ = false;
            const std::size_t room = std::min(std::max(kLeastRead, buffer_.capacity() - buffer_.size()), kMostRead);
            const auto space = buffer_.prepare(room);
            const ssize_t n = ::recv(fd, space.data(), space.size(), 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                waitRanOut = true;  // nothing came
                break;
            }
            if (n <= 0) {
                aloneLoop_ = false;
                return OnHeadRead(n == 0 ? beast::error_code(net::error::eof)
                                         : beast::error_code(errno, boost::system::system_category()),
                                  0);
            }
            buffer_.commit(static_cast<std::size_t>(n));
            ReadHead(true);
            // Else the request went on through the reactor (a body to come, a longer answer) or the connection
            // closed: nothing more to read here.
            if (!aloneAgain_ || !Alone()) break;
        }
        const bool readNext = aloneAgain_ || waitRanOut;
        aloneLoop_ = false;
        aloneAgain_ = false;
        if (readNext) ReadFromReactor();
    }

    // The room a body got is given back when the connection waits for its next head in the reactor, so an idle
    // connection keeps the head's room only. One that reads its next request on its own thread (ReadAlone) keeps
    // it: a block that has all come is read with its head in one read, with no wait in the reactor for its body.
    void GiveBackBodyRoom()
    {
        if (buffer_.capacity() > kHeadRoom && buffer_.size() <= kHeadRoom) buffer_.shrink_to_fit();
        buffer_.reserve(kHeadRoom);
    }

    // Before any operation of the reactor on the socket: the socket does not block again.
    void Reactor()
    {
        if (!blocking_) return;
        ::fcntl(socket_.native_handle(), F_SETFL, fileFlags_);
        blocking_ = false;
    }

    void OnHeadRead(beast::error_code ec, std::size_t n)
    {
        if (ec == net::error::eof) {
            if (!parser_->got_some()) return OnHeader(http::error::end_of_stream);
            ec = {};
            parser_->put_eof(ec);
            return OnHeader(ec ? ec : beast::error_code(http::error::partial_message));
        }
        if (ec) return OnHeader(ec);
        buffer_.commit(n);
        ReadHead(true);
    }

    // The head is read: refuse what is not to be read, else read the body.
    void OnHeader(beast::error_code ec)
    {
        if (ec) return OnReadFailed(ec);
        const std::string_view target(request_.target);
        const auto q = target.find('?');
        request_.path.assign(target.substr(0, q));
        // "base/" + "/suffix" addresses arrive with doubled slashes; they name the same path.
        request_.path.erase(std::unique(request_.path.begin(), request_.path.end(),
                                        [](char a, char b) { return a == '/' && b == '/'; }),
                            request_.path.end());
        request_.query.assign(q == std::string_view::npos ? std::string_view() : target.substr(q + 1));
        keepAlive_ = parser_->keep_alive();
        version_ = parser_->Version();
        const bool soap = parser_->Method() == http::verb::post;

        // Only chunked is read; any other coding (even under chunked) would be taken as plain bytes.
        if (!parser_->Codings().empty() && !EqualNoCase(TrimBlanks(parser_->Codings()), "chunked"))
            return Refuse(soap, 501, "Transfer-Encoding not supported");
        const std::size_t limit = std::min(options_.bodyLimit, server_.BodyLimitFor(request_));
        parser_->body_limit(limit);
        const auto length = parser_->content_length();
        if (length && *length > limit) return Refuse(soap, 413, "Request body too large");
        if (length ? *length > options_.largeBody : parser_->chunked()) {
            if (!largeBodies_.TryTake()) return Refuse(soap, 503, "Server busy");
            holdsLargeBody_ = true;
        }
        // Room for the whole body where it fits, so it comes in one read or few.
        const std::uint64_t body = length ? *length : kBodyRoom;
        if (body > buffer_.capacity() - buffer_.size())
            buffer_.reserve(buffer_.size() + static_cast<std::size_t>(std::min<std::uint64_t>(body, kBodyRoom)));
        // A body the head's read brought along (a short call's, as a rule) is parsed where it lies,
        // without a trip through the reactor.
        beast::error_code parsed;
        if (ParseBuffered(parsed) || parsed) return OnRead(parsed);
        ReadBody();
    }

    // The rest of the body. One that fits the buffer's free room is read once it has all come: the
    // socket counts as readable only then (SO_RCVLOWAT), so the reactor wakes once for the body
    // instead of at every few segments that arrive (a 50 KB block came in two or three reads, each
    // after a wait). A longer body, or one of unknown length, is read as it comes.
    void ReadBody()
    {
        Reactor();
        const auto missing = parser_->content_length_remaining();
        if (missing && *missing > kLeastRead && *missing <= kMostRead &&
            *missing <= buffer_.capacity() - buffer_.size()) {
            const int bytes = static_cast<int>(*missing);
            if (::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes) == 0) {
                lowWater_ = true;
                socket_.async_wait(tcp::socket::wait_read,
                                   [self = shared_from_this()](beast::error_code ec) { self->OnBodyReady(ec); });
                return;
            }
        }
        ResetLowWater();
        http::async_read(socket_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    // The body has come (or the connection ended): what the socket holds is read in one step and parsed.
    void OnBodyReady(beast::error_code ec)
    {
        if (ec) return OnRead(ec);
        const std::size_t n = socket_.read_some(buffer_.prepare(buffer_.capacity() - buffer_.size()), ec);
        if (ec == net::error::would_block || ec == net::error::try_again) return ReadBody();
        if (ec == net::error::eof) return OnRead(http::error::partial_message);
        if (ec) return OnRead(ec);
        buffer_.commit(n);
        beast::error_code parsed;
        if (ParseBuffered(parsed) || parsed) return OnRead(parsed);
        ReadBody();  // fewer bytes than the mark: the rest is waited for
    }

    // Reads of the next head take whatever has come.
    void ResetLowWater()
    {
        if (!lowWater_) return;
        const int one = 1;
        ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
        lowWater_ = false;
    }

    // Feeds the parser what the buffer holds; true once the request is complete, false when more
    // is to be read or on an error (in `ec`).
    bool ParseBuffered(beast::error_code& ec)
    {
        while (!parser_->is_done()) {
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more) ec = {};
            if (ec || used == 0) return false;
        }
        return true;
    }

    void OnRead(beast::error_code ec)
    {
        ResetLowWater();
        ConnectionRegistry::SetIdle(idleSince_, false);
        if (ec) {
            ReleaseLargeBody();
            return OnReadFailed(ec);
        }
        const bool head = parser_->Method() == http::verb::head;
        const bool post = parser_->Method() == http::verb::post;
        parser_.reset();

        HttpReply reply;
        try {
            reply = server_.Dispatch(request_);
        } catch (const std::exception& e) {
            std::cerr << "PlatformServer: handler failed for " << request_.method << ' ' << request_.path << ": "
                      << e.what() << '\n';
            if (const RefusalReply* own = server_.RefusalFor(request_)) reply = (*own)(500, "Internal server error");
            else
                reply = post ? HttpReply::SoapFault(false, "Internal server error")
                             : HttpReply::Text(500, "Internal server error\n");
        }
        // The body is done with: it no longer counts as a large body in memory.
        if (request_.body.capacity() > kKeptBody) std::string().swap(request_.body);
        else request_.body.clear();
        ReleaseLargeBody();
        Send(std::move(reply), head);
    }

    void OnReadFailed(beast::error_code ec)
    {
        ConnectionRegistry::SetIdle(idleSince_, false);
        if (ec == http::error::end_of_stream || ec == net::error::eof || ec == http::error::partial_message)
            return Close();
        // A POST here is a SOAP call: whatever goes wrong, it is answered with a SOAP fault.
        const bool soap = parser_->is_header_done() && parser_->Method() == http::verb::post;
        if (ec == http::error::body_limit) return Refuse(soap, 413, "Request body too large");
        if (ec.category() == beast::http::make_error_code(http::error::bad_method).category()) {
            keepAlive_ = false;
            drainAfterReply_ = true;
            return Send(ProtocolError(ec), false);
        }
        Close();
    }

    // Answers without reading the rest of the request, then drops what the client still sends.
    void Refuse(bool soap, unsigned status, const std::string& text)
    {
        keepAlive_ = false;
        drainAfterReply_ = true;
        HttpReply reply = HttpReply::Text(status, text + "\n");
        if (const RefusalReply* own = server_.RefusalFor(request_)) {
            reply = (*own)(status, text);
        } else if (soap) {
            // As a SOAP engine reads it: a body too large or a busy server is a fault of its call.
            const bool client = status != 503;
            reply = HttpReply::SoapFault(client, text);
            if (status == 501) reply.status = status;
        }
        Send(std::move(reply), false);
    }

    // The answer to a request the parser refused.
    HttpReply ProtocolError(beast::error_code ec)
    {
        const auto data = buffer_.data();
        const std::string_view unread(static_cast<const char*>(data.data()), data.size());
        // The parser takes the request line off the buffer once it has read it.
        const bool lineRead = parser_->LineRead();
        bool soap = parser_->is_header_done() && parser_->Method() == http::verb::post;
        unsigned status = 400;
        std::string text = soap ? "Malformed HTTP request: " + ec.message() : "Bad request: " + ec.message();
        if (ec == http::error::header_limit) {
            // A SOAP call's head too large is still a SOAP call.
            soap = lineRead ? parser_->Method() == http::verb::post : unread.rfind("POST ", 0) == 0;
            // The buffer may hold more than the limit: the line is too long when it does not end within it.
            const bool lineTooLong = !lineRead && std::min(unread.find("\r\n"), unread.size()) + 2 > kHeadLimit;
            status = lineTooLong ? 414 : 431;
            text = lineTooLong ? "Request line too long" : "Request header fields too large";
        }
        if (!soap) return HttpReply::Text(status, text + "\n");
        HttpReply fault = HttpReply::SoapFault(true, text);
        fault.status = status;
        return fault;
    }

    void ReleaseLargeBody()
    {
        if (holdsLargeBody_) largeBodies_.Release();
        holdsLargeBody_ = false;
    }

    // Reads what the client still sends of a refused body and drops it, up to the body limit and
    // for a short time at most, then closes.
    void DrainAndClose()
    {
        Reactor();
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        buffer_.consume(buffer_.size());
        SetDeadline(kDrainTime);
        DrainMore();
    }

    void DrainMore()
    {
        if (chunk_.empty()) chunk_.resize(kStreamChunk);
        socket_.async_read_some(net::buffer(chunk_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > self->options_.bodyLimit) return self->Close();
            self->DrainMore();
        });
    }

    void Send(HttpReply reply, bool headOnly)
    {
        if (reply.delay.count() > 0) {
            auto held = std::make_shared<HttpReply>(std::move(reply));
            const auto delay = held->delay;
            held->delay = std::chrono::milliseconds(0);
            ClearDeadline();
            stallTimer_.expires_after(delay);
            stallTimer_.async_wait([self = shared_from_this(), held, headOnly](beast::error_code ec) {
                if (ec) return self->Close();
                self->Send(std::move(*held), headOnly);
            });
            return;
        }
        afterSent_ = std::move(reply.afterSent);
        if (reply.close) keepAlive_ = false;
        stream_body_ = reply.stream;
        const unsigned version = version_ == 10 ? 10 : 11;
        if (!stream_body_ && !headOnly &&
            WriteHead(head_, version, reply.status, reply.headers, reply.body.size(), keepAlive_)) {
            body_ = std::move(reply.body);
            SetDeadline(kWriteTimeout);
            return SendHeadAndBody();
        }
        Reactor();
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(version);
        res->result(reply.status);
        res->set(http::field::server, kServerName);
        for (auto& h : reply.headers) res->insert(h.first, h.second);
        std::uint64_t length = stream_body_ ? stream_body_->Length() : reply.body.size();
        if (!stream_body_ && !headOnly) res->body() = std::move(reply.body);
        res->content_length(length);
        res->keep_alive(keepAlive_);
        response_ = res;
        SetDeadline(kWriteTimeout);
        if (headOnly || !stream_body_) {
            stream_body_.reset();
            // For HEAD the Content-Length stays that of the full body while no body is sent.
            auto sr = std::make_shared<http::response_serializer<http::string_body>>(*res);
            if (headOnly) {
                http::async_write_header(
                    socket_, *sr,
                    [self = shared_from_this(), sr](beast::error_code ec, std::size_t) { self->OnReplyDone(ec); });
                return;
            }
            // An answer that fits the socket's buffer is written at once (the socket does not block);
            // the rest of a longer one goes when the socket takes it.
            beast::error_code ec;
            http::write(socket_, *sr, ec);
            if (ec == net::error::would_block || ec == net::error::try_again) {
                http::async_write(socket_, *sr, [self = shared_from_this(), sr](beast::error_code ec, std::size_t) {
                    self->OnReplyDone(ec);
                });
                return;
            }
            return OnReplyDone(ec);
        }
        auto sr = std::make_shared<http::response_serializer<http::string_body>>(*res);
        http::async_write_header(socket_, *sr, [self = shared_from_this(), sr](beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            self->WriteNextChunk();
        });
    }

    // Writes head_ and body_ at once when the socket takes them (it does not block), the rest
    // when it can.
    void SendHeadAndBody()
    {
        const std::array<net::const_buffer, 2> both{net::buffer(head_), net::buffer(body_)};
        beast::error_code ec;
        const std::size_t sent = blocking_ ? SendAtOnce(both, ec) : socket_.write_some(both, ec);
        if (ec && ec != net::error::would_block && ec != net::error::try_again) return OnReplyDone(ec);
        if (sent == head_.size() + body_.size()) return OnReplyDone(beast::error_code());
        Reactor();
        std::array<net::const_buffer, 2> rest{net::buffer(head_) + sent,
                                              net::buffer(body_) + (sent > head_.size() ? sent - head_.size() : 0)};
        net::async_write(socket_, rest,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnReplyDone(ec); });
    }

    // What the blocking socket takes at once, as write_some takes it from a socket that does not block.
    std::size_t SendAtOnce(const std::array<net::const_buffer, 2>& both, beast::error_code& ec)
    {
        iovec parts[2];
        for (std::size_t i = 0; i < 2; ++i) parts[i] = {const_cast<void*>(both[i].data()), both[i].size()};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        const ssize_t n = ::sendmsg(socket_.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) return static_cast<std::size_t>(n);
        ec = beast::error_code(errno, beast::system_category());
        return 0;
    }

    void WriteNextChunk()
    {
        Reactor();
        if (chunk_.empty()) chunk_.resize(kStreamChunk);
        std::ptrdiff_t n = stream_body_->Read(chunk_.data(), chunk_.size());
        if (n == 0) {
            stream_body_.reset();
            return OnReplyDone(beast::error_code());
        }
        if (n == ReplyStream::kStall) {
            // Hold the connection silent, as a stalled mirror would, then drop it.
            ClearDeadline();
            stallTimer_.expires_after(stream_body_->StallTime());
            stallTimer_.async_wait([self = shared_from_this()](beast::error_code) { self->Close(); });
            return;
        }
        if (n < 0) return Close();
        SetDeadline(kWriteTimeout);
        net::async_write(socket_, net::buffer(chunk_.data(), static_cast<std::size_t>(n)),
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->Close();
                             self->WriteNextChunk();
                         });
    }

    void RunAfterSent()
    {
        auto after = std::exchange(afterSent_, nullptr);
        if (!after) return;
        Session* const outer = std::exchange(afterSentHere, this);
        after();
        afterSentHere = outer;
    }

public:
    // The next request has begun to come: bytes of it in the buffer or waiting in the socket.
    bool NextRequestWaiting() const
    {
        if (closed_) return false;
        if (buffer_.size() > 0) return true;
        int waiting = 0;
        return ::ioctl(const_cast<tcp::socket&>(socket_).native_handle(), FIONREAD, &waiting) == 0 && waiting > 0;
    }

private:
    void OnReplyDone(beast::error_code ec)
    {
        response_.reset();
        std::string().swap(body_);  // an idle connection keeps no answer
        RunAfterSent();
        if (!ec && drainAfterReply_) return DrainAndClose();
        if (ec || !keepAlive_) return Close();
        ReadRequest();
    }

    void Close()
    {
        RunAfterSent();
        if (closed_) return;
        closed_ = true;
        registry_.Remove(this);
        beast::error_code ec;
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
        deadlineTimer_.cancel();
        stallTimer_.cancel();
    }

    tcp::socket socket_;
    const HttpServer& server_;
    const HttpServer::Options& options_;
    ConnectionRegistry& registry_;
    SlotCount& largeBodies_;
    bool holdsLargeBody_ = false;
    bool lowWater_ = false;  // the socket's SO_RCVLOWAT is a body's length, not 1
    bool drainAfterReply_ = false;
    std::size_t drained_ = 0;
    ConnectionRegistry::IdleSince idleSince_{0};
    net::steady_timer deadlineTimer_;
    Clock::time_point deadline_;
    bool hasDeadline_ = false;
    int timerWaits_ = 0;
    bool closed_ = false;
    net::steady_timer stallTimer_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    HttpRequest request_;  // the head once read, then the body; its room is kept for the next
    std::shared_ptr<http::response<http::string_body>> response_;
    std::string head_, body_;  // an answer written without Beast's serializer (WriteHead)
    std::shared_ptr<ReplyStream> stream_body_;
    std::function<void()> afterSent_;
    std::vector<char> chunk_;
    bool keepAlive_ = true;
    unsigned version_ = 11;
    std::atomic<int>& onWorker_;
    bool mayWaitAlone_;
    int fileFlags_ = -1;       // the socket's file status flags (O_NONBLOCK among them), once read
    bool blocking_ = false;    // the socket blocks (ReadAlone)
    bool aloneLoop_ = false;   // inside ReadAlone's loop
    bool aloneAgain_ = false;  // the call answered within it is done and the next request is to be read
};

}  // namespace

bool NextRequestWaiting() { return afterSentHere && afterSentHere->NextRequestWaiting(); }

void HttpServer::Impl::Accept()
{
    // The new connection's socket belongs to the context of the worker with the fewest connections, the first of
    // them after the accepting one (which comes last). Dealt in turn instead, the calls of one client one after
    // the other, each on a connection of its own, would each meet a worker of its own, paying every worker's first
    // use (its store reader and schema) in turn; the fewest connections also keep a new one off a worker whose
    // kept connection reads alone.
    std::size_t index = 0;
    int fewest = onWorker[0]->load(std::memory_order_relaxed);
    for (std::size_t i = workers.size(); i-- > 1;) {
        const int count = onWorker[i]->load(std::memory_order_relaxed);
        if (count <= fewest) {
            fewest = count;
            index = i;
        }
    }
    acceptor->async_accept(*workers[index], [this, index](beast::error_code ec, tcp::socket socket) {
        OnAccepted(ec, std::move(socket), index);
    });
}

void HttpServer::Impl::OnAccepted(beast::error_code ec, tcp::socket socket, std::size_t worker)
{
    if (!running || !acceptor || !acceptor->is_open()) return;
    if (ec == net::error::no_descriptors || ec == net::error::no_buffer_space || ec == net::error::no_memory ||
        ec.value() == ENFILE) {
        // Out of descriptors: make room and wait before trying again, since retrying at once
        // fails the same way for as long as every descriptor stays taken.
        connections.CloseOldestIdle();
        acceptBackoff = std::min(kAcceptBackoffMost, std::max(kAcceptBackoffFirst, acceptBackoff * 2));
        acceptTimer->expires_after(acceptBackoff);
        acceptTimer->async_wait([this](beast::error_code waitEc) {
            if (!waitEc && running) Accept();
        });
        return;
    }
    acceptBackoff = std::chrono::milliseconds(0);
    if (!ec) {
        if (connections.Count() < maxConnections || connections.CloseOldestIdle()) {
            // The accepting worker's connections never block it (Session::ReadAlone).
            std::make_shared<Session>(std::move(socket), *owner, options, connections, largeBodies, *onWorker[worker],
                                      worker != 0)
                ->Run();
        } else {
            // Every connection is busy with a request: this one cannot be served.
            beast::error_code ignored;
            socket.close(ignored);
        }
    }
    Accept();
}

void HttpServer::Impl::WatchForQuiet()
{
    quietTimer->expires_after(std::max(options.quietAfter / 4, std::chrono::milliseconds(5)));
    quietTimer->async_wait([this](beast::error_code ec) {
        if (ec || !running) return;
        std::uint64_t total = 0;
        for (const auto& count : served) total += count->requests.load(std::memory_order_relaxed);
        const auto now = std::chrono::steady_clock::now();
        if (total != servedSeen) {
            servedSeen = total;
            servedSince = now;
        } else if (total != servedReleased && now - servedSince >= options.quietAfter) {
            servedReleased = total;
            Quiet();
        }
        WatchForQuiet();
    });
}

void HttpServer::Impl::Quiet()
{
    // Each worker between its connections' steps, so nothing of a call is in use, then its thread ends and a new
    // one goes on with its connections: what glibc's allocator keeps cached for a thread (freed chunks of each
    // small size, which pin pages of the heap that trimming cannot return) goes back only when the thread ends.
    // The last new thread runs onQuiet once the threads it replaced have ended.
    auto left = std::make_shared<std::atomic<std::size_t>>(workers.size());
    for (std::size_t i = 0; i < workers.size(); ++i)
        net::post(*workers[i], [this, i, left] {
            if (options.onQuietEachWorker) options.onQuietEachWorker();
            std::lock_guard<std::mutex> lock(threadsMutex);
            renewing[i] = left;
            workers[i]->stop();
        });
}

void HttpServer::Impl::RunWorker(std::size_t i, std::shared_ptr<std::atomic<std::size_t>> renewed)
{
    if (renewed) {
        std::thread before;
        {
            std::lock_guard<std::mutex> lock(threadsMutex);
            before = std::move(retired[i]);
        }
        if (before.joinable()) before.join();
        if (renewed->fetch_sub(1) == 1 && options.onQuiet) options.onQuiet();
    }
    auto& context = *workers[i];
    servedHere = served[i].get();
    for (;;) {
        {
            // Keeps running while no connection is dealt to this thread.
            auto work = net::make_work_guard(context);
            context.run();
        }
        std::unique_lock<std::mutex> lock(threadsMutex);
        if (!running) break;
        // Stopped by Quiet: a new thread takes the worker over (or, when none can be started, this one goes on).
        context.restart();
        auto handOver = std::move(renewing[i]);
        if (!handOver) continue;
        try {
            std::thread next([this, i, handOver] { RunWorker(i, handOver); });
            retired[i] = std::move(threads[i]);
            threads[i] = std::move(next);
            break;
        } catch (const std::system_error&) {
            lock.unlock();
            if (handOver->fetch_sub(1) == 1 && options.onQuiet) options.onQuiet();
        }
    }
    servedHere = nullptr;
}

HttpServer::HttpServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) { impl_->owner = this; }

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Route(std::string method, std::string path, HttpHandler handler)
{
    impl_->exact[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpServer::RoutePrefix(std::string method, std::string prefix, HttpHandler handler)
{
    auto& list = impl_->prefixes;
    list.emplace_back(std::make_pair(std::move(method), std::move(prefix)), std::move(handler));
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first.second.size() > b.first.second.size(); });
}

void HttpServer::LimitBody(std::string method, std::string path, BodyLimit limit)
{
    impl_->bodyLimits[{std::move(method), std::move(path)}] = std::move(limit);
}

void HttpServer::AnswerRefusals(std::string method, std::string path, RefusalReply reply)
{
    impl_->refusals[{std::move(method), std::move(path)}] = std::move(reply);
}

const RefusalReply* HttpServer::RefusalFor(const HttpRequest& head) const
{
    auto it = impl_->refusals.find(RouteKey(head.method, head.path));
    return it == impl_->refusals.end() ? nullptr : &it->second;
}

std::size_t HttpServer::BodyLimitFor(const HttpRequest& head) const
{
    auto it = impl_->bodyLimits.find(RouteKey(head.method, head.path));
    return it == impl_->bodyLimits.end() ? impl_->options.bodyLimit
                                         : std::min(impl_->options.bodyLimit, it->second(head));
}

HttpReply HttpServer::Dispatch(const HttpRequest& request) const
{
    const std::string_view method =
        request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
    auto it = impl_->exact.find(RouteKey(method, request.path));
    if (servedHere)
        servedHere->requests.store(servedHere->requests.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (it != impl_->exact.end()) return it->second(request);
    for (const auto& p : impl_->prefixes)
        if (p.first.first == method && request.path.compare(0, p.first.second.size(), p.first.second) == 0)
            return p.second(request);

    bool otherMethod = false;
    for (const auto& e : impl_->exact)
        if (e.first.second == request.path) otherMethod = true;
    for (const auto& p : impl_->prefixes)
        if (request.path.compare(0, p.first.second.size(), p.first.second) == 0) otherMethod = true;
    if (otherMethod) return HttpReply::Text(405, "Method not allowed\n");
    return HttpReply::Text(404, "Not found\n");
}

bool HttpServer::Start(std::string* error)
{
    auto& d = *impl_;
    if (d.running) return true;
    try {
        tcp::endpoint endpoint(net::ip::make_address(d.options.address), d.options.port);
        const int n = d.options.threads > 0 ? d.options.threads : DefaultWorkers();
        d.workers.clear();
        d.onWorker.clear();
        d.served.clear();
        for (int i = 0; i < n; ++i) {
            d.workers.push_back(std::make_unique<net::io_context>(1));
            d.onWorker.push_back(std::make_unique<std::atomic<int>>(0));
            d.served.push_back(std::make_unique<ServedCount>());
            // A worker's reactor (its descriptors) is made with its first socket: made now, it
            // cannot fail later, when the descriptors run out, and take the accepting thread down.
            tcp::socket warm(*d.workers.back());
        }
        d.acceptor.emplace(*d.workers[0]);
        d.acceptor->open(endpoint.protocol());
        d.acceptor->set_option(net::socket_base::reuse_address(true));
        d.acceptor->bind(endpoint);
        d.acceptor->listen(net::socket_base::max_listen_connections);
        auto local = d.acceptor->local_endpoint();
        d.boundAddress = local.address().to_string();
        d.boundPort = local.port();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        d.acceptor.reset();
        return false;
    }
    d.maxConnections = d.options.maxConnections > 0 ? d.options.maxConnections : ConnectionsForDescriptorLimit();
    d.acceptTimer.emplace(*d.workers[0]);
    d.running = true;
    d.Accept();
    if (d.options.onQuietEachWorker || d.options.onQuiet) {
        d.quietTimer.emplace(*d.workers[0]);
        d.servedSeen = d.servedReleased = 0;
        d.servedSince = std::chrono::steady_clock::now();
        d.WatchForQuiet();
    }
    std::lock_guard<std::mutex> lock(d.threadsMutex);
    d.threads.clear();
    d.retired.clear();
    d.retired.resize(d.workers.size());
    d.renewing.assign(d.workers.size(), nullptr);
    for (std::size_t i = 0; i < d.workers.size(); ++i) d.threads.emplace_back([&d, i] { d.RunWorker(i, nullptr); });
    return true;
}

void HttpServer::Stop()
{
    auto& d = *impl_;
    std::lock_guard<std::mutex> guard(d.stopMutex);
    if (!d.running) return;
    {
        std::lock_guard<std::mutex> lock(d.threadsMutex);
        d.running = false;
    }
    net::post(*d.workers[0], [&d] {
        beast::error_code ec;
        if (d.acceptor) d.acceptor->close(ec);
        if (d.acceptTimer) d.acceptTimer->cancel();
        if (d.quietTimer) d.quietTimer->cancel();
    });
    d.connections.ShutdownAll();
    for (auto& worker : d.workers) worker->stop();
    // A thread that took its worker over before running fell joins the one it replaced; none starts after.
    for (std::size_t i = 0; i < d.workers.size(); ++i) {
        std::thread t;
        {
            std::lock_guard<std::mutex> lock(d.threadsMutex);
            t = std::move(d.threads[i]);
        }
        if (t.joinable()) t.join();
    }
    std::lock_guard<std::mutex> lock(d.threadsMutex);
    d.threads.clear();
    for (auto& t : d.retired)
        if (t.joinable()) t.join();
    d.retired.clear();
    d.acceptTimer.reset();
    d.quietTimer.reset();
    d.acceptor.reset();
}

std::string HttpServer::Address() const { return impl_->boundAddress; }

std::uint16_t HttpServer::Port() const { return impl_->boundPort; }

}  // namespace platform_server
