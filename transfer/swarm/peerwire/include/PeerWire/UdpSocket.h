#pragma once

// An IPv4 datagram socket, the one the engine's peer paths and the server's peer exchange use.
// Receives wait with poll for a bounded time, so a loop that checks a stop flag between receives
// always gets back to it; Shutdown wakes a receive at once.

#include <atomic>
#include <cstddef>
#include <string>

#include "PeerWire/PeerMessage.h"

namespace peerwire {

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Binds to `address` (empty: any) and `port` (0: a free one). False with errno kept.
    bool Open(const std::string& address = std::string(), unsigned short port = 0);
    bool IsOpen() const { return fd_.load() >= 0; }
    void Close();
    // Wakes a receive waiting on this socket (it returns -1); the socket stays usable for Close.
    void Shutdown();

    // The bytes sent, or -1.
    int SendTo(const Endpoint& to, const char* data, std::size_t size);
    int SendTo(const Endpoint& to, const std::string& datagram) { return SendTo(to, datagram.data(), datagram.size()); }
    // One datagram into `buffer` within `timeoutMs` (-1: no limit): its size and source; 0 with
    // `timedOut` when nothing came; -1 on an error or a closed socket. A datagram longer than the
    // buffer is cut and `truncated` is set.
    int ReceiveFrom(char* buffer, std::size_t capacity, int timeoutMs, Endpoint& from, bool* timedOut = nullptr,
                    bool* truncated = nullptr);
    // Asks the kernel for a receive buffer of `bytes` (it may give less); the bytes of datagram
    // payload the buffer now holds, about, or 0 without a socket.
    int SetReceiveBuffer(int bytes);
    // The address and port the socket is bound to.
    bool LocalEndpoint(Endpoint& endpoint) const;

private:
    std::atomic<int> fd_{-1};
    std::atomic<bool> shut_{false};
};

// The first IPv4 address of the machine that is not a loopback address; empty when there is none.
std::string FirstNonLoopbackAddress();

}  // namespace peerwire
