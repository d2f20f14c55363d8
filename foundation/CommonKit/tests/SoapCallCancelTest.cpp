#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdsoap2.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CommonKit/SoapCall.h"
#include "TestKit/LoopbackHttp.h"
#include "os/ThreadCancel.h"

using namespace TKVX_TOOLBOX;

namespace {

// A listening socket on a loopback port chosen by the system, with room for `backlog` waiting
// connections; false where it could not be made.
bool ListenOnLoopback(int& fd, sockaddr_in& address, int backlog)
{
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd, backlog) == 0 &&
           ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
}

// A loopback listener that takes connections and never reads what they send.
class DeafListener {
public:
    DeafListener()
    {
        sockaddr_in address{};
        if (ListenOnLoopback(m_fd, address, 4)) m_port = ntohs(address.sin_port);
    }
    ~DeafListener()
    {
        if (m_peer >= 0) ::close(m_peer);
        ::close(m_fd);
    }
    int Port() const { return m_port; }
    // Takes the connection, then waits (bounded) until `bytes` of the request lie unread on it.
    bool TakeUnread(int bytes)
    {
        m_peer = ::accept(m_fd, nullptr, nullptr);
        for (int i = 0; i < 2000 && m_peer >= 0; ++i) {
            int unread = 0;
            if (::ioctl(m_peer, FIONREAD, &unread) == 0 && unread >= bytes) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    int m_fd = -1;
    int m_peer = -1;
    int m_port = 0;
};

// A loopback listener whose queue of connections is full and never taken from: the host's answer to a
// further connection attempt never comes, as from a host that drops what reaches it.
class FullListener {
public:
    FullListener()
    {
        sockaddr_in address{};
        if (!ListenOnLoopback(m_fd, address, 0)) return;
        const socklen_t size = sizeof(address);
        // Connections until one is not answered: the queue is full from then on.
        for (int i = 0; i < 16; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_fillers.push_back(filler);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), size);
            pollfd watched{filler, POLLOUT, 0};
            if (::poll(&watched, 1, 300) == 0) {
                m_port = ntohs(address.sin_port);
                return;
            }
        }
    }
    ~FullListener()
    {
        for (const int filler : m_fillers) ::close(filler);
        ::close(m_fd);
    }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

// One call as a service object makes it (PrepareSoapCall with its 10 s connect, 30 s send and 60 s
// receive time-outs) on a thread of its own with `stop` bound, if given: the error it ended with and its
// fault.
struct Outcome {
    int error = SOAP_OK;
    CString code, text;
};
std::future<Outcome> CallOnThread(const std::string& endpoint, const std::string& request,
                                  const std::atomic<bool>* stop)
{
    return std::async(std::launch::async, [endpoint, request, stop] {
        std::optional<os::ThreadCancelScope> scope;
        if (stop) scope.emplace(*stop);
        struct soap* ctx = soap_new();
        InitSoapContext(ctx);
        PrepareSoapCall(ctx, false);
        if (soap_connect(ctx, endpoint.c_str(), "") == SOAP_OK && soap_send(ctx, request.c_str()) == SOAP_OK &&
            soap_end_send(ctx) == SOAP_OK)
            soap_begin_recv(ctx);
        Outcome outcome;
        outcome.error = ctx->error;
        ReadSoapFault(ctx, outcome.code, outcome.text);
        soap_destroy(ctx);
        soap_end(ctx);
        soap_free(ctx);
        return outcome;
    });
}

// A stop request set while the call waits for a host that never takes the connection, for a server that
// accepts and never answers, or for room to send to one that never reads, ends the call within a
// moment as the client fault of a cancelled call; one set before the call fails it before it connects.
TEST(SoapCallCancel, AStopRequestEndsTheCallUnderWayWithoutWaitingOutItsTimeOut)
{
    enum class Peer { NeverTakes, NeverAnswers, NeverReads, StoppedBefore };
    const struct {
        const char* name;
        Peer peer;
    } cases[] = {{"never takes the connection", Peer::NeverTakes},
                 {"never answers", Peer::NeverAnswers},
                 {"never reads", Peer::NeverReads},
                 {"stopped before", Peer::StoppedBefore}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestKit::LoopbackHttpServer silent;
        silent.Push({"", "", true});
        DeafListener deaf;
        ASSERT_NE(deaf.Port(), 0);
        std::optional<FullListener> full;
        if (c.peer == Peer::NeverTakes) {
            full.emplace();
            ASSERT_NE(full->Port(), 0);
        }
        const bool toDeaf = c.peer == Peer::NeverReads;
        const int port = full ? full->Port() : toDeaf ? deaf.Port() : silent.Port();
        const std::string endpoint = "http://127.0.0.1:" + std::to_string(port) + "/svc";
        // More than the loopback buffers hold, so the sender waits for room.
        const std::string request = toDeaf ? std::string(64u << 20, 'x') : std::string("<ping/>");
        std::atomic<bool> stop{c.peer == Peer::StoppedBefore};
        auto call = CallOnThread(endpoint, request, &stop);
        if (c.peer == Peer::NeverAnswers) {
            for (int i = 0; i < 2000 && silent.RequestCount() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_EQ(silent.RequestCount(), 1u) << "the request reached the server";
        }
        if (toDeaf) {
            // The receive room of a socket that is never read stays small (tens of KiB).
            ASSERT_TRUE(deaf.TakeUnread(16 << 10)) << "the request is on its way";
        }
        if (c.peer == Peer::NeverTakes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the connection attempt
        }
        EXPECT_NE(call.wait_for(std::chrono::milliseconds(0)), std::future_status::ready) << "the call waits";
        stop = true;
        const auto stopped = std::chrono::steady_clock::now();
        // Far below the call's own time-outs (10 s to connect, 30 s to send, 60 s to receive).
        ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
        const Outcome outcome = call.get();
        EXPECT_NE(outcome.error, SOAP_OK);
        EXPECT_EQ(outcome.code, L"soap-env:client");
        EXPECT_EQ(outcome.text, CString(kCallCancelled));
        if (c.peer == Peer::StoppedBefore) {
            EXPECT_EQ(silent.RequestCount(), 0u) << "nothing connected";
        }
    }
}

// With a stop request bound but not set, a call goes as the engine makes it: its answer is read, and a
// host that refuses the connection gives the engine's own fault.
TEST(SoapCallCancel, ABoundStopRequestNotSetLeavesTheCallAlone)
{
    TestKit::LoopbackHttpServer server;
    server.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n", "<answer/>"});
    const std::atomic<bool> stop{false};
    auto call = CallOnThread("http://127.0.0.1:" + std::to_string(server.Port()) + "/svc", "<ping/>", &stop);
    ASSERT_EQ(call.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(call.get().error, SOAP_OK);

    int closedPort = 0;
    {
        const DeafListener gone;
        closedPort = gone.Port();
    }
    ASSERT_NE(closedPort, 0);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/svc";
    auto bound = CallOnThread(refused, "<ping/>", &stop);
    auto unbound = CallOnThread(refused, "<ping/>", nullptr);
    ASSERT_EQ(bound.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(unbound.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const Outcome ours = bound.get(), engines = unbound.get();
    EXPECT_EQ(ours.error, SOAP_TCP_ERROR);
    EXPECT_EQ(ours.error, engines.error);
    EXPECT_EQ(ours.code, engines.code);
    EXPECT_EQ(ours.text, engines.text);
}

}  // namespace
