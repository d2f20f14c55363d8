#include "ServerTestKit/StoreRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ServerTestKit/TestStore.h"

namespace ServerTestKit {

namespace {

constexpr int kTickMs = 20;  // how soon a cut or the end is noticed
// The relay listens on an address of the loopback PostgreSQL does not: a test program starting its PostgreSQL on
// a port of 127.0.0.1 it found free could otherwise find the relay there and take it for its server.
constexpr const char* kRelayHost = "127.0.0.2";
constexpr const char* kPostgresqlHost = "127.0.0.1";

sockaddr_in Loopback(const char* host, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host, &a.sin_addr);
    return a;
}

}  // namespace

StoreRelay::StoreRelay()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(kRelayHost, 0);
    socklen_t length = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    listener_ = fd;
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

StoreRelay::~StoreRelay()
{
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : pumps_) t.join();  // the acceptor has ended: nothing adds one
    if (listener_ >= 0) ::close(listener_);
}

std::string StoreRelay::Address(const std::string& database) const
{
    const std::string direct = PostgresqlTestServer::Get().Address(database, kRelayHost);
    const std::string port = ":" + std::to_string(PostgresqlTestServer::Get().Port()) + "/";
    const auto at = direct.find(port);
    return direct.substr(0, at) + ":" + std::to_string(port_) + "/" + direct.substr(at + port.size());
}

void StoreRelay::Cut()
{
    cut_ = true;
    // Each pump ends within a tick; none is left to carry a byte once the cut is made.
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::thread& t : pumps_) t.join();
    pumps_.clear();
}

void StoreRelay::Lift() { cut_ = false; }

void StoreRelay::Accept()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kTickMs) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        if (cut_) {
            ++refused_;
            ::close(client);
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        pumps_.emplace_back([this, client] { Pump(client); });
    }
}

// Copies each way until either end closes, the relay is cut or ends.
void StoreRelay::Pump(int client)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = Loopback(kPostgresqlHost, PostgresqlTestServer::Get().Port());
    const bool connected = server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    if (!connected) std::fprintf(stderr, "StoreRelay: cannot reach PostgreSQL: %s\n", std::strerror(errno));
    if (connected) {
        char buffer[65536];
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        for (bool open = true; open && !stop_ && !cut_;) {
            if (::poll(p, 2, kTickMs) <= 0 || cut_) continue;
            for (int i = 0; i < 2 && open; ++i) {
                if (!p[i].revents) continue;
                const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
                open = n > 0 && ::send(p[1 - i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
            }
        }
    }
    if (server >= 0) ::close(server);
    ::close(client);
}

}  // namespace ServerTestKit
