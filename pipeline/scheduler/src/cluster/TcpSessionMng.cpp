#include "cluster/TcpSessionMng.h"

#include <algorithm>
#include <atomic>

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>

#include "cluster/ResourceNodeMng.h"
#include "cluster/TcpPacket.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "manager/SchedulerInterface.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "worker/CrunchMng.h"

namespace conductor {

namespace asio = boost::asio;

namespace {

std::atomic<std::size_t> g_receiveCap{std::size_t(1) << 30};
std::atomic<long long> g_idleMs{kSessionIdleMs};
std::atomic<long long> g_headMs{kSessionHeadMs};

}  // namespace

void CTCPSessionMng::SetHeadTimeout(std::chrono::milliseconds timeout) { g_headMs = timeout.count(); }
std::chrono::milliseconds CTCPSessionMng::HeadTimeout() { return std::chrono::milliseconds(g_headMs.load()); }

void CTCPSessionMng::SetReceiveCap(std::size_t bytes) { g_receiveCap = bytes; }
std::size_t CTCPSessionMng::ReceiveCap() { return g_receiveCap; }
void CTCPSessionMng::SetIdleTimeout(std::chrono::milliseconds timeout) { g_idleMs = timeout.count(); }
std::chrono::milliseconds CTCPSessionMng::IdleTimeout() { return std::chrono::milliseconds(g_idleMs.load()); }

CTCPSessionMng::CTCPSessionMng(const CString& iniPath, CResourceNodeMng& nodes)
    : m_bindAddress(ReadLocalAddr(iniPath)), m_nodes(nodes)
{
    // Without the cluster key remote scheduling stays off: nothing is sent and nothing taken.
    m_remoteMode = IsRemoteOpen(iniPath) && m_seal.Load(iniPath, m_keyProblem);
}

CTCPSessionMng::~CTCPSessionMng() { CloseAllSessions(); }

CTCPSessionMng::KeylessPlace CTCPSessionMng::PlaceKeylessLocked(const std::string& peer, bool known)
{
    std::size_t ofPeer = 0, ofStrangers = 0;
    std::map<std::string, std::size_t> byStranger;
    for (const auto& session : m_sessions) {
        if (session->free || session->keyed) continue;
        if (session->peer == peer) ++ofPeer;
        if (!session->known) {
            ++ofStrangers;
            ++byStranger[session->peer];
        }
    }
    KeylessPlace place;
    if (ofPeer >= kKeylessPerPeer) return place;
    place.admit = known || ofStrangers < kKeylessInAll;
    if (place.admit) return place;
    const auto most = std::max_element(byStranger.begin(), byStranger.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == byStranger.end() || most->second < ofPeer + 2) return place;
    for (std::size_t i = 0; i < m_sessions.size(); ++i) {
        const tagTCPSession& session = *m_sessions[i];
        if (session.free || session.keyed || session.known || session.peer != most->first) continue;
        if (place.evict < 0 || session.seq < place.evictSeq) {
            place.evict = static_cast<int>(i);
            place.evictSeq = session.seq;
        }
    }
    place.admit = place.evict >= 0;
    place.evictPeer = most->first;
    return place;
}

int CTCPSessionMng::AddSocket(std::unique_ptr<asio::ip::tcp::socket> socket, const std::string& peer)
{
    // The owner and the listed nodes proved the key by their sealed datagrams.
    const bool known = m_nodes.IsOwner(peer) || m_nodes.HasNode(peer);
    int index = -1;
    unsigned long long seq = 0;
    KeylessPlace place;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        place = PlaceKeylessLocked(peer, known);
        if (!place.admit) {
            boost::system::error_code ignored;
            socket->close(ignored);
            if (m_dropLines.Allow())
                WriteSrvF(L"[远程数据]--%s--未认证的连接过多,已关闭", cluster::FromLocalText(peer));
            ++m_ended;
            return -1;
        }
        for (std::size_t i = 0; i < m_sessions.size(); ++i)
            if (m_sessions[i]->free) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) {
            m_sessions.push_back(std::make_unique<tagTCPSession>());
            index = static_cast<int>(m_sessions.size() - 1);
        }
        tagTCPSession& session = *m_sessions[index];
        session.idle = std::make_unique<asio::steady_timer>(socket->get_executor());
        session.socket = std::move(socket);
        session.peer = peer;
        session.received.clear();
        session.free = false;
        session.timedOut = false;
        session.keyed = false;
        session.known = known;
        session.expected = 0;
        session.lastReceive = session.accepted = std::chrono::steady_clock::now();
        session.seq = seq = ++m_nextSeq;
        m_peerOrder[peer].open.insert(seq);
    }
    if (place.evict >= 0) {
        // A stranger's connection that has shown no head gives way; it delivers nothing.
        if (m_dropLines.Allow())
            WriteSrvF(L"[远程数据]--%s--未认证的连接过多,已关闭", cluster::FromLocalText(place.evictPeer));
        EndConnection(place.evict, place.evictSeq, false);
    }
    WatchIdle(index, seq);
    PostReceive(index, seq);
    return index;
}

