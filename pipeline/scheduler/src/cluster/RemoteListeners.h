#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>

#include "os/CString.h"

// The remote listeners: the broadcast listener (FIND), the answer listener (ACK_FIND), the TCP
// listener and the pool threads that serve the sessions' receives. Each listener runs its own
// context so that closing its socket ends it; the pool threads share one context, and each leaves
// after taking one stop item.
namespace conductor {

class CTCPSessionMng;

class CRemoteListeners {
public:
    // A datagram and the address it came from, dotted.
    using DatagramHandler = std::function<void(const std::string& datagram, const std::string& sender)>;

    CRemoteListeners(CTCPSessionMng& sessions, DatagramHandler onFind, DatagramHandler onAckFind,
                     const std::atomic<bool>& exitFlag);
    ~CRemoteListeners();

    // Binds and starts the three listeners and `poolThreads` pool threads.
    void Start(const CString& iniPath, unsigned poolThreads);
    // Closes the three sockets and every session, and hands each pool thread one stop item.
    void Stop();
    // Joins every thread started.
    void Join();

    // The ports bound by Start (0 for a listener that could not bind). A setting of 0 binds a free
    // port; the node table announces the bound TCP and answer ports.
    unsigned short BroadcastPort() const { return m_broadcastPort; }
    unsigned short TcpPort() const { return m_tcpPort; }
    unsigned short UdpPort() const { return m_udpPort; }

    // The largest datagram each listener takes; a longer one is dropped.
    static constexpr std::size_t kBroadcastDatagram = 1024;
    static constexpr std::size_t kAnswerDatagram = 256;

private:
    struct UdpListener {
        boost::asio::io_context io;
        boost::asio::ip::udp::socket socket{io};
        std::vector<char> buffer;
        boost::asio::ip::udp::endpoint from;
        bool bound = false;
    };
    void RunUdp(UdpListener& listener, DatagramHandler& handler, const wchar_t* name);
    void ReceiveUdp(UdpListener& listener, DatagramHandler& handler);
    void RunTcp();
    void Accept();
    void RunPool();

    CTCPSessionMng& m_sessions;
    DatagramHandler m_onFind;
    DatagramHandler m_onAckFind;
    const std::atomic<bool>& m_exit;

    UdpListener m_broadcast;
    UdpListener m_answer;
    boost::asio::io_context m_tcpIo;
    boost::asio::ip::tcp::acceptor m_acceptor{m_tcpIo};
    bool m_listening = false;
    boost::asio::io_context m_poolIo;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_poolWork;
    unsigned m_poolThreads = 0;
    unsigned short m_broadcastPort = 0;
    unsigned short m_tcpPort = 0;
    unsigned short m_udpPort = 0;
    std::vector<std::thread> m_threads;
};

}  // namespace conductor
