/*
 * Runs the scheduler's network input on its own threads: two UDP receive loops, a TCP accept loop
 * and a pool for the accepted sockets. Start binds each socket before it launches that socket's
 * thread; a listener that cannot bind logs this and ends while the others go on. Datagrams go to
 * their handler on the listener's thread, accepted sockets to the session manager. Stop only asks
 * the threads to end and Join waits for them, so Stop has to come first.
 */
#include "cluster/RemoteListeners.h"

#include <boost/asio/post.hpp>

#include "cluster/ResourceNodeMng.h"
#include "cluster/TcpSessionMng.h"
#include "config/SchedulerCfg.h"
#include "log/SchedulerLog.h"

namespace conductor {

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

namespace {

void Log(const wchar_t* text) { GetSchedulerLog().WriteSrv(text); }

// Set by the stop item on the pool thread that takes it.
thread_local bool t_poolStop = false;

}  // namespace

// `sessions` and `exitFlag` are kept as references and must outlive this object.
CRemoteListeners::CRemoteListeners(CTCPSessionMng& sessions, DatagramHandler onFind, DatagramHandler onAckFind,
                                   const std::atomic<bool>& exitFlag)
    : m_sessions(sessions), m_onFind(std::move(onFind)), m_onAckFind(std::move(onAckFind)), m_exit(exitFlag)
{}

CRemoteListeners::~CRemoteListeners()
{
    // The threads use the members, so they must be gone before those are destroyed. After an
    // earlier Stop and Join both calls do nothing more that matters, since m_threads is empty.
    Stop();
    Join();
}

void CRemoteListeners::Start(const CString& iniPath, unsigned poolThreads)
{
    boost::system::error_code error;
    // Schedulers on one machine share the broadcast port, so its socket allows a shared bind.
    m_broadcast.buffer.assign(kBroadcastDatagram + 1, 0);
    m_broadcast.socket.open(udp::v4(), error);
    if (!error) m_broadcast.socket.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) m_broadcast.socket.set_option(asio::socket_base::broadcast(true), error);
    if (!error)
        m_broadcast.socket.bind(udp::endpoint(udp::v4(), static_cast<unsigned short>(ReadBroadcastPort(iniPath))),
                                error);
    m_broadcast.bound = !error;
    if (!error) m_broadcastPort = m_broadcast.socket.local_endpoint(error).port();
    m_threads.emplace_back([this] { RunUdp(m_broadcast, m_onFind, L"监听广播线程"); });

    error.clear();
    m_acceptor.open(tcp::v4(), error);
    if (!error) m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) m_acceptor.bind(tcp::endpoint(tcp::v4(), static_cast<unsigned short>(ReadTcpPort(iniPath))), error);
    if (!error) m_acceptor.listen(ReadAskMaxNum(iniPath), error);
    m_listening = !error;
    if (!error) m_tcpPort = m_acceptor.local_endpoint(error).port();
    m_threads.emplace_back([this] { RunTcp(); });

    error.clear();
    m_answer.buffer.assign(kAnswerDatagram + 1, 0);
    m_answer.socket.open(udp::v4(), error);
    if (!error)
        m_answer.socket.bind(udp::endpoint(udp::v4(), static_cast<unsigned short>(ReadUdpPort(iniPath))), error);
    m_answer.bound = !error;
    if (!error) m_udpPort = m_answer.socket.local_endpoint(error).port();
    // The two ports are handed over as a pair: if either listener failed to bind, the node table
    // is given neither.
    if (m_listening && m_answer.bound) m_sessions.Nodes().SetListenPorts(m_tcpPort, m_udpPort);
    m_threads.emplace_back([this] { RunUdp(m_answer, m_onAckFind, L"监听返回结果线程"); });

    // Made before the pool threads start: with no work in the context run_one would return 0 and
    // they would leave at once.
    m_poolWork = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(m_poolIo.get_executor());
    m_poolThreads = poolThreads;
    for (unsigned i = 0; i < poolThreads; ++i) m_threads.emplace_back([this] { RunPool(); });
}

