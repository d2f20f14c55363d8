/*
 * Wraps one IPv4 datagram socket, with fd_ at -1 while none is open. Methods that use the socket
 * load fd_ once and work on that copy, while Close swaps -1 in before it closes the descriptor.
 * Shutdown ends a pending ReceiveFrom without giving up the descriptor, and the receiver learns of
 * it through shut_, which stays set until the next successful Open.
 */
#include "PeerWire/UdpSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace peerwire {

namespace {

// Fails for host names, since inet_pton takes only dotted IPv4 text; an empty address means all
// interfaces.
bool ToSockaddr(const Endpoint& endpoint, sockaddr_in& address)
{
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    if (endpoint.address.empty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    return inet_pton(AF_INET, endpoint.address.c_str(), &address.sin_addr) == 1;
}

Endpoint FromSockaddr(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return Endpoint{text, ntohs(address.sin_port)};
}

}  // namespace

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Open(const std::string& address, unsigned short port)
{
    Close();
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in local{};
    if (!ToSockaddr(Endpoint{address, port}, local) ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // close may overwrite errno, so it is kept here for the caller.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    // Cleared before fd_ is published, so a receiver that sees the new descriptor is not turned
    // away by an earlier Shutdown.
    shut_ = false;
    fd_ = fd;
    return true;
}

int UdpSocket::SetReceiveBuffer(int bytes)
{
    const int fd = fd_.load();
    if (fd < 0) return 0;
    // The kernel may cap the request, so the size is read back: a reported 425984 returns 212992.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    int got = 0;
    socklen_t size = sizeof got;
    if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &got, &size) != 0) return 0;
    return got / 2;  // Linux doubles what it grants, for its own bookkeeping
}

void UdpSocket::Close()
{
    // The exchange lets just one of several callers, the destructor included, close a given
    // descriptor.
    int fd = fd_.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

void UdpSocket::Shutdown()
{
    // Set before the shutdown, so that a receiver it wakes from poll already finds the flag.
    shut_ = true;
    int fd = fd_.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

int UdpSocket::SendTo(const Endpoint& to, const char* data, std::size_t size)
{
    int fd = fd_.load();
    sockaddr_in address{};
    if (fd < 0 || !ToSockaddr(to, address)) return -1;
    ssize_t n = ::sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return n < 0 ? -1 : static_cast<int>(n);
}

// Returns -1 on error or after Shutdown. A result of 0 is a timeout if timedOut was set, otherwise
// an empty datagram. `from` is written only when a datagram is delivered.
int UdpSocket::ReceiveFrom(char* buffer, std::size_t capacity, int timeoutMs, Endpoint& from, bool* timedOut,
                           bool* truncated)
{
    if (timedOut) *timedOut = false;
    if (truncated) *truncated = false;
    int fd = fd_.load();
    if (fd < 0 || shut_) return -1;
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0 || shut_) return -1;
    if (r == 0) {
        if (timedOut) *timedOut = true;
        return 0;
    }
    sockaddr_in source{};
    socklen_t length = sizeof source;
    // MSG_TRUNC makes the call return the datagram's real length: 1500 bytes sent into a 1024-byte
    // buffer give n = 1500, reported below as truncated with 1024 returned. MSG_DONTWAIT keeps the
    // call from blocking if the datagram poll announced is gone.
    ssize_t n =
        ::recvfrom(fd, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&source), &length);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (timedOut) *timedOut = true;
            return 0;
        }
        return -1;
    }
    if (shut_) return -1;
    from = FromSockaddr(source);
    if (static_cast<std::size_t>(n) > capacity) {
        if (truncated) *truncated = true;
        n = static_cast<ssize_t>(capacity);
    }
    return static_cast<int>(n);
}

bool UdpSocket::LocalEndpoint(Endpoint& endpoint) const
{
    int fd = fd_.load();
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    endpoint = FromSockaddr(address);
    return true;
}

std::string FirstNonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::string();
    std::string found;
    for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        found = FromSockaddr(*in).address;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace peerwire
