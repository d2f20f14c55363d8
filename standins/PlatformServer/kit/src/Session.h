#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <fcntl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConnectionRegistry.h"
#include "LargeBodies.h"
#include "PlatformServer/HttpServer.h"
#include "RequestParser.h"

namespace platform_server::transport {

// What every connection of one server reads and counts itself in: the routes and options, the open
// connections, the large bodies being read.
struct SessionShared {
    const HttpServer& server;
    const HttpServer::Options& options;
    ConnectionRegistry& registry;
    LargeBodies& largeBodies;
};

// One client connection: reads a request, answers it, and goes on while the client keeps the
// connection alive. All its handlers run on the one thread of its io_context, so it takes no lock of its own.
// It carries the bytes; the routes (HttpServer::Dispatch) and Refusals.h decide the answers. A request goes
// ReadRequest, ReadHead (from the reactor, or ReadAlone), OnHeader (refused, or its body read: ReadBody),
// OnRead (the route's answer), Send, OnReplyDone: the next request, DrainAndClose or Close.
class Session : public std::enable_shared_from_this<Session> {
public:
    using tcp = boost::asio::ip::tcp;
    using error_code = boost::beast::error_code;

    // `onWorker` counts the connections of this connection's worker. `mayWaitAlone` is false on the worker that
    // also accepts, whose connections never wait alone.
    Session(tcp::socket&& socket, const SessionShared& shared, std::atomic<int>& onWorker, bool mayWaitAlone);
    ~Session();

    void Run();
    // The next request has begun to come: bytes of it in the buffer or waiting in the socket.
    bool NextRequestWaiting() const;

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
    void WaitForDeadline();

    // Reading a request.
    void ReadRequest();
    void ReadHead(bool afterRead = false);
    void ReadFromReactor();
    bool Alone() const { return mayWaitAlone_ && onWorker_.load(std::memory_order_relaxed) == 1 && !closed_; }
    void ReadAlone();
    void GiveBackBodyRoom();
    // Before any operation of the reactor on the socket: the socket does not block again.
    void Reactor()
    {
        if (!blocking_) return;
        ::fcntl(socket_.native_handle(), F_SETFL, fileFlags_);
        blocking_ = false;
    }
    void OnHeadRead(error_code ec, std::size_t n);
    void OnHeader(error_code ec);
    void ReadBody();
    void OnBodyReady(error_code ec);
    void ResetLowWater();
    bool ParseBuffered(error_code& ec);
    void OnRead(error_code ec);
    void OnReadFailed(error_code ec);
    void Refuse(bool soap, unsigned status, const std::string& text);
    // A large body's slot, the known callers' or a stranger's (TakeLargeBody in SessionRead.cpp).
    bool TakeLargeBody();
    void ReleaseLargeBody()
    {
        if (holdsLargeBody_) largeBodies_.Release(largeBodyKnown_, request_.peer);
        holdsLargeBody_ = false;
    }

    // Answering it.
    void Send(HttpReply reply, bool headOnly);
    void SendHeadAndBody();
    std::size_t SendAtOnce(const std::array<boost::asio::const_buffer, 2>& both, error_code& ec);
    void WriteNextChunk();
    // chunk_, at least `size` bytes of it (at most kStreamChunk are asked for).
    char* Chunk(std::size_t size);
    void RunAfterSent();
    void OnReplyDone(error_code ec);
    void DrainAndClose();
    void DrainMore();
    void Close();

    tcp::socket socket_;
    const HttpServer& server_;
    const HttpServer::Options& options_;
    ConnectionRegistry& registry_;
    LargeBodies& largeBodies_;
    bool holdsLargeBody_ = false;
    bool largeBodyKnown_ = false;  // the slot held is a known caller's
    bool lowWater_ = false;        // the socket's SO_RCVLOWAT is a body's length, not 1
    bool drainAfterReply_ = false;
    std::size_t drained_ = 0;
    ConnectionRegistry::IdleSince idleSince_{0};
    boost::asio::steady_timer deadlineTimer_;
    Clock::time_point deadline_;
    bool hasDeadline_ = false;
    int timerWaits_ = 0;
    bool closed_ = false;
    boost::asio::steady_timer stallTimer_;
    boost::beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    HttpRequest request_;         // the head once read, then the body; its room is kept for the next
    std::string connectionPeer_;  // the address the connection came from
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> response_;
    std::string head_, body_;  // an answer written without Beast's serializer (WriteHead)
    std::shared_ptr<ReplyStream> stream_body_;
    std::function<void()> afterSent_;
    // A streamed body's piece, or what a drain reads: made at its first use as large as that needs (a small file's
    // body is not given a whole kStreamChunk) and not cleared, since every byte sent is read into it first.
    std::unique_ptr<char[]> chunk_;
    std::size_t chunkSize_ = 0;
    bool keepAlive_ = true;
    unsigned version_ = 11;
    std::atomic<int>& onWorker_;
    bool mayWaitAlone_;
    int fileFlags_ = -1;       // the socket's file status flags (O_NONBLOCK among them), once read
    bool blocking_ = false;    // the socket blocks (ReadAlone)
    bool aloneLoop_ = false;   // inside ReadAlone's loop
    bool aloneAgain_ = false;  // the call answered within it is done and the next request is to be read
};

}  // namespace platform_server::transport
