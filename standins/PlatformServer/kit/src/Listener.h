#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>

#include "ConnectionRegistry.h"
#include "Session.h"
#include "WorkerPool.h"

namespace platform_server::transport {

// Accepts the connections, on the first worker, and deals each to a worker: the one with the fewest connections,
// the first of them after the accepting one (which comes last). Dealt in turn instead, the calls of one client one
// after the other, each on a connection of its own, would each meet a worker of its own, paying every worker's
// first use (its store reader and schema) in turn; the fewest connections also keep a new one off a worker whose
// kept connection reads alone. Past `maxConnections` the connection idle longest makes room, or the new one is
// closed. Out of descriptors, it makes room and backs off before it accepts again.
class Listener {
public:
    Listener(WorkerPool& pool, const SessionShared& shared, std::size_t maxConnections);
    // Binds and listens; throws what asio throws when it cannot.
    void Open(const boost::asio::ip::tcp::endpoint& endpoint);
    boost::asio::ip::tcp::endpoint LocalEndpoint() const { return acceptor_.local_endpoint(); }
    void Accept();
    // On the first worker's thread, or once it has stopped.
    void Close();

private:
    void OnAccepted(boost::beast::error_code ec, boost::asio::ip::tcp::socket socket, std::size_t worker);

    WorkerPool& pool_;
    SessionShared shared_;
    const std::size_t maxConnections_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer backoffTimer_;
    std::chrono::milliseconds backoff_{0};
};

}  // namespace platform_server::transport
