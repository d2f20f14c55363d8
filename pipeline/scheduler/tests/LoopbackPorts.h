#pragma once

#include <random>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>

// A port (TCP or UDP) that nobody holds right now, for the cluster's listeners in tests. It is
// taken below the ephemeral range, so that the outgoing connections of tests running beside this
// one, which take their ports from that range, do not grab it between the choice and the bind.
template <class Protocol>
unsigned short FreePort()
{
    static std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> range(20000, 32000);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto port = static_cast<unsigned short>(range(random));
        boost::asio::io_context io;
        typename Protocol::socket socket(io);
        boost::system::error_code error;
        socket.open(Protocol::v4(), error);
        if (!error) socket.bind(typename Protocol::endpoint(Protocol::v4(), port), error);
        if (!error) return port;
    }
    return 0;
}
