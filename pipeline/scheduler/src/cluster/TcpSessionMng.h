#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "Crunch/ProcessModule.h"
#include "os/CString.h"

// The cluster's TCP side: one packet per connection, received by the pool threads into a table of
// sessions whose records are reused.
namespace conductor {

class CResourceNodeMng;
class CTCPPacket;
struct ProjectWork;
class IKVXSchedulerInterface;
struct tagResourceNode;

// The size of one posted receive.
inline constexpr std::size_t kSessionReceiveSize = 3072;

struct tagTCPSession {
    std::unique_ptr<boost::asio::ip::tcp::socket> socket;
    std::string received;
    std::string peer;
    bool free = true;
    unsigned long long seq = 0;  // the order of acceptance
    std::array<char, kSessionReceiveSize> buffer{};
};

// A block handed to a peer: what the task packet carries of it.
struct ClusterBlock {
    CString key;
    int stage = 2;
    CString file;  // the block file, read whole into the task
};

// What the scheduler manager sees of the cluster's TCP side.
class IKVXTCPInterface {
public:
    virtual ~IKVXTCPInterface() = default;
    // The result of a block that came from the owner, back to the owner.
    virtual bool SendResult(const tagProcessRet& ret, const std::string& owner) = 0;
    virtual bool HasFreeNode() = 0;
    // Hands the block to a node with room (its project's public data first, when the node lacks
    // them); `address` is the node's.
    virtual bool DispatchBlock(const ProjectWork& project, const ClusterBlock& block, std::string& address) = 0;
    virtual void SetScheduler(IKVXSchedulerInterface* scheduler) = 0;
    // A node exit to every node, then to the owner; the node list is emptied.
    virtual void LeaveCluster() = 0;
};

class CTCPSessionMng : public IKVXTCPInterface {
public:
    CTCPSessionMng(const CString& iniPath, CResourceNodeMng& nodes);
    ~CTCPSessionMng() override;

    bool SendResult(const tagProcessRet& ret, const std::string& owner) override;
    bool HasFreeNode() override;
    bool DispatchBlock(const ProjectWork& project, const ClusterBlock& block, std::string& address) override;
    void SetScheduler(IKVXSchedulerInterface* scheduler) override { m_scheduler = scheduler; }
    void LeaveCluster() override;

    // Takes the first free record (or appends one) for the accepted socket and posts its receive.
    int AddSocket(std::unique_ptr<boost::asio::ip::tcp::socket> socket, const std::string& peer);
    // Appends to the session's data; false when the data would pass the cap (nothing appended).
    bool AppendData(int index, const char* bytes, std::size_t count);
    bool GetSessionData(int index, std::string& data, std::string& peer);
    bool RecycleSession(int index);
    void CloseAllSessions();
    // The session's data as one packet, handed on by its type.
    bool HandlePacket(int index);
    // Tasks and public data only from the owner served, results only from a listed node.
    bool MayHandle(const CTCPPacket& packet, const std::string& peer);

    static bool Serialize(const CTCPPacket& packet, std::string& text);
    static bool Deserialize(const std::string& text, CTCPPacket& packet);
    // One connection: connect (3 attempts), send (at most 3 calls), shut down, close. A node that
    // cannot be reached or sent to is removed from the node table.
    bool SendPacket(const tagResourceNode& node, const std::string& text);
    bool SendNodeExit(const std::string& address, int tcpPort);

    // Records in the table, and those holding a connection.
    std::size_t SessionCount();
    std::size_t SessionsInUse();
    // Connections that have ended (handled or cut off) since the manager was made.
    std::size_t ConnectionsEnded() const { return m_ended; }
    bool IsRemoteMode() const { return m_remoteMode; }

    // The most one connection may deliver: 1 GiB; tests lower it.
    static void SetReceiveCap(std::size_t bytes);
    static std::size_t ReceiveCap();

private:
    bool SendBlockTask(const tagResourceNode& node, const ProjectWork& project, const ClusterBlock& block);
    bool SendPublicData(const tagResourceNode& node, const ProjectWork& project);
    void PostReceive(int index);
    // Packets of one peer are handled in the order their connections were accepted (public data
    // before the task that needs it): waits, bounded, while an earlier connection of the same peer
    // is still open.
    void WaitForEarlierOfPeer(int index);
    void OnReceived(int index, const boost::system::error_code& error, std::size_t count);

    std::mutex m_lock;
    std::condition_variable m_recycled;
    unsigned long long m_nextSeq = 0;
    std::vector<std::unique_ptr<tagTCPSession>> m_sessions;
    bool m_remoteMode;
    std::string m_bindAddress;
    CResourceNodeMng& m_nodes;
    std::atomic<IKVXSchedulerInterface*> m_scheduler{nullptr};
    std::atomic<std::size_t> m_ended{0};
};

}  // namespace conductor