tagTCPSession* CTCPSessionMng::SessionLocked(int index, unsigned long long seq)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_sessions.size()) return nullptr;
    tagTCPSession& session = *m_sessions[index];
    if (session.free || session.seq != seq || !session.socket) return nullptr;
    return &session;
}

void CTCPSessionMng::PostReceive(int index, unsigned long long seq)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagTCPSession* session = SessionLocked(index, seq);
    if (!session) return;
    session->socket->async_read_some(asio::buffer(session->buffer),
                                     [this, index, seq](const boost::system::error_code& error, std::size_t count) {
                                         OnReceived(index, seq, error, count);
                                     });
}

void CTCPSessionMng::WatchIdle(int index, unsigned long long seq)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagTCPSession* session = SessionLocked(index, seq);
    if (!session) return;
    auto deadline = session->lastReceive + IdleTimeout();
    if (!session->keyed) deadline = std::min(deadline, session->accepted + HeadTimeout());
    session->idle->expires_at(deadline);
    session->idle->async_wait([this, index, seq](const boost::system::error_code& error) {
        if (!error) OnIdleTimer(index, seq);
    });
}

void CTCPSessionMng::OnIdleTimer(int index, unsigned long long seq)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        tagTCPSession* session = SessionLocked(index, seq);
        if (!session) return;
        boost::system::error_code ignored;
        const auto now = std::chrono::steady_clock::now();
        const bool idle = now - session->lastReceive >= IdleTimeout();
        const bool headLate = !session->keyed && now - session->accepted >= HeadTimeout();
        if (headLate || (idle && session->socket->available(ignored) == 0)) {
            // The receive ends as cancelled (or with what it had already taken) and decides there.
            session->timedOut = true;
            session->socket->cancel(ignored);
            return;
        }
        // Bytes wait in the socket for a pool thread: the sender is alive.
        if (idle) session->lastReceive = std::chrono::steady_clock::now();
    }
    WatchIdle(index, seq);
}

void CTCPSessionMng::OnReceived(int index, unsigned long long seq, const boost::system::error_code& error,
                                std::size_t count)
{
    if (error == asio::error::operation_aborted) {
        // Cancelled by the idle time-out, or by the closing of every session (nothing left to hand on).
        std::string peer;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            tagTCPSession* session = SessionLocked(index, seq);
            if (!session || !session->timedOut) return;
            peer = session->peer;
        }
        WriteSrvF(L"[Error]--接收超时--%s", cluster::FromLocalText(peer));
        EndConnection(index, seq, false);
        return;
    }
    if (!error && count > 0) {
        bool appended = false, rewatch = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            tagTCPSession* session = SessionLocked(index, seq);
            if (!session) return;
            if (TakeReceived(*session, count)) {
                session->lastReceive = std::chrono::steady_clock::now();
                // A time-out that came while these bytes were on their way is void.
                rewatch = session->timedOut;
                session->timedOut = false;
                appended = true;
            }
        }
        if (!appended) {
            EndConnection(index, seq, false);
            return;
        }
        if (rewatch) WatchIdle(index, seq);
        PostReceive(index, seq);
        return;
    }
    // The end of the stream (or a failed receive): the packet is complete.
    EndConnection(index, seq, true);
}

bool CTCPSessionMng::TakeReceived(tagTCPSession& session, std::size_t count)
{
    const bool wasKeyed = session.keyed;
    if (session.received.size() + count >
        (wasKeyed ? session.expected : cluster::kPacketHeadBytes + kSessionReceiveSize)) {
        WriteSrvF(L"[Error]--接收数据超出上限--%s", cluster::FromLocalText(session.peer));
        return false;
    }
    session.received.append(session.buffer.data(), count);
    if (wasKeyed || session.received.size() < cluster::kPacketHeadBytes) return true;
    // The head is in: it opens, and says how long the packet is, before anything more is taken.
    std::uint64_t length = 0;
    const cluster::SealFault fault =
        m_seal.OpenPacketHead(session.received.substr(0, cluster::kPacketHeadBytes), length);
    if (fault != cluster::SealFault::None) {
        if (m_dropLines.Allow())
            WriteSrvF(L"[远程数据]--%s--数据包%s,已丢弃", cluster::FromLocalText(session.peer),
                      cluster::SealFaultText(fault));
        return false;
    }
    if (length > ReceiveCap() ||
        session.received.size() > cluster::kPacketHeadBytes + length + cluster::kPacketTagBytes) {
        WriteSrvF(L"[Error]--接收数据超出上限--%s", cluster::FromLocalText(session.peer));
        return false;
    }
    session.keyed = true;
    session.expected = cluster::kPacketHeadBytes + length + cluster::kPacketTagBytes;
    return true;
}

