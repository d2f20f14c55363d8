#include "Session.h"

#include <boost/asio/post.hpp>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>

#include "PlatformServer/Forwarded.h"
#include "PlatformServer/HttpText.h"
#include "Refusals.h"

// How a connection reads its requests: the head, alone or from the reactor, then the body; Session.cpp answers them.
namespace platform_server::transport {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

// Beast reads no more than the buffer's free room (at least 512 bytes), and the parser empties the
// buffer after every read: without room kept, a 50 KB body costs a hundred reads. A head and a
// common call fit the first; a body gets room for the second (Beast reads at most 64 KiB at once). The larger room is
// given back when the connection waits in the reactor for its next request, so an idle connection keeps the first only.
constexpr std::size_t kHeadRoom = 16 * 1024;
constexpr std::size_t kBodyRoom = 64 * 1024;
// A read of a head takes the buffer's free room, but at least and at most these (as Beast's reads).
constexpr std::size_t kLeastRead = 512;
constexpr std::size_t kMostRead = 64 * 1024;
// A kept connection alone on its worker waits this long for its next request in a read of its own socket before
// it goes back to the reactor (Session::ReadAlone).
constexpr long kAloneWaitMicros = 2000;
// The room a connection's request keeps for the next one: a body past this goes back when its call is
// answered; the head's strings are bounded by the head limit.
constexpr std::size_t kKeptBody = 64 * 1024;

}  // namespace

void Session::ReadRequest()
{
    ConnectionRegistry::SetIdle(idleSince_, true);
    parser_.emplace(request_);
    buffer_.reserve(kHeadRoom);
    SetDeadline(options_.idleTimeout);
    ReadHead();
}

