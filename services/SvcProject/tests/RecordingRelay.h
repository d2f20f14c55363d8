#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback relay in front of a server: it keeps every request it passes on (head and body), so
// tests can read the exact bytes a client sent and still get the real server's answer. One request
// per connection, as the SOAP clients send them.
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

private:
    void Serve();
    void Handle(int fd);

    int m_serverPort;
    int m_listen = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_workers;
    std::thread m_thread;
};