void CTCPSessionMng::EndConnection(int index, unsigned long long seq, bool complete)
{
    std::string peer;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        tagTCPSession* session = SessionLocked(index, seq);
        if (!session) {
            if (complete) GetSchedulerLog().WriteSrv(L"[Error]--查找包失败!");
            return;
        }
        peer = session->peer;
        // Only a packet whose head opened and that came whole is handed on; the rest is dropped here.
        if (complete && (!session->keyed || session->received.size() != session->expected)) {
            if (m_dropLines.Allow())
                WriteSrvF(L"[远程数据]--%s--数据包%s,已丢弃", cluster::FromLocalText(peer),
                          cluster::SealFaultText(session->keyed ? cluster::SealFault::BadTag
                                                                : cluster::SealFault::Malformed));
            complete = false;
        }
        PeerOrder& order = m_peerOrder[peer];
        if (complete) order.complete[seq] = std::move(session->received);
        else order.open.erase(seq);
        RecycleLocked(*session);
    }
    if (!complete) ++m_ended;
    DrainPeer(peer);
}

void CTCPSessionMng::DrainPeer(const std::string& peer)
{
    for (;;) {
        std::string data;
        unsigned long long seq = 0;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            const auto it = m_peerOrder.find(peer);
            if (it == m_peerOrder.end()) return;
            PeerOrder& order = it->second;
            if (order.open.empty()) {
                m_peerOrder.erase(it);
                return;
            }
            // The earliest connection still open is not complete yet (or another thread hands it
            // on): whoever completes it goes on from there.
            seq = *order.open.begin();
            const auto ready = order.complete.find(seq);
            if (ready == order.complete.end()) return;
            data = std::move(ready->second);
            order.complete.erase(ready);
        }
        HandlePacket(data, peer);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            const auto it = m_peerOrder.find(peer);
            if (it != m_peerOrder.end()) it->second.open.erase(seq);
        }
        ++m_ended;
    }
}

void CTCPSessionMng::RecycleLocked(tagTCPSession& session)
{
    session.received.clear();
    session.received.shrink_to_fit();
    session.peer.clear();
    session.buffer.fill(0);
    boost::system::error_code ignored;
    if (session.idle) {
        session.idle->cancel();
        session.idle.reset();
    }
    if (session.socket) {
        session.socket->close(ignored);
        session.socket.reset();
    }
    session.timedOut = false;
    session.keyed = false;
    session.known = false;
    session.expected = 0;
    session.free = true;
}

bool CTCPSessionMng::RecycleSession(int index)
{
    unsigned long long seq = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (index < 0 || static_cast<std::size_t>(index) >= m_sessions.size()) return true;
        seq = m_sessions[index]->seq;
    }
    EndConnection(index, seq, false);
    return true;
}

void CTCPSessionMng::CloseAllSessions()
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& session : m_sessions) {
        boost::system::error_code ignored;
        if (session->idle) session->idle->cancel();
        if (session->socket) session->socket->close(ignored);
    }
    m_sessions.clear();
    m_peerOrder.clear();
}

std::size_t CTCPSessionMng::SessionCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sessions.size();
}

std::size_t CTCPSessionMng::BytesHeld()
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::size_t bytes = 0;
    for (const auto& session : m_sessions) bytes += session->received.capacity();
    return bytes;
}

std::size_t CTCPSessionMng::SessionsInUse()
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::size_t count = 0;
    for (const auto& session : m_sessions) count += session->free ? 0 : 1;
    return count;
}

bool CTCPSessionMng::Serialize(const CTCPPacket& packet, std::string& text)
{
    return TextArchive::SaveToText(packet, text, nullptr);
}

bool CTCPSessionMng::Deserialize(const std::string& text, CTCPPacket& packet)
{
    if (text.empty()) return false;
    // An archive error goes to the standard output as its code and text.
    return TextArchive::LoadFromText(text, packet);
}

