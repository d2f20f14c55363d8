#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>

// A loopback port (TCP or UDP) that nobody holds right now, for the cluster's listeners in tests.
template <class Protocol>
unsigned short FreePort()
{
    boost::asio::io_context io;
    typename Protocol::socket socket(io, typename Protocol::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
    return socket.local_endpoint().port();
}
