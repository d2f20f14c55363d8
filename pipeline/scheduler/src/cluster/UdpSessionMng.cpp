#include "cluster/UdpSessionMng.h"

#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <sys/time.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "cluster/ClusterText.h"
#include "cluster/ResourceNodeMng.h"
#include "config/SchedulerCfg.h"
#include "log/SchedulerLog.h"
#include "manager/SchedulerInterface.h"
#include "os/TextCodec.h"

namespace conductor {

namespace asio = boost::asio;
using asio::ip::udp;

CUDPSessionMng::CUDPSessionMng(const CString& iniPath, CResourceNodeMng& nodes, NodeExitSender sendNodeExit)
    : m_iniPath(iniPath), m_nodes(nodes), m_sendNodeExit(std::move(sendNodeExit)), m_version(ReadCfgVersion(iniPath)),
      m_bindAddress(ReadLocalAddr(iniPath)), m_processors(std::thread::hardware_concurrency())
{
    CString problem;
    if (IsRemoteOpen(iniPath)) m_seal.Load(iniPath, problem);
}

bool CUDPSessionMng::Open(const std::string& datagram, const std::string& sender, const wchar_t* what,
                          std::string& text)
{
    const cluster::SealFault fault = m_seal.OpenDatagram(datagram, text);
    if (fault == cluster::SealFault::None) return true;
    if (m_dropLines.Allow())
        WriteSrvF(L"[远程数据]--%s--%s%s,已丢弃", cluster::FromLocalText(sender), what, cluster::SealFaultText(fault));
    return false;
}

bool CUDPSessionMng::SendDatagram(const std::string& bytes, const std::string& address, int port, bool broadcast,
                                  const wchar_t* what)
{
    asio::io_context io;
    udp::socket socket(io);
    boost::system::error_code error;
    socket.open(udp::v4(), error);
    if (error) WriteSrvF(L"[ERROR]: Create socket failed!Error code is:%d.", error.value());
    if (!error) {
        timeval timeout{5, 0};
        if (setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
            WriteSrvF(L"[ERROR]: Set recv timeout failed!Error code is:%d.", errno);
            socket.close(error);
        }
    }
    udp::endpoint target;
    if (socket.is_open()) {
        if (broadcast) socket.set_option(asio::socket_base::broadcast(true), error);
        if (!m_bindAddress.empty()) {
            const auto local = asio::ip::make_address_v4(m_bindAddress, error);
            if (!error) socket.bind(udp::endpoint(local, 0), error);
        }
        const auto to = asio::ip::make_address_v4(address, error);
        if (!error) target = udp::endpoint(to, static_cast<unsigned short>(port));
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        error.clear();
        if (!socket.is_open()) error = asio::error::bad_descriptor;
        else if (target.port() == 0) error = asio::error::invalid_argument;
        else socket.send_to(asio::buffer(bytes), target, 0, error);
        if (!error) {
            WriteSrvF(L"[Info] Send [%s] packet success!", what);
            return true;
        }
        WriteSrvF(L"[Error] Send [%s] packet error! Error code%d", what, error.value());
    }
    return false;
}

bool CUDPSessionMng::BroadcastFind()
{
    // Without the cluster key remote scheduling is off.
    if (!IsRemoteOpen(m_iniPath) || !m_seal.Ready()) return true;
    const int port = ReadBroadcastPort(m_iniPath);
    const std::string text = m_seal.SealDatagram(
        cluster::MakeFind(m_version, m_nodes.GetLocalAddress(), m_nodes.UdpPort(), m_nodes.TcpPort()));
    return SendDatagram(text, ReadBroadcastAddr(m_iniPath), port, true, L"FIND");
}

bool CUDPSessionMng::OnFind(const std::string& sealed, const std::string& sender)
{
    std::string datagram;
    if (!Open(sealed, sender, L"FIND", datagram)) return false;
    if (m_nodes.IsOwnedWithin(std::chrono::seconds(ReadOwnerLease(m_iniPath)))) return false;
    IKVXSchedulerInterface* scheduler = m_scheduler;
    if (scheduler && scheduler->IsBusy()) return false;
    const auto fields = cluster::SplitDatagram(datagram);
    if (fields.size() != 4 || fields[0] != cluster::kFindTag || fields[1] != m_version) return false;
    std::string address, unused;
    int udpPort = 0, tcpPort = 0;
    cluster::CutAddress(fields[2], address, udpPort);
    // The owner is the sender itself: a FIND naming another address would hand that one this scheduler.
    if (address != sender || m_nodes.IsLocalAddress(address)) return false;
    cluster::CutAddress(fields[3], unused, tcpPort);
    // Owned before the answer leaves: the sender may send its first packets as soon as the answer
    // reaches it, and only the owner's are taken. An answer that fails leaves this scheduler free.
    m_nodes.SetOwner(address, tcpPort, udpPort);
    if (!SendAckFind(address, udpPort)) {
        m_nodes.DetachOwner(address);
        return false;
    }
    return true;
}

bool CUDPSessionMng::SendAckFind(const std::string& address, int port)
{
    if (!m_seal.Ready()) return false;
    const std::string text = m_seal.SealDatagram(
        cluster::MakeAckFind(m_nodes.GetLocalAddress(), m_nodes.TcpPort(), cluster::OfferedCapacity(m_processors)));
    return SendDatagram(text, address, port, false, L"ACK_FIND");
}

bool CUDPSessionMng::OnAckFind(const std::string& sealed, const std::string& sender)
{
    std::string datagram;
    if (!Open(sealed, sender, L"ACK_FIND", datagram)) return false;
    const auto fields = cluster::SplitDatagram(datagram);
    if (fields.size() != 3 || fields[0] != cluster::kAckFindTag) {
        GetSchedulerLog().WriteSrv(L"[EXCEPTION]: Received  [ACK_FIND] packet miss parameter");
        return false;
    }
    std::string address;
    int tcpPort = 0;
    cluster::CutAddress(fields[1], address, tcpPort);
    // A node offers itself, never another address.
    if (address != sender) {
        GetSchedulerLog().WriteSrv(L"[EXCEPTION]: Received  [ACK_FIND] packet for another address");
        return false;
    }
    const int capacity = cluster::LeadingNumber(fields[2]);
    if (m_nodes.AddNode(address, tcpPort, capacity)) {
        WriteSrvF(L"[添加资源]--%s--成功", cluster::FromLocalText(address));
    } else {
        if (m_sendNodeExit) m_sendNodeExit(address, tcpPort);
        WriteSrvF(L"[添加资源]--%s--失败", cluster::FromLocalText(address));
    }
    return true;
}

}  // namespace conductor
