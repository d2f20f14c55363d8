// The calls of a process's service objects on kept-alive connections, against a loopback server that
// keeps its connections open as the platform's servers do: how many connections the server sees, and
// what a call does when the server has closed the connection it was kept on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "KitService.h"
#include "SoapEnv/KeptConnections.h"

namespace {

using namespace kit_test;

// What the server does with the next request that comes on a connection that has answered before.
enum class NextOnKept { Answer, CloseUnanswered, CloseAfterAByte };

// A loopback HTTP/1.1 server that answers every request on a connection, one after the other, with the
// filter the request carried as the list's one name, and keeps the connection open for the next (no
// "Connection" field, as PlatformServer answers). It counts the connections it accepted and the
// requests it read; CloseIdle closes the connections that wait for a request, as an idle time-out does.
class KeepAliveServer {
public:
    KeepAliveServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listen, 64) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_accepting = std::thread([this] { Accept(); });
    }
    ~KeepAliveServer()
    {
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_accepting.joinable()) m_accepting.join();
        for (std::thread& t : m_serving) t.join();
        ::close(m_listen);
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    int Connections() const { return m_connections; }
    int Requests() const { return m_requests; }
    void Next(NextOnKept next) { m_next = next; }
    // Closes every connection that waits for its next request, and waits until each is closed.
    void CloseIdle()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closeIdle = true;
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_idle.empty(); });
        m_closeIdle = false;
    }

private:
    void Accept()
    {
        while (!m_stopping) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            ++m_connections;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_serving.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Waits (in slices, so CloseIdle and the end reach it) until the connection has bytes or its end.
    bool WaitForBytes(int fd, bool idle)
    {
        for (int slice = 0; slice < 1000 && !m_stopping; ++slice) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (idle && m_closeIdle) return false;
            }
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, 10) != 0) return true;
        }
        return false;
    }

    // One request (head and body by its Content-Length) from `pending` and the socket; false at the end.
    bool ReadRequest(int fd, std::string& pending, std::string& request, bool idle)
    {
        std::size_t need = std::string::npos;
        for (;;) {
            const std::size_t headEnd = pending.find("\r\n\r\n");
            if (need == std::string::npos && headEnd != std::string::npos) {
                const std::size_t at = pending.find("Content-Length: ");
                const std::size_t length = at < headEnd ? std::stoul(pending.substr(at + 16)) : 0;
                need = headEnd + 4 + length;
            }
            if (need != std::string::npos && pending.size() >= need) {
                request = pending.substr(0, need);
                pending.erase(0, need);
                return true;
            }
            if (!WaitForBytes(fd, idle && pending.empty())) return false;
            char bytes[16384];
            const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
            if (got <= 0) return false;
            pending.append(bytes, static_cast<std::size_t>(got));
        }
    }

    void Serve(int fd)
    {
        std::string pending, request;
        for (int answered = 0;; ++answered) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_idle.insert(fd);
            }
            const bool read = ReadRequest(fd, pending, request, true);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_idle.erase(fd);
                m_changed.notify_all();
            }
            if (!read) break;
            ++m_requests;
            const NextOnKept next = answered > 0 ? m_next.exchange(NextOnKept::Answer) : NextOnKept::Answer;
            if (next == NextOnKept::CloseUnanswered) break;
            const std::size_t from = request.find("<filter>"), to = request.find("</filter>");
            const std::string name = from < to ? request.substr(from + 8, to - from - 8) : "";
            const std::string body = Reply("<ns1:listItemsResponse><return><item><name>" + name +
                                           "</name></item></return>"
                                           "</ns1:listItemsResponse>");
            const std::string answer =
                std::string(kOk) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            if (next == NextOnKept::CloseAfterAByte) {
                ::send(fd, answer.data(), 1, MSG_NOSIGNAL);
                break;
            }
            {
                // Idle from before its answer goes: a caller that has the answer may close it at once.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_idle.insert(fd);
            }
            if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size())) break;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_idle.erase(fd);
            m_changed.notify_all();
        }
        ::close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_requests{0};
    std::atomic<NextOnKept> m_next{NextOnKept::Answer};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closeIdle = false;
    std::set<int> m_idle;  // connections waiting for their next request
    std::thread m_accepting;
    std::vector<std::thread> m_serving;
};

class KeptConnectionsTest : public AddinTestKit::AddinFixture {
protected:
    KeptConnectionsTest() : AddinFixture(L"kept-connections") {}

