/*
 * Runs a loopback HTTP server whose answers are scripted by the test. One thread accepts
 * connections and gives each to a worker, which reads a single request, records it, takes the
 * oldest queued reply, sends it and closes the connection. The reply queue, request log and stop
 * flag are shared between threads under m_mutex. Replies must be pushed before the request meant
 * to receive them, as an empty queue is answered with 404.
 */
#include "StubHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace {

bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the client into an error return instead of a signal that would end the test
        // process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads one request: the head up to the blank line, then Content-Length bytes of body.
std::string ReadRequest(int fd)
{
    std::string data;
    char buf[4096];
    size_t need = std::string::npos;
    for (;;) {
        if (need != std::string::npos && data.size() >= need) break;
        pollfd p{fd, POLLIN, 0};
        // The five seconds apply to each wait, not to the whole request. On a time-out or a closed
        // connection, whatever has arrived so far is returned.
        if (poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        const size_t headEnd = data.find("\r\n\r\n");
        if (need == std::string::npos && headEnd != std::string::npos) {
            size_t length = 0;
            const size_t at = data.find("Content-Length: ");
            if (at != std::string::npos && at < headEnd) length = std::stoul(data.substr(at + 16));
            // The total size to wait for: with the blank line found at 200 and a length of 50,
            // reading goes on until 254 bytes are there. Without a length header in the head, the
            // request ends at the blank line.
            need = headEnd + 4 + length;
        }
    }
    return data;
}

}  // namespace

StubHttpServer::StubHttpServer()
{
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so parallel
    // test runs do not collide.
    addr.sin_port = 0;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 64) != 0)
        throw std::runtime_error("stub server cannot listen");
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

StubHttpServer::~StubHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // Releases workers that are holding a silent connection open; without it the joins below would
    // never return.
    m_stopped.notify_all();
    // Wakes the accept call so that Serve returns. The accept thread is joined before the workers
    // because it is the one that adds to their list, and the lock is not held since workers need
    // it to finish.
    shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    for (auto& worker : m_workers) worker.join();
    close(m_listen);
}

std::string StubHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

void StubHttpServer::Push(Reply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

// The body is inserted as it stands, so callers must pass XML that is already escaped.
std::string StubHttpServer::Envelope(const std::string& bodyXml)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>" +
           bodyXml + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

void StubHttpServer::PushSoap(const std::string& bodyXml, const std::string& extraHeaders)
{
    // Extra headers must each end with a line break, because Handle appends Content-Length
    // directly after the head.
    Push(Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n" + extraHeaders, Envelope(bodyXml)});
}

void StubHttpServer::PushFault(const std::string& code, const std::string& text)
{
    Push(Reply{"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n",
               Envelope("<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>" + text +
                        "</faultstring></SOAP-ENV:Fault>")});
}

std::vector<std::string> StubHttpServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::string StubHttpServer::LastRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.empty() ? std::string() : m_requests.back();
}

std::string StubHttpServer::Gzip(const std::string& bytes)
{
    z_stream z{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own format.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case so that one deflate call suffices; here it shrinks
    // to the bytes actually written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void StubHttpServer::Serve()
{
    for (;;) {
        const int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) {
            close(fd);
            return;
        }
        m_workers.emplace_back([this, fd] { Handle(fd); });
    }
}

void StubHttpServer::Handle(int fd)
{
    const std::string request = ReadRequest(fd);
    Reply reply;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Recorded before any answer goes out, so a client that has its reply can rely on finding
        // its request in the log.
        m_requests.push_back(request);
        if (m_replies.empty()) {
            reply = Reply{"HTTP/1.1 404 Not Found\r\n", ""};
        } else {
            reply = m_replies.front();
            m_replies.pop_front();
        }
        if (reply.silent) {
            // Waiting releases the mutex, so other connections are still served while this one
            // stays open unanswered until the server is destroyed.
            m_stopped.wait(lock, [this] { return m_stopping; });
            lock.unlock();
            close(fd);
            return;
        }
    }
    SendAll(fd, reply.head + "Content-Length: " + std::to_string(reply.body.size()) +
                    "\r\nConnection: close\r\n\r\n" + reply.body);
    shutdown(fd, SHUT_WR);
    close(fd);
}
