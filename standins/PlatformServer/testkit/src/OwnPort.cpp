#include "OwnPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <random>

namespace ServerTestKit {

namespace {

// Whether a plain bind of `address`:`port` (no address reuse) succeeds now: nothing listens there, nothing is
// bound there.
bool PortFree(const std::string& address, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool bound = fd >= 0 && ::inet_pton(AF_INET, address.c_str(), &a.sin_addr) == 1 &&
                       ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) ::close(fd);
    return bound;
}

// The lowest port the system hands out (its ephemeral range).
int EphemeralLow()
{
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0, high = 0;
    return in >> low >> high && low > 0 ? low : 32768;
}

// The claim on a port: an abstract socket of the port's name, bound while the descriptor is open. -1 when another
// program holds it.
int ClaimSocket(int port)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string name = "kvx-test-port-" + std::to_string(port);
    std::memcpy(a.sun_path + 1, name.data(), name.size());  // sun_path[0] stays 0: the abstract namespace
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), size) == 0) return fd;
    ::close(fd);
    return -1;
}

}  // namespace

int OwnPort::Claim(const std::string& address, int first)
{
    Release();
    if (first > 0 && first < 65536 && std::find(tried_.begin(), tried_.end(), first) == tried_.end()) {
        tried_.push_back(first);
        if ((claim_ = ClaimSocket(first)) >= 0) return first;
    }
    const int high = EphemeralLow();
    const int low = std::max(1024, high - 8192);
    if (high - low < 64) return 0;
    std::mt19937 random(static_cast<unsigned>(::getpid()) ^
                        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const int start = static_cast<int>(random() % static_cast<unsigned>(high - low));
    for (int i = 0; i < high - low; ++i) {
        const int port = low + (start + i) % (high - low);
        if (std::find(tried_.begin(), tried_.end(), port) != tried_.end()) continue;
        const int claim = ClaimSocket(port);
        if (claim < 0) continue;
        if (PortFree(address, port)) {
            tried_.push_back(port);
            claim_ = claim;
            return port;
        }
        ::close(claim);
    }
    return 0;
}

void OwnPort::Release()
{
    if (claim_ >= 0) ::close(claim_);
    claim_ = -1;
}

}  // namespace ServerTestKit