bool CTCPSessionMng::SealPacket(const CTCPPacket& packet, std::string& bytes) const
{
    if (!m_seal.Ready()) return false;
    CTCPPacket sealed = packet;
    if (packet.eType == PACKET_PUBLIC_DATA && !SealCredentials(m_seal, sealed)) return false;
    std::string text;
    if (!Serialize(sealed, text)) {
        GetSchedulerLog().WriteSrv(L"[Eorror]--序列化通信对象");
        return false;
    }
    bytes = m_seal.SealPacket(text);
    return true;
}

bool CTCPSessionMng::OpenPacket(const std::string& bytes, const std::string& peer, CTCPPacket& packet)
{
    std::string text;
    const cluster::SealFault fault = m_seal.OpenPacketBody(bytes, text);
    if (fault != cluster::SealFault::None) {
        if (m_dropLines.Allow())
            WriteSrvF(L"[远程数据]--%s--数据包%s,已丢弃", cluster::FromLocalText(peer), cluster::SealFaultText(fault));
        return false;
    }
    if (!Deserialize(text, packet)) {
        GetSchedulerLog().WriteSrv(L"[Error]--反序列化通信对象!");
        return false;
    }
    if (packet.eType == PACKET_PUBLIC_DATA && !OpenCredentials(m_seal, packet)) {
        WriteSrvF(L"[远程数据]--%s--账号信息无法解密,已丢弃", cluster::FromLocalText(peer));
        return false;
    }
    return true;
}

bool CTCPSessionMng::SendPacket(const tagResourceNode& node, const std::string& text)
{
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    boost::system::error_code error;
    socket.open(asio::ip::tcp::v4(), error);
    if (error) {
        WriteSrvF(L"[Error] init socket error %d", error.value());
        return false;
    }
    timeval timeout{5, 0};
    if (setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
        WriteSrvF(L"[Error]--setsockopt() failed!Error code:%d.", errno);
        return false;
    }
    if (!m_bindAddress.empty()) {
        const auto local = asio::ip::make_address_v4(m_bindAddress, error);
        if (!error) socket.bind(asio::ip::tcp::endpoint(local, 0), error);
    }
    const auto address = asio::ip::make_address_v4(node.address, error);
    const asio::ip::tcp::endpoint target(address, static_cast<unsigned short>(node.tcpPort));
    bool connected = false;
    for (int attempt = 0; !error && attempt < 3 && !connected; ++attempt) {
        boost::system::error_code connectError;
        socket.connect(target, connectError);
        connected = !connectError;
    }
    if (!connected) {
        m_nodes.RemoveNode(node.address);
        WriteSrvF(L"[delete]--删除资源节点--%s--连接失败", cluster::FromLocalText(node.address));
        return false;
    }
    bool sent = false;
    for (int call = 0; call < 3 && !sent; ++call) {
        boost::system::error_code sendError;
        asio::write(socket, asio::buffer(text), sendError);
        sent = !sendError;
    }
    if (!sent) {
        m_nodes.RemoveNode(node.address);
        WriteSrvF(L"[delete]--删除资源节点--%s--发生数据失败", cluster::FromLocalText(node.address));
        return false;
    }
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, error);
    socket.close(error);
    return true;
}

bool CTCPSessionMng::SendResult(const tagProcessRet& ret, const std::string& /*owner*/)
{
    if (!m_remoteMode) {
        GetSchedulerLog().WriteSrv(L"[发送结果]--远程调度模式未开启");
        return false;
    }
    if (!m_nodes.IsOwned()) return false;
    const tagResourceNode owner = m_nodes.Owner();
    std::string text;
    return SealPacket(PacketFromResult(ret), text) && SendPacket(owner, text);
}

bool CTCPSessionMng::HasFreeNode() { return m_remoteMode && m_nodes.HasFreeSlot(); }

bool CTCPSessionMng::DispatchBlock(const ProjectWork& project, const ClusterBlock& block, std::string& address)
{
    if (!m_remoteMode) {
        GetSchedulerLog().WriteSrv(L"[发送请求]--远程调度模式未开启");
        return false;
    }
    tagResourceNode node;
    if (m_nodes.FindNodeWithProject(project.agentId, node)) {
        address = node.address;
        return SendBlockTask(node, project, block);
    }
    if (!m_nodes.FindNodeWithoutProject(project.agentId, node)) return false;
    if (!SendPublicData(node, project)) {
        GetSchedulerLog().WriteSrv(L"[发送数据]--发送public数据失败");
        return false;
    }
    m_nodes.AddProject(node.address, project.agentId);
    address = node.address;
    WriteSrvF(L"[发送数据]--%d--%s--发送public数据成功", project.agentId, project.projKey);
    return SendBlockTask(node, project, block);
}

