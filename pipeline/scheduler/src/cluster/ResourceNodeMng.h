#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/CString.h"

// The cluster's node table: the peers that serve this scheduler, and the owner it serves.
namespace conductor {

struct tagResourceNode {
    std::string address;
    int tcpPort = 0;
    int udpPort = 0;
    int capacity = 0;
    int inUse = 0;
    std::vector<int> projects;
};

class CResourceNodeMng {
public:
    // Reads TCPPORT, UDPPORT, ASKMAXNUM and LOCALADDR once.
    explicit CResourceNodeMng(const CString& iniPath);

    std::string GetLocalAddress();
    bool IsLocalAddress(const std::string& address);
    void SetOwner(const std::string& address, int tcpPort, int udpPort);
    void DetachOwner(const std::string& address);
    bool IsOwned();
    // Owned by an owner heard from within `lease`; an owner silent longer is let go.
    bool IsOwnedWithin(std::chrono::steady_clock::duration lease);
    // A packet of the owner's came: its lease starts again.
    void TouchOwner(const std::string& address);
    // True when this scheduler serves an owner at that address.
    bool IsOwner(const std::string& address);
    bool AddNode(const std::string& address, int tcpPort, int capacity);
    void RemoveNode(const std::string& address);
    bool HasNode(const std::string& address);
    void TakeSlot(const std::string& address);
    void ReleaseSlot(const std::string& address);
    void AddProject(const std::string& address, int projId);
    bool HasFreeSlot();
    bool FindNodeWithProject(int projId, tagResourceNode& node);
    bool FindNodeWithoutProject(int projId, tagResourceNode& node);
    void CollectNodes(std::vector<tagResourceNode>& nodes);
    void ClearNodes();
    tagResourceNode Owner();

    // The ports FIND and ACK_FIND announce: the settings', then those the listeners bound (a setting
    // of 0 binds a free port).
    int TcpPort() const { return m_tcpPort; }
    int UdpPort() const { return m_udpPort; }
    void SetListenPorts(int tcpPort, int udpPort)
    {
        m_tcpPort = tcpPort;
        m_udpPort = udpPort;
    }

private:
    std::vector<std::string>& LocalAddresses();

    std::mutex m_lock;
    std::vector<std::string> m_localAddresses;
    bool m_localFilled = false;
    std::string m_configuredLocal;
    std::atomic<int> m_tcpPort;
    std::atomic<int> m_udpPort;
    int m_maxCapacity;
    bool m_owned = false;
    tagResourceNode m_owner;
    std::chrono::steady_clock::time_point m_ownerHeard;
    std::vector<std::unique_ptr<tagResourceNode>> m_nodes;
};

// The dotted IPv4 addresses of the host name, in the order the resolver gives them.
std::vector<std::string> HostIpv4Addresses();

}  // namespace conductor
