#include "Listener.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace platform_server::transport {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// After a failed accept (out of descriptors) the next waits this long, doubling up to the most.
constexpr std::chrono::milliseconds kAcceptBackoffFirst{10};
constexpr std::chrono::milliseconds kAcceptBackoffMost{1000};

}  // namespace

Listener::Listener(WorkerPool& pool, const SessionShared& shared, std::size_t maxConnections)
    : pool_(pool), shared_(shared), maxConnections_(maxConnections), acceptor_(pool.Context(0)),
      backoffTimer_(pool.Context(0))
{}

void Listener::Open(const tcp::endpoint& endpoint)
{
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
}

void Listener::Accept()
{
    std::size_t index = 0;
    int fewest = pool_.Connections(0).load(std::memory_order_relaxed);
    for (std::size_t i = pool_.Size(); i-- > 1;) {
        const int count = pool_.Connections(i).load(std::memory_order_relaxed);
        if (count <= fewest) {
            fewest = count;
            index = i;
        }
    }
    acceptor_.async_accept(pool_.Context(index), [this, index](boost::beast::error_code ec, tcp::socket socket) {
        OnAccepted(ec, std::move(socket), index);
    });
}

void Listener::OnAccepted(boost::beast::error_code ec, tcp::socket socket, std::size_t worker)
{
    if (!pool_.Running() || !acceptor_.is_open()) return;
    if (ec == net::error::no_descriptors || ec == net::error::no_buffer_space || ec == net::error::no_memory ||
        ec.value() == ENFILE) {
        // Out of descriptors: make room and wait before trying again, since retrying at once
        // fails the same way for as long as every descriptor stays taken.
        shared_.registry.CloseOldestIdle();
        backoff_ = std::min(kAcceptBackoffMost, std::max(kAcceptBackoffFirst, backoff_ * 2));
        backoffTimer_.expires_after(backoff_);
        backoffTimer_.async_wait([this](boost::beast::error_code waitEc) {
            if (!waitEc && pool_.Running()) Accept();
        });
        return;
    }
    backoff_ = std::chrono::milliseconds(0);
    if (!ec) {
        if (shared_.registry.Count() < maxConnections_ || shared_.registry.CloseOldestIdle()) {
            // The accepting worker's connections never block it (Session::ReadAlone).
            std::make_shared<Session>(std::move(socket), shared_, pool_.Connections(worker), worker != 0)->Run();
        } else {
            // Every connection is busy with a request: this one cannot be served.
            boost::beast::error_code ignored;
            socket.close(ignored);
        }
    }
    Accept();
}

void Listener::Close()
{
    boost::beast::error_code ignored;
    acceptor_.close(ignored);
    backoffTimer_.cancel();
}

}  // namespace platform_server::transport
