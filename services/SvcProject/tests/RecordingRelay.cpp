#include "RecordingRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int kWaitMs = 10000;

bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// One HTTP message: the head up to the blank line, then Content-Length bytes of body.
std::string ReadMessage(int fd)
{
    std::string data;
    char buf[16384];
    size_t need = std::string::npos;
    while (need == std::string::npos || data.size() < need) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kWaitMs) <= 0) break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        const size_t headEnd = data.find("\r\n\r\n");
        if (need == std::string::npos && headEnd != std::string::npos) {
            size_t length = 0;
            for (const char* name : {"Content-Length: ", "content-length: "}) {
                const size_t at = data.find(name);
                if (at != std::string::npos && at < headEnd) length = std::stoul(data.substr(at + 16));
            }
            need = headEnd + 4 + length;
        }
    }
    return data;
}

int ConnectLoopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

RecordingRelay::RecordingRelay(int serverPort) : m_serverPort(serverPort)
{
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 64) != 0)
        throw std::runtime_error("relay cannot listen");
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

RecordingRelay::~RecordingRelay()
{
    shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    for (auto& worker : m_workers) worker.join();
    close(m_listen);
}

std::string RecordingRelay::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

std::string RecordingRelay::LastRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.empty() ? std::string() : m_requests.back();
}

std::size_t RecordingRelay::RequestCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void RecordingRelay::Script(std::string head, std::string body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripted.push_back(head + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void RecordingRelay::Serve()
{
    for (;;) {
        const int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0) return;  // shut down
        m_workers.emplace_back([this, fd] { Handle(fd); });
    }
}

void RecordingRelay::Handle(int fd)
{
    const std::string request = ReadMessage(fd);
    std::string scripted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        if (!m_scripted.empty()) {
            scripted = std::move(m_scripted.front());
            m_scripted.pop_front();
        }
    }
    if (!scripted.empty()) {
        SendAll(fd, scripted);
        close(fd);
        return;
    }
    const int server = ConnectLoopback(m_serverPort);
    if (server >= 0) {
        if (SendAll(server, request)) SendAll(fd, ReadMessage(server));
        close(server);
    }
    close(fd);
}
