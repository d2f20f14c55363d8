#include "Session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/write.hpp>

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "AnswerHead.h"

// The connection's life and the answers it writes; SessionRead.cpp reads its requests.
namespace platform_server {

namespace transport {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

// A streamed body is written, and a refused one drained, in pieces of this.
constexpr std::size_t kStreamChunk = 1024 * 1024;
constexpr std::chrono::seconds kWriteTimeout{60};
// How long the rest of a refused body is read and dropped at most.
constexpr std::chrono::seconds kDrainTime{10};

// The connection whose answer's `afterSent` runs on this thread (NextRequestWaiting).
thread_local Session* afterSentHere = nullptr;

}  // namespace

Session::Session(tcp::socket&& socket, const SessionShared& shared, std::atomic<int>& onWorker, bool mayWaitAlone)
    : socket_(std::move(socket)), server_(shared.server), options_(shared.options), registry_(shared.registry),
      largeBodies_(shared.largeBodies), deadlineTimer_(socket_.get_executor()), stallTimer_(socket_.get_executor()),
      onWorker_(onWorker), mayWaitAlone_(mayWaitAlone)
{
    registry_.Add(this, socket_.native_handle(), &idleSince_);
    onWorker_.fetch_add(1, std::memory_order_relaxed);
}

Session::~Session()
{
    ReleaseLargeBody();
    registry_.Remove(this);
    onWorker_.fetch_sub(1, std::memory_order_relaxed);
}

void Session::Run()
{
    error_code ec;
    auto ep = socket_.remote_endpoint(ec);
    if (!ec) connectionPeer_ = ep.address().to_string();
    request_.peer = connectionPeer_;
    socket_.set_option(tcp::no_delay(true), ec);
    socket_.non_blocking(true, ec);  // the answers' first write is made at once (Send)
    net::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
}

void Session::WaitForDeadline()
{
    deadlineTimer_.expires_at(deadline_);
    ++timerWaits_;
    deadlineTimer_.async_wait([self = shared_from_this()](error_code ec) {
        --self->timerWaits_;
        if (self->closed_ || !self->hasDeadline_) return;
        if (Clock::now() >= self->deadline_) return self->Close();
        if (ec != net::error::operation_aborted && self->timerWaits_ == 0) self->WaitForDeadline();
    });
}

void Session::Send(HttpReply reply, bool headOnly)
{
    if (reply.delay.count() > 0) {
        auto held = std::make_shared<HttpReply>(std::move(reply));
        const auto delay = held->delay;
        held->delay = std::chrono::milliseconds(0);
        ClearDeadline();
        stallTimer_.expires_after(delay);
        stallTimer_.async_wait([self = shared_from_this(), held, headOnly](error_code ec) {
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
                socket_, *sr, [self = shared_from_this(), sr](error_code ec, std::size_t) { self->OnReplyDone(ec); });
            return;
        }
        // An answer that fits the socket's buffer is written at once (the socket does not block);
        // the rest of a longer one goes when the socket takes it.
        error_code ec;
        http::write(socket_, *sr, ec);
        if (ec == net::error::would_block || ec == net::error::try_again) {
            http::async_write(socket_, *sr,
                              [self = shared_from_this(), sr](error_code ec, std::size_t) { self->OnReplyDone(ec); });
            return;
        }
        return OnReplyDone(ec);
    }
    auto sr = std::make_shared<http::response_serializer<http::string_body>>(*res);
    http::async_write_header(socket_, *sr, [self = shared_from_this(), sr](error_code ec, std::size_t) {
        if (ec) return self->Close();
        self->WriteNextChunk();
    });
}

// Writes head_ and body_ at once when the socket takes them (it does not block), the rest
// when it can.
void Session::SendHeadAndBody()
{
    const std::array<net::const_buffer, 2> both{net::buffer(head_), net::buffer(body_)};
    error_code ec;
    const std::size_t sent = blocking_ ? SendAtOnce(both, ec) : socket_.write_some(both, ec);
    if (ec && ec != net::error::would_block && ec != net::error::try_again) return OnReplyDone(ec);
    if (sent == head_.size() + body_.size()) return OnReplyDone(error_code());
    Reactor();
    std::array<net::const_buffer, 2> rest{net::buffer(head_) + sent,
                                          net::buffer(body_) + (sent > head_.size() ? sent - head_.size() : 0)};
    net::async_write(socket_, rest, [self = shared_from_this()](error_code ec, std::size_t) { self->OnReplyDone(ec); });
}

// What the blocking socket takes at once, as write_some takes it from a socket that does not block.
std::size_t Session::SendAtOnce(const std::array<net::const_buffer, 2>& both, error_code& ec)
{
    iovec parts[2];
    for (std::size_t i = 0; i < 2; ++i) parts[i] = {const_cast<void*>(both[i].data()), both[i].size()};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    const ssize_t n = ::sendmsg(socket_.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return static_cast<std::size_t>(n);
    ec = error_code(errno, beast::system_category());
    return 0;
}

char* Session::Chunk(std::size_t size)
{
    if (chunkSize_ < size) {
        chunk_.reset(new char[size]);
        chunkSize_ = size;
    }
    return chunk_.get();
}

void Session::WriteNextChunk()
{
    Reactor();
    const std::size_t piece = static_cast<std::size_t>(
        std::min<std::uint64_t>(kStreamChunk, std::max<std::uint64_t>(1, stream_body_->Length())));
    std::ptrdiff_t n = stream_body_->Read(Chunk(piece), piece);
    if (n == 0) {
        stream_body_.reset();
        return OnReplyDone(error_code());
    }
    if (n == ReplyStream::kStall) {
        // Hold the connection silent, as a stalled mirror would, then drop it.
        ClearDeadline();
        stallTimer_.expires_after(stream_body_->StallTime());
        stallTimer_.async_wait([self = shared_from_this()](error_code) { self->Close(); });
        return;
    }
    if (n < 0) return Close();
    SetDeadline(kWriteTimeout);
    net::async_write(socket_, net::buffer(chunk_.get(), static_cast<std::size_t>(n)),
                     [self = shared_from_this()](error_code ec, std::size_t) {
                         if (ec) return self->Close();
                         self->WriteNextChunk();
                     });
}

void Session::RunAfterSent()
{
    auto after = std::exchange(afterSent_, nullptr);
    if (!after) return;
    Session* const outer = std::exchange(afterSentHere, this);
    after();
    afterSentHere = outer;
}

bool Session::NextRequestWaiting() const
{
    if (closed_) return false;
    if (buffer_.size() > 0) return true;
    int waiting = 0;
    return ::ioctl(const_cast<tcp::socket&>(socket_).native_handle(), FIONREAD, &waiting) == 0 && waiting > 0;
}

void Session::OnReplyDone(error_code ec)
{
    response_.reset();
    std::string().swap(body_);  // an idle connection keeps no answer
    RunAfterSent();
    if (!ec && drainAfterReply_) return DrainAndClose();
    if (ec || !keepAlive_) return Close();
    ReadRequest();
}

// Reads what the client still sends of a refused body and drops it, up to the body limit and
// for a short time at most, then closes.
void Session::DrainAndClose()
{
    Reactor();
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.consume(buffer_.size());
    SetDeadline(kDrainTime);
    DrainMore();
}

void Session::DrainMore()
{
    socket_.async_read_some(net::buffer(Chunk(kStreamChunk), kStreamChunk),
                            [self = shared_from_this()](error_code ec, std::size_t n) {
                                self->drained_ += n;
                                if (ec || self->drained_ > self->options_.bodyLimit) return self->Close();
                                self->DrainMore();
                            });
}

void Session::Close()
{
    RunAfterSent();
    if (closed_) return;
    closed_ = true;
    registry_.Remove(this);
    error_code ec;
    socket_.shutdown(tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    deadlineTimer_.cancel();
    stallTimer_.cancel();
}

}  // namespace transport

bool NextRequestWaiting() { return transport::afterSentHere && transport::afterSentHere->NextRequestWaiting(); }

}  // namespace platform_server
