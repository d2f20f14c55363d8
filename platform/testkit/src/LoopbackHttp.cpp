#include "TestKit/LoopbackHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace TestKit {

namespace {

// How long a read waits for the peer's next bytes before it gives up on the message.
constexpr int kReadWaitMs = 10000;
constexpr int kListenBacklog = 64;
// How often a held request looks whether its client gave up.
constexpr std::chrono::milliseconds kHeldClientCheck{20};

bool SendAll(int fd, const std::string& bytes)
{
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test program.
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The Content-Length of a message head (any letter case), 0 when it has none.
size_t ContentLength(const std::string& head)
{
    // The leading line break ties the match to the start of a header line, so the same words
    // inside another header's value do not count.
    static const std::string kName = "\r\ncontent-length:";
    for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2))
        if (strncasecmp(head.c_str() + at, kName.c_str(), kName.size()) == 0)
            return std::strtoul(head.c_str() + at + kName.size(), nullptr, 10);
    return 0;
}

// One HTTP message: the head up to the blank line, then Content-Length bytes of body.
std::string ReadMessage(int fd)
{
    std::string data;
    char buf[16384];
    // npos means the blank line has not been seen yet. With it at offset 40 and a Content-Length
    // of 5, the message is complete at 40 + 4 + 5 = 49 bytes. A timeout or an early close returns
    // what came so far.
    size_t need = std::string::npos;
    while (need == std::string::npos || data.size() < need) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kReadWaitMs) <= 0) break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        const size_t headEnd = data.find("\r\n\r\n");
        if (need == std::string::npos && headEnd != std::string::npos)
            need = headEnd + 4 + ContentLength(data.substr(0, headEnd + 2));
    }
    return data;
}

// True when the peer closed its side (a client that gave up on its call).
bool PeerClosed(int fd)
{
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
    char c;
    // A readable socket that yields 0 bytes is at its end. Peeking leaves real data in place for a
    // later read.
    return (p.revents & POLLIN) && recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

int ConnectLoopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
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

int ClosedLoopbackPort()
{
    // Binding to port 0 lets the system pick a free port. Nothing listens on it after the close,
    // so connecting is refused; 0 is returned when no port could be had.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    close(fd);
    return bound ? ntohs(addr.sin_port) : 0;
}

LoopbackHttpServer::LoopbackHttpServer(int relayPort, int port) : m_relayPort(relayPort)
{
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A fixed port is taken again while the connections of the server before are still closing.
    const int reuse = 1;
    if (port && m_listen >= 0) setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(m_listen, kListenBacklog) != 0) {
        // The destructor does not run for a constructor that throws, so the socket is closed here.
        if (m_listen >= 0) close(m_listen);
        throw std::runtime_error("loopback server cannot listen");
    }
    // With port 0 the system chose the number, which has to be read back before BaseUrl can name
    // it. The thread starts last, as it uses the listening socket at once.
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // Setting the flag under the mutex keeps a worker from missing the wake-up between its
        // check and its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_holdChanged.notify_all();
    // Wakes the accept in Serve. That thread is joined before the workers because it alone adds to
    // m_workers; the socket is closed once nobody uses it.
    shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    for (auto& worker : m_workers) worker.join();
    close(m_listen);
}

std::string LoopbackHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

void LoopbackHttpServer::Push(Reply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

void LoopbackHttpServer::PushFor(std::string needle, Reply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keyedReplies.emplace_back(std::move(needle), std::move(reply));
}

void LoopbackHttpServer::HoldFor(std::string needle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holds.push_back(std::move(needle));
}

bool LoopbackHttpServer::WaitHeld(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_holdChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_heldFds.empty(); });
}

int LoopbackHttpServer::HeldCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A client may have given up since its worker last looked, so each descriptor is checked again
    // here.
    return static_cast<int>(std::count_if(m_heldFds.begin(), m_heldFds.end(), [](int fd) { return !PeerClosed(fd); }));
}

void LoopbackHttpServer::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Workers compare this count with the one they saw when their hold began, so a release
        // frees the requests held now and not those held later.
        ++m_releases;
        m_heldFds.clear();
    }
    m_holdChanged.notify_all();
}

int LoopbackHttpServer::OpenConnections()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

std::vector<std::string> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::string LoopbackHttpServer::LastRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.empty() ? std::string() : m_requests.back();
}

std::size_t LoopbackHttpServer::RequestCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

std::string LoopbackHttpServer::BodyOf(const std::string& message)
{
    const size_t at = message.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : message.substr(at + 4);
}

std::string LoopbackHttpServer::HeadOf(const std::string& message)
{
    return message.substr(0, message.find("\r\n\r\n") + 2);
}

