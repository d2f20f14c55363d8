#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TestKit {

// A loopback HTTP server on 127.0.0.1 and a free port for client tests: it records every request
// (head and body, one request per connection, as the SOAP clients send them) and answers each with
// the next scripted reply. With no scripted reply left it passes the request on to the server at
// `relayPort` and returns that server's answer (so a test reads the exact bytes a client sent and
// still gets the real answer), or answers 404 when there is none. Set as a client's HTTP proxy it
// is a recording proxy: a request naming a whole URL reaches the server with its path alone.
//
//   TestKit::LoopbackHttpServer stub;            // a scripted stub
//   TestKit::LoopbackHttpServer relay(server.Port());  // a recording relay in front of a server
class LoopbackHttpServer {
public:
    struct Reply {
        std::string head;  // status line and headers, without Content-Length
        std::string body;
        // Keep the connection open without answering until the server stops: how a hanging
        // server looks to the client.
        bool silent = false;
    };

    // `port` is the port to listen on, 0 for a free one.
    explicit LoopbackHttpServer(int relayPort = 0, int port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT/"

    // The next request without a reply gets this one.
    void Push(Reply reply);
    // The next request that contains `needle` (head or body) gets this one, before any reply of
    // Push; other requests go on as before. Replies for the same needle are taken in push order.
    void PushFor(std::string needle, Reply reply);

    // The next request that contains `needle` is recorded and then held, unanswered, until Release;
    // it then goes on as any other (a scripted reply or the relayed answer). A held request whose
    // client gave up is dropped. How a test stops a client inside a call, deterministically.
    void HoldFor(std::string needle);
    // Waits until a request is held (since the last Release); false when none came within `timeoutMs`.
    bool WaitHeld(int timeoutMs = 10000);
    // The requests held now whose clients still wait for their answers (looked at as it is called).
    int HeldCount();
    // Lets every request held now go on.
    void Release();

    // Relayed requests wait this long each before they are passed on: a slow link, so that a test
    // can stop a client half-way through a long transfer.
    void SetPace(int msPerRequest);

    // A header line ("Name: value", no line end) added to every relayed answer, as a load
    // balancer in front of the server adds its own.
    void AddRelayHeader(std::string line);

    // The connections being served now, held ones among them. Once a client is gone (killed), 0 tells
    // that everything it sent has been answered by the server behind, or dropped where it was held.
    int OpenConnections();

    // Requests received so far, each with its head and body.
    std::vector<std::string> Requests();
    std::string LastRequest();
    std::size_t RequestCount();

    // The body of an HTTP message, and its head up to and including the last header's line end.
    static std::string BodyOf(const std::string& message);
    static std::string HeadOf(const std::string& message);

private:
    void Serve();
    void Handle(int fd);

    int m_relayPort;
    int m_listen = -1;
    int m_port = 0;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::condition_variable m_holdChanged;  // a request held, released or given up
    std::deque<std::string> m_holds;
    std::vector<int> m_heldFds;  // the connections held since the last Release
    unsigned m_releases = 0;
    int m_open = 0;
    int m_paceMs = 0;
    std::deque<Reply> m_replies;
    std::deque<std::pair<std::string, Reply>> m_keyedReplies;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_relayHeaders;
    std::vector<std::thread> m_workers;
    std::thread m_thread;
};

// A loopback port that nothing listens on (one that was free a moment ago), for "server down" tests.
int ClosedLoopbackPort();

}  // namespace TestKit
