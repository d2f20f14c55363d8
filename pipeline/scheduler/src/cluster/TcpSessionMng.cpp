#include "cluster/TcpSessionMng.h"

#include <atomic>

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>

#include "cluster/ResourceNodeMng.h"
#include "cluster/TcpPacket.h"
#include "manager/SchedulerInterface.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "os/Files.h"
#include "worker/CrunchMng.h"
#include "log/SchedulerLog.h"
#include "os/TextCodec.h"

namespace conductor {

namespace asio = boost::asio;

namespace {

std::atomic<std::size_t> g_receiveCap{std::size_t(1) << 30};

}  // namespace

void CTCPSessionMng::SetReceiveCap(std::size_t bytes) { g_receiveCap = bytes; }
std::size_t CTCPSessionMng::ReceiveCap() { return g_receiveCap; }

CTCPSessionMng::CTCPSessionMng(const CString& iniPath, CResourceNodeMng& nodes)
    : m_remoteMode(IsRemoteOpen(iniPath)), m_bindAddress(ReadLocalAddr(iniPath)), m_nodes(nodes)
{
}

CTCPSessionMng::~CTCPSessionMng() { CloseAllSessions(); }

int CTCPSessionMng::AddSocket(std::unique_ptr<asio::ip::tcp::socket> socket, const std::string& peer)
{
    int index = -1;
    {
        std::lock_guard<std::mutex> hold(m_lock);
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
        session.socket = std::move(socket);
        session.peer = peer;
        session.received.clear();
        session.free = false;
        session.seq = ++m_nextSeq;
    }
    PostReceive(index);
    return index;
}

void CTCPSessionMng::PostReceive(int index)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_sessions.size()) return;
    tagTCPSession& session = *m_sessions[index];
    if (session.free || !session.socket) return;
    session.socket->async_read_some(asio::buffer(session.buffer),
                                    [this, index](const boost::system::error_code& error, std::size_t count) {
                                        OnReceived(index, error, count);
                                    });
}

void CTCPSessionMng::OnReceived(int index, const boost::system::error_code& error, std::size_t count)
{
    // A receive cancelled by the closing of every session has nothing left to hand on.
    if (error == asio::error::operation_aborted) return;
    if (!error && count > 0) {
        bool appended = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (index >= 0 && static_cast<std::size_t>(index) < m_sessions.size() && !m_sessions[index]->free) {
                tagTCPSession& session = *m_sessions[index];
                appended = true;
                if (session.received.size() + count > ReceiveCap()) {
                    WriteSrvF(L"[Error]--接收数据超出上限--%s", cluster::FromLocalText(session.peer));
                    appended = false;
                } else {
                    session.received.append(session.buffer.data(), count);
                }
            }
        }
        if (appended) {
            PostReceive(index);
        } else {
            RecycleSession(index);
            ++m_ended;
        }
        return;
    }
    // The end of the stream (or a failed receive): the packet is complete.
    WaitForEarlierOfPeer(index);
    HandlePacket(index);
    RecycleSession(index);
    ++m_ended;
}

void CTCPSessionMng::WaitForEarlierOfPeer(int index)
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_sessions.size()) return;
    const std::string peer = m_sessions[index]->peer;
    const unsigned long long seq = m_sessions[index]->seq;
    m_recycled.wait_for(hold, std::chrono::seconds(5), [&] {
        for (const auto& s : m_sessions)
            if (!s->free && s->peer == peer && s->seq < seq) return false;
        return true;
    });
}

bool CTCPSessionMng::AppendData(int index, const char* bytes, std::size_t count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_sessions.size()) return false;
    tagTCPSession& session = *m_sessions[index];
    if (session.received.size() + count > ReceiveCap()) return false;
    session.received.append(bytes, count);
    return true;
}

bool CTCPSessionMng::GetSessionData(int index, std::string& data, std::string& peer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_sessions.size()) return false;
    data = m_sessions[index]->received;
    peer = m_sessions[index]->peer;
    return true;
}

bool CTCPSessionMng::RecycleSession(int index)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_sessions.size()) return true;
    tagTCPSession& session = *m_sessions[index];
    session.received.clear();
    session.received.shrink_to_fit();
    session.peer.clear();
    session.buffer.fill(0);
    if (session.socket) {
        boost::system::error_code ignored;
        session.socket->close(ignored);
        session.socket.reset();
    }
    session.free = true;
    m_recycled.notify_all();
    return true;
}

void CTCPSessionMng::CloseAllSessions()
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& session : m_sessions)
        if (session->socket) {
            boost::system::error_code ignored;
            session->socket->close(ignored);
        }
    m_sessions.clear();
    m_recycled.notify_all();
}

std::size_t CTCPSessionMng::SessionCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sessions.size();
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
    TextArchive::ArchiveError error;
    return TextArchive::LoadFromText(text, packet, &error);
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
    if (!Serialize(PacketFromResult(ret), text)) {
        GetSchedulerLog().WriteSrv(L"[Eorror]--序列化通信对象");
        return false;
    }
    return SendPacket(owner, text);
}

bool CTCPSessionMng::HasFreeNode()
{
    return m_remoteMode && m_nodes.HasFreeSlot();
}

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
    if (!Serialize(packet, text) || !SendPacket(node, text)) return false;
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
    std::string text;
    return Serialize(packet, text) && SendPacket(node, text);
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
    if (!Serialize(packet, text)) return false;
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
        return m_nodes.IsOwner(peer);
    case PACKET_BLOCK_RESULT:
        return m_nodes.HasNode(peer);
    default:
        return true;
    }
}

bool CTCPSessionMng::HandlePacket(int index)
{
    std::string data, peer;
    if (!GetSessionData(index, data, peer)) {
        GetSchedulerLog().WriteSrv(L"[Error]--查找包失败!");
        return false;
    }
    CTCPPacket packet;
    if (!Deserialize(data, packet)) {
        GetSchedulerLog().WriteSrv(L"[Error]--反序列化通信对象!");
        return false;
    }
    if (!MayHandle(packet, peer)) return false;
    IKVXSchedulerInterface* scheduler = m_scheduler;
    switch (packet.eType) {
    case PACKET_BLOCK_TASK:
        if (scheduler) scheduler->AcceptBlockTask(packet, peer);
        break;
    case PACKET_PUBLIC_DATA: {
        const bool stored = scheduler && scheduler->AcceptProject(packet, peer);
        WriteSrvF(stored ? L"[接受数据]--%d--%s--%s--接受public数据成功" : L"[接受数据]--%d--%s--%s--接受public数据失败",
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
    default:
        GetSchedulerLog().WriteSrv(L"[Error]--数据包类型出错!");
        break;
    }
    return true;
}

}  // namespace conductor