void LoopbackHttpServer::SetPace(int msPerRequest)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paceMs = msPerRequest;
}

void LoopbackHttpServer::AddRelayHeader(std::string line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_relayHeaders.push_back(std::move(line));
}

void LoopbackHttpServer::Serve()
{
    for (;;) {
        const int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0) return;  // shut down
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) {
            close(fd);
            return;
        }
        // Counted before the worker exists, so OpenConnections includes a connection from the
        // moment it is taken on. The lock is held from the stop check on, so no worker is added
        // after stopping was seen.
        ++m_open;
        m_workers.emplace_back([this, fd] {
            Handle(fd);
            std::lock_guard<std::mutex> done(m_mutex);
            --m_open;
        });
    }
}

// A proxy's request names the whole URL ("GET http://host:port/path HTTP/1.1"); the server behind
// the relay gets it as a client would send it to the server itself ("GET /path HTTP/1.1").
static std::string OriginForm(const std::string& request)
{
    const size_t space = request.find(' ');
    if (space == std::string::npos || request.compare(space + 1, 7, "http://") != 0) return request;
    const size_t path = request.find_first_of("/ ", space + 8);
    if (path == std::string::npos) return request;
    return request.substr(0, space + 1) + (request[path] == ' ' ? "/" : "") + request.substr(path);
}

void LoopbackHttpServer::Handle(int fd)
{
    const std::string request = ReadMessage(fd);
    Reply reply;
    bool scripted = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Recorded before any answer goes out, so a test whose client has its reply finds the
        // request here.
        m_requests.push_back(request);
        const auto hold = std::find_if(m_holds.begin(), m_holds.end(), [&](const std::string& needle) {
            return request.find(needle) != std::string::npos;
        });
        if (hold != m_holds.end()) {
            // A hold serves one request: the first that contains its text uses it up.
            m_holds.erase(hold);
            m_heldFds.push_back(fd);
            m_holdChanged.notify_all();
            const unsigned releases = m_releases;
            bool gaveUp = false;
            // The wait is cut into short turns because a client hanging up signals no condition
            // variable.
            while (!m_stopping && m_releases == releases && !(gaveUp = PeerClosed(fd)))
                m_holdChanged.wait_for(lock, kHeldClientCheck);
            // Release empties the list itself. Here the count was unchanged and the lock is still
            // held, so the descriptor is surely in the list.
            if (gaveUp) m_heldFds.erase(std::find(m_heldFds.begin(), m_heldFds.end(), fd));
            if (gaveUp || m_stopping) {
                lock.unlock();
                close(fd);
                return;
            }
        }
        // A released request goes on to be answered like any other: first a reply keyed to its
        // text, then the next in the queue, then the relay, else a 404. Each scripted reply is
        // used once.
        const auto keyed = std::find_if(m_keyedReplies.begin(), m_keyedReplies.end(), [&](const auto& entry) {
            return request.find(entry.first) != std::string::npos;
        });
        if (keyed != m_keyedReplies.end()) {
            reply = std::move(keyed->second);
            m_keyedReplies.erase(keyed);
            scripted = true;
        } else if (!m_replies.empty()) {
            reply = std::move(m_replies.front());
            m_replies.pop_front();
            scripted = true;
        }
        if (scripted && reply.silent) {
            // A silent reply keeps the connection open without a byte until the server is
            // destroyed; Release does not end it.
            m_stopped.wait(lock, [this] { return m_stopping; });
            lock.unlock();
            close(fd);
            return;
        }
    }
    if (scripted) {
        // The head has to end with a line break, since Content-Length is appended directly to it.
        SendAll(fd, reply.head + "Content-Length: " + std::to_string(reply.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + reply.body);
    } else if (m_relayPort > 0) {
        int pace = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Copied out so that the sleep runs without the lock and other connections go on
            // meanwhile.
            pace = m_paceMs;
        }
        if (pace > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pace));
        const int server = ConnectLoopback(m_relayPort);
        if (server >= 0) {
            if (SendAll(server, OriginForm(request))) {
                std::string answer = ReadMessage(server);
                const size_t headEnd = answer.find("\r\n");
                // The added headers go right after the status line. Inserting at one fixed place
                // reverses the order, so the list is walked backwards: A, B is inserted as B, then
                // A, and reads A, B.
                if (headEnd != std::string::npos) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    for (auto it = m_relayHeaders.rbegin(); it != m_relayHeaders.rend(); ++it)
                        answer.insert(headEnd + 2, *it + "\r\n");
                }
                SendAll(fd, answer);
            }
            // When the server behind cannot be reached or takes no request, the client gets no
            // answer, just a closed connection.
            close(server);
        }
    } else {
        SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

}  // namespace TestKit