void CRemoteListeners::RunUdp(UdpListener& listener, DatagramHandler& handler, const wchar_t* name)
{
    CString line;
    if (!listener.bound) {
        line.Format(L"[线程启动]--%s--启动失败", name);
        Log(line);
        return;
    }
    line.Format(L"[线程启动]--%s--启动成功", name);
    Log(line);
    // Queued before run, which returns at once when nothing is pending. Once the socket is closed
    // no new receive is queued, and run ends.
    ReceiveUdp(listener, handler);
    listener.io.run();
    line.Format(L"[线程退出]--%s--成功退出", name);
    Log(line);
}

void CRemoteListeners::ReceiveUdp(UdpListener& listener, DatagramHandler& handler)
{
    listener.socket.async_receive_from(
        asio::buffer(listener.buffer), listener.from,
        [this, &listener, &handler](const boost::system::error_code& error, std::size_t count) {
            // Some platforms report a datagram too long for the buffer as message_size, others cut
            // it to fit; both cases are dropped below. For broadcasts the buffer is 1025 bytes, so
            // 1024 are taken and 1025 are not. The abort caused by closing the socket ends the
            // loop here.
            if (error && error != asio::error::message_size) return;
            // The buffer holds one byte more than the listener takes: a datagram that fills it is
            // too long and is dropped, and the listener goes on.
            if (!error && count < listener.buffer.size() && handler)
                handler(std::string(listener.buffer.data(), count), listener.from.address().to_string());
            std::fill(listener.buffer.begin(), listener.buffer.end(), 0);
            // Queued only after the handler has returned, so the buffer and the sender's address
            // serve one datagram at a time.
            ReceiveUdp(listener, handler);
        });
}

void CRemoteListeners::RunTcp()
{
    try {
        if (!m_listening) {
            Log(L"[线程退出]--监听线程主线程--启动失败");
            return;
        }
        Log(L"[线程启动]--监听线程主线程--启动成功");
        Accept();
        m_tcpIo.run();
        Log(L"[线程退出]--监听线程主线程--成功退出");
    } catch (...) {
        Log(L"[Exception]--Listen");
    }
}

void CRemoteListeners::Accept()
{
    // The new socket is tied to m_poolIo, so its receives run on the pool threads, while this
    // handler runs on the TCP listener's thread.
    m_acceptor.async_accept(m_poolIo, [this](const boost::system::error_code& error, tcp::socket socket) {
        // With no further accept queued, m_tcpIo runs out of work and RunTcp ends.
        if (error == asio::error::operation_aborted || m_exit) return;
        if (!error) {
            boost::system::error_code ignored;
            const std::string peer = socket.remote_endpoint(ignored).address().to_string(ignored);
            m_sessions.AddSocket(std::make_unique<tcp::socket>(std::move(socket)), peer);
        }
        Accept();
    });
}

void CRemoteListeners::RunPool()
{
    Log(L"[线程启动]--线程池工作线程--正常启动");
    try {
        t_poolStop = false;
        // One handler at a time, so the flag is looked at after each. The thread that ran a stop
        // item leaves before it can take another thread's.
        while (!t_poolStop)
            if (m_poolIo.run_one() == 0) break;
    } catch (...) {
        Log(L"[Exception]--WorkerProc");
        return;
    }
    Log(L"[线程退出]--线程池中工程线程--正常退出");
}

void CRemoteListeners::Stop()
{
    // Nothing was started, or Join has already cleared the threads.
    if (m_threads.empty()) return;
    // Each socket is closed on the thread that runs its context, as an asio socket must not be
    // used by two threads at once.
    asio::post(m_broadcast.io, [this] {
        boost::system::error_code ignored;
        m_broadcast.socket.close(ignored);
    });
    asio::post(m_tcpIo, [this] {
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
    });
    asio::post(m_answer.io, [this] {
        boost::system::error_code ignored;
        m_answer.socket.close(ignored);
    });
    m_sessions.CloseAllSessions();
    for (unsigned i = 0; i < m_poolThreads; ++i) asio::post(m_poolIo, [] { t_poolStop = true; });
    // A second Stop before Join then posts no further stop items.
    m_poolThreads = 0;
}

void CRemoteListeners::Join()
{
    for (auto& thread : m_threads)
        if (thread.joinable()) thread.join();
    m_threads.clear();
    // Dropped only after the joins: the pool threads are meant to end by their stop items, not by
    // the context running dry.
    m_poolWork.reset();
}

}  // namespace conductor