// Reads until the parser has the head, as Beast's read of a header does (what is buffered is
// parsed first; a read takes the buffer's free room, at least kLeastRead), with one read of the
// socket's a step instead of Beast's composed operations. A head found in what an earlier read
// brought (pipelined requests) is handled from the reactor, as Beast's read does, so requests
// waiting in the buffer never nest one answer's call inside another's.
void Session::ReadHead(bool afterRead)
{
    if (buffer_.size() > 0) {
        error_code ec;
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

void Session::ReadFromReactor()
{
    Reactor();
    GiveBackBodyRoom();
    const std::size_t room = std::min(std::max(kLeastRead, buffer_.capacity() - buffer_.size()), kMostRead);
    if (room > buffer_.max_size() - buffer_.size()) return OnHeader(http::error::buffer_overflow);
    socket_.async_read_some(buffer_.prepare(room),
                            [self = shared_from_this()](error_code ec, std::size_t n) { self->OnHeadRead(ec, n); });
}

// A kept connection alone on its worker reads its next request as a thread of its own would: a read that
// blocks on the socket (for kAloneWaitMicros at most) instead of a wait in the reactor and then a read, and the
// call answered on this thread in a loop, not one call inside another. So a kept-alive call costs the socket's
// read and the answer's send, as in a server of a thread per connection. The socket blocks from the first such
// read until an operation of the reactor (Reactor): a body still to come, a longer answer, a wait that ran out,
// a second connection on the worker.
void Session::ReadAlone()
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
            return OnHeadRead(
                n == 0 ? error_code(net::error::eof) : error_code(errno, boost::system::system_category()), 0);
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
void Session::GiveBackBodyRoom()
{
    if (buffer_.capacity() > kHeadRoom && buffer_.size() <= kHeadRoom) buffer_.shrink_to_fit();
    buffer_.reserve(kHeadRoom);
}

void Session::OnHeadRead(error_code ec, std::size_t n)
{
    if (ec == net::error::eof) {
        if (!parser_->got_some()) return OnHeader(http::error::end_of_stream);
        ec = {};
        parser_->put_eof(ec);
        return OnHeader(ec ? ec : error_code(http::error::partial_message));
    }
    if (ec) return OnHeader(ec);
    buffer_.commit(n);
    ReadHead(true);
}

// The head is read: refuse what is not to be read, else read the body.
void Session::OnHeader(error_code ec)
{
    if (ec) return OnReadFailed(ec);
    ApplyForwarded(options_.trustedProxies, connectionPeer_, request_);
    const std::string_view target(request_.target);
    const auto q = target.find('?');
    request_.path.assign(target.substr(0, q));
    // "base/" + "/suffix" addresses arrive with doubled slashes; they name the same path.
    request_.path.erase(
        std::unique(request_.path.begin(), request_.path.end(), [](char a, char b) { return a == '/' && b == '/'; }),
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
    if ((length ? *length > options_.largeBody : parser_->chunked()) && !TakeLargeBody())
        return Refuse(soap, 503, "Server busy");
    // Room for the whole body where it fits, so it comes in one read or few.
    const std::uint64_t body = length ? *length : kBodyRoom;
    if (body > buffer_.capacity() - buffer_.size())
        buffer_.reserve(buffer_.size() + static_cast<std::size_t>(std::min<std::uint64_t>(body, kBodyRoom)));
    // A body the head's read brought along (a short call's, as a rule) is parsed where it lies,
    // without a trip through the reactor.
    error_code parsed;
    if (ParseBuffered(parsed) || parsed) return OnRead(parsed);
    ReadBody();
}

// A large body is read only with a slot. Strangers hold a part of the slots, one an address, and theirs must come
// whole within strangerBodyTime: two anonymous connections trickling large bodies held both slots for the idle
// time-out (60 s) each, and every request over the large size was answered "Server busy" meanwhile.
bool Session::TakeLargeBody()
{
    largeBodyKnown_ = options_.knownCaller && options_.knownCaller(request_);
    if (!largeBodies_.TryTake(largeBodyKnown_, request_.peer)) return false;
    holdsLargeBody_ = true;
    if (!largeBodyKnown_ && (!hasDeadline_ || Clock::now() + options_.strangerBodyTime < deadline_))
        SetDeadline(options_.strangerBodyTime);
    return true;
}

// The rest of the body. One that fits the buffer's free room is read once it has all come: the
// socket counts as readable only then (SO_RCVLOWAT), so the reactor wakes once for the body
// instead of at every few segments that arrive (a 50 KB block came in two or three reads, each
// after a wait). A longer body, or one of unknown length, is read as it comes.
void Session::ReadBody()
{
    Reactor();
    const auto missing = parser_->content_length_remaining();
    if (missing && *missing > kLeastRead && *missing <= kMostRead && *missing <= buffer_.capacity() - buffer_.size()) {
        const int bytes = static_cast<int>(*missing);
        if (::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes) == 0) {
            lowWater_ = true;
            socket_.async_wait(tcp::socket::wait_read,
                               [self = shared_from_this()](error_code ec) { self->OnBodyReady(ec); });
            return;
        }
    }
    ResetLowWater();
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
}

// The body has come (or the connection ended): what the socket holds is read in one step and parsed.
void Session::OnBodyReady(error_code ec)
{
    if (ec) return OnRead(ec);
    const std::size_t n = socket_.read_some(buffer_.prepare(buffer_.capacity() - buffer_.size()), ec);
    if (ec == net::error::would_block || ec == net::error::try_again) return ReadBody();
    if (ec == net::error::eof) return OnRead(http::error::partial_message);
    if (ec) return OnRead(ec);
    buffer_.commit(n);
    error_code parsed;
    if (ParseBuffered(parsed) || parsed) return OnRead(parsed);
    ReadBody();  // fewer bytes than the mark: the rest is waited for
}

// Reads of the next head take whatever has come.
void Session::ResetLowWater()
{
    if (!lowWater_) return;
    const int one = 1;
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
    lowWater_ = false;
}

// Feeds the parser what the buffer holds; true once the request is complete, false when more
// is to be read or on an error (in `ec`).
bool Session::ParseBuffered(error_code& ec)
{
    while (!parser_->is_done()) {
        const std::size_t used = parser_->put(buffer_.data(), ec);
        buffer_.consume(used);
        if (ec == http::error::need_more) ec = {};
        if (ec || used == 0) return false;
    }
    return true;
}

void Session::OnRead(error_code ec)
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
        reply = FailedHandlerAnswer(server_, request_, post, e.what());
    }
    // The body is done with: it no longer counts as a large body in memory.
    if (request_.body.capacity() > kKeptBody) std::string().swap(request_.body);
    else request_.body.clear();
    ReleaseLargeBody();
    Send(std::move(reply), head);
}

void Session::OnReadFailed(error_code ec)
{
    ConnectionRegistry::SetIdle(idleSince_, false);
    if (ec == http::error::end_of_stream || ec == net::error::eof || ec == http::error::partial_message) return Close();
    // A POST here is a SOAP call: whatever goes wrong, it is answered with a SOAP fault.
    const bool soap = parser_->is_header_done() && parser_->Method() == http::verb::post;
    if (ec == http::error::body_limit) return Refuse(soap, 413, "Request body too large");
    if (ec.category() == beast::http::make_error_code(http::error::bad_method).category()) {
        keepAlive_ = false;
        drainAfterReply_ = true;
        const auto data = buffer_.data();
        return Send(ProtocolErrorAnswer(ec, *parser_, {static_cast<const char*>(data.data()), data.size()}), false);
    }
    Close();
}

// Answers without reading the rest of the request, then drops what the client still sends.
void Session::Refuse(bool soap, unsigned status, const std::string& text)
{
    keepAlive_ = false;
    drainAfterReply_ = true;
    Send(RefusedAnswer(server_, request_, soap, status, text), false);
}

}  // namespace platform_server::transport
