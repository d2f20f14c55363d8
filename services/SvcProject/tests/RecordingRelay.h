#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback relay in front of a server: it keeps every request it passes on (head and body), so
// tests can read the exact bytes a client sent and still get the real server's answer. One request
// per connection, as the SOAP clients send them. Scripted replies, while there are any, answer in
// the server's place (to show the client answers a server of ours never gives).
class RecordingRelay {
public:
    explicit RecordingRelay(int serverPort);
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string BaseUrl() const;
    std::string LastRequest();
    std::size_t RequestCount();
    // The next request gets this reply: status line and headers (without Content-Length), then the body.
    void Script(std::string head, std::string body);

private:
    void Serve();
    void Handle(int fd);

    int m_serverPort;
    int m_listen = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::deque<std::string> m_scripted;
    std::vector<std::thread> m_workers;
    std::thread m_thread;
};
