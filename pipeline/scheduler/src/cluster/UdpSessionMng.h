#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "cluster/ClusterSeal.h"
#include "os/CString.h"

// Discovery: FIND out and in, ACK_FIND out and in.
namespace conductor {

class CResourceNodeMng;
class IKVXSchedulerInterface;

class IKVXUDPInterface {
public:
    virtual ~IKVXUDPInterface() = default;
    // A FIND went out, or remote scheduling is off.
    virtual bool BroadcastFind() = 0;
    virtual void SetScheduler(IKVXSchedulerInterface* scheduler) = 0;
};

class CUDPSessionMng : public IKVXUDPInterface {
public:
    // Sends a node exit to a refused node (address, TCP port).
    using NodeExitSender = std::function<void(const std::string&, int)>;

    CUDPSessionMng(const CString& iniPath, CResourceNodeMng& nodes, NodeExitSender sendNodeExit);

    bool BroadcastFind() override;
    void SetScheduler(IKVXSchedulerInterface* scheduler) override { m_scheduler = scheduler; }

    // One datagram from the broadcast listener: true when an ACK_FIND went out and the sender owns
    // this scheduler now. Both handlers take only datagrams sealed with the cluster key.
    bool OnFind(const std::string& datagram, const std::string& sender);
    // One datagram from the answer listener: true when it was a well-formed ACK_FIND.
    bool OnAckFind(const std::string& datagram, const std::string& sender);
    bool SendAckFind(const std::string& address, int port);

    // The processor count ACK_FIND offers from (the machine's unless a test sets one).
    void SetProcessorCount(unsigned count) { m_processors = count; }

private:
    // The datagram's text when its seal holds; else false, with a line.
    bool Open(const std::string& datagram, const std::string& sender, const wchar_t* what, std::string& text);
    // Up to three sends of the datagram from a socket bound to LOCALADDR (when set); `what` names
    // it in the lines.
    bool SendDatagram(const std::string& bytes, const std::string& address, int port, bool broadcast,
                      const wchar_t* what);

    CString m_iniPath;
    CResourceNodeMng& m_nodes;
    NodeExitSender m_sendNodeExit;
    std::atomic<IKVXSchedulerInterface*> m_scheduler{nullptr};
    cluster::ClusterSeal m_seal;
    cluster::DropLines m_dropLines;
    std::string m_version;
    std::string m_bindAddress;
    unsigned m_processors;
};

}  // namespace conductor