    void SetUp() override
    {
        AddinFixture::SetUp();
        m_fresh.SetURLSuffix(L"qx/webservice/sys/kitService");
        PointAt(m_server.BaseUrl());
    }

    // One call of `serv` with `filter`: true when it passed and the answer was its own.
    static bool Call(FreshServ& serv, const std::wstring& filter)
    {
        serv.In().SetFilter(filter);
        return serv.Run() == 1 && serv.Out().Names() == std::vector<CString>{CString(filter.c_str())};
    }

    CFreshMng m_fresh;
    KeepAliveServer m_server;
};

// Three service objects, each with a context of its own, four calls each one after the other: the
// server sees twelve calls on one connection (each call was a connection of its own).
TEST_F(KeptConnectionsTest, AProcessCallsGoOnOneConnectionWhateverServiceObjectMakesThem)
{
    FreshServ services[3];
    for (int round = 0; round < 4; ++round)
        for (FreshServ& serv : services) ASSERT_TRUE(Call(serv, L"第" + std::to_wstring(round)));
    EXPECT_EQ(m_server.Requests(), 12);
    EXPECT_EQ(m_server.Connections(), 1);
    EXPECT_TRUE(m_boxes.empty());
}

// The server closes the connections that wait (an idle time-out, a restart) or the one a call came on
// before it answers: the call passes on a new connection, sent again only while no byte of the answer
// came. One cut off after the first byte of its answer fails as on a new connection, sent once.
TEST_F(KeptConnectionsTest, AConnectionTheServerClosedNeverFailsACallThatANewOneWouldPass)
{
    struct Case {
        const char* what;
        bool closeIdle;
        NextOnKept next;
        bool passes;
        int requests, connections;  // the server's counts for the case's second call
    };
    const Case cases[] = {
        {"closed while idle", true, NextOnKept::Answer, true, 1, 1},
        {"closed when the request came", false, NextOnKept::CloseUnanswered, true, 2, 1},
        {"closed after the answer's first byte", false, NextOnKept::CloseAfterAByte, false, 1, 0},
    };
    FreshServ serv;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Call(serv, L"before"));
        if (c.closeIdle) m_server.CloseIdle();
        m_server.Next(c.next);
        const int requests = m_server.Requests(), connections = m_server.Connections();
        EXPECT_EQ(Call(serv, L"after"), c.passes);
        EXPECT_EQ(m_server.Requests() - requests, c.requests);
        EXPECT_EQ(m_server.Connections() - connections, c.connections);
        m_boxes.clear();
    }
}

// A context whose caller sends its requests again itself keeps no copy of them: a call whose kept
// connection the server closed when the request came fails, its request sent once, and says it went on
// a kept connection, which tells its caller to send it again, on a new connection when it asks for one.
TEST_F(KeptConnectionsTest, ACallerThatSendsAgainItselfIsLeftTheSendingAgain)
{
    FreshServ serv;
    ASSERT_TRUE(Call(serv, L"before"));
    soap_env::CallerSendsAgain(serv.Proxy().soap);
    m_server.Next(NextOnKept::CloseUnanswered);
    const int requests = m_server.Requests(), connections = m_server.Connections();
    EXPECT_FALSE(Call(serv, L"after"));
    EXPECT_TRUE(soap_env::CallWentOnKeptConnection(serv.Proxy().soap));
    EXPECT_EQ(m_server.Requests() - requests, 1);
    m_boxes.clear();
    EXPECT_TRUE(Call(serv, L"again"));
    EXPECT_EQ(m_server.Connections() - connections, 1);
    // Told so, the next call opens a new connection though an idle one is there; the one after takes it.
    soap_env::NextCallOnNewConnection(serv.Proxy().soap);
    EXPECT_TRUE(Call(serv, L"fresh"));
    EXPECT_EQ(m_server.Connections() - connections, 2);
    EXPECT_TRUE(Call(serv, L"kept"));
    EXPECT_EQ(m_server.Connections() - connections, 2);
}

// Two threads calling at once, each through service objects of its own: every answer is the thread's own
// and the server sees no more connections than calls at once.
TEST_F(KeptConnectionsTest, TwoThreadsNeverShareAConnection)
{
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([t, &failed] {
            FreshServ serv[2];
            for (int i = 0; i < 50; ++i)
                if (!Call(serv[i % 2], L"线程" + std::to_wstring(t) + L"-" + std::to_wstring(i))) ++failed;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(m_server.Requests(), 100);
    EXPECT_LE(m_server.Connections(), 2);
}

}  // namespace