bool CTCPSessionMng::SendBlockTask(const tagResourceNode& node, const ProjectWork& project, const ClusterBlock& block)
{
    CTCPPacket packet;
    if (!os::ReadFile(block.file, packet.strData)) return false;
    packet.eType = PACKET_BLOCK_TASK;
    packet.eStage = static_cast<KVX_PROC_STAGE>(block.stage);
    packet.eDiscipline = project.discipline;
    packet.nProjId = project.agentId;
    packet.strProjKey = project.projKey;
    packet.strBlockKey = block.key;
    std::string text;
    if (!SealPacket(packet, text) || !SendPacket(node, text)) return false;
    m_nodes.TakeSlot(node.address);
    return true;
}

bool CTCPSessionMng::SendPublicData(const tagResourceNode& node, const ProjectWork& project)
{
    const CString archive = PackPubFiles(project.workDir);
    if (archive.IsEmpty()) return false;
    CTCPPacket packet;
    const bool read = os::ReadFile(archive, packet.strData);
    os::DeleteFile(archive);
    if (!read) return false;
    packet.eType = PACKET_PUBLIC_DATA;
    packet.nProjId = project.agentId;
    packet.strProjKey = project.projKey;
    packet.eDiscipline = project.discipline;
    packet.strServer1 = project.server[0];
    packet.strServer2 = project.server[1];
    packet.strServer3 = project.server[2];
    packet.strServer4 = project.server[3];
    std::string text;
    return SealPacket(packet, text) && SendPacket(node, text);
}

void CTCPSessionMng::LeaveCluster()
{
    std::vector<tagResourceNode> nodes;
    m_nodes.CollectNodes(nodes);
    for (const tagResourceNode& node : nodes) SendNodeExit(node.address, node.tcpPort);
    m_nodes.ClearNodes();
}

bool CTCPSessionMng::SendNodeExit(const std::string& address, int tcpPort)
{
    CTCPPacket packet;
    packet.eType = PACKET_NODE_EXIT;
    std::string text;
    if (!SealPacket(packet, text)) return false;
    tagResourceNode node;
    node.address = address;
    node.tcpPort = tcpPort;
    return SendPacket(node, text);
}

bool CTCPSessionMng::MayHandle(const CTCPPacket& packet, const std::string& peer)
{
    switch (packet.eType) {
    case PACKET_BLOCK_TASK:
    case PACKET_PUBLIC_DATA:
        if (!m_nodes.IsOwner(peer)) return false;
        m_nodes.TouchOwner(peer);
        return true;
    case PACKET_BLOCK_RESULT: return m_nodes.HasNode(peer);
    default: return true;
    }
}

bool CTCPSessionMng::HandlePacket(const std::string& data, const std::string& peer)
{
    CTCPPacket packet;
    if (!OpenPacket(data, peer, packet) || !MayHandle(packet, peer)) return false;
    IKVXSchedulerInterface* scheduler = m_scheduler;
    switch (packet.eType) {
    case PACKET_BLOCK_TASK:
        if (scheduler) scheduler->AcceptBlockTask(packet, peer);
        break;
    case PACKET_PUBLIC_DATA: {
        const bool stored = scheduler && scheduler->AcceptProject(packet, peer);
        WriteSrvF(
            stored ? L"[接受数据]--%d--%s--%s--接受public数据成功" : L"[接受数据]--%d--%s--%s--接受public数据失败",
            packet.nProjId, packet.strProjKey, cluster::FromLocalText(peer));
        break;
    }
    case PACKET_BLOCK_RESULT: {
        const tagProcessRet ret = ResultFromPacket(packet);
        WriteSrvF(L"[远程结果]--%d--%s--接受到分块处理结果", packet.nProjId, packet.strBlockKey);
        if (ret.nRet == PROCESS_R_SUCCESS) {
            if (scheduler) scheduler->SetProcessRet(ret, cluster::FromLocalText(peer));
        } else {
            GetSchedulerLog().WriteSrv(L"RetInfo.nRet == PROCESS_R_SUCCESS");
        }
        m_nodes.ReleaseSlot(peer);
        break;
    }
    case PACKET_NODE_EXIT:
        WriteSrvF(L"[节点退出]--%s", cluster::FromLocalText(peer));
        m_nodes.DetachOwner(peer);
        if (scheduler) scheduler->DropPeerProjects(peer);
        break;
    default: GetSchedulerLog().WriteSrv(L"[Error]--数据包类型出错!"); break;
    }
    return true;
}

}  // namespace conductor
