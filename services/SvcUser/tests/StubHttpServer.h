#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP server for the add-in's tests: it records every request and answers each with
// the next scripted reply. A "silent" reply keeps the connection open without answering until
// the server stops, which is how a hanging server looks to the client.
class StubHttpServer {
public:
    struct Reply {
        std::string head;  // status line and headers, without Content-Length
        std::string body;
        bool silent = false;
    };

    StubHttpServer();
    ~StubHttpServer();

    int Port() const { return m_port; }
    std::string BaseUrl() const;

    void Push(Reply reply);
    // A 200 reply carrying a SOAP body (the envelope is added).
    void PushSoap(const std::string& bodyXml, const std::string& extraHeaders = "");
    // A 500 reply with a SOAP 1.1 fault.
    void PushFault(const std::string& code, const std::string& text);

    // Requests received so far, each with its head and body.
    std::vector<std::string> Requests();
    std::string LastRequest();

    static std::string Envelope(const std::string& bodyXml);
    static std::string Gzip(const std::string& bytes);

private:
    void Serve();
    void Handle(int fd);

    int m_listen = -1;
    int m_port = 0;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::deque<Reply> m_replies;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_workers;
    std::thread m_thread;
};
