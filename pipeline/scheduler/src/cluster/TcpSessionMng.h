#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "Crunch/ProcessModule.h"
#include "cluster/ClusterSeal.h"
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
// A connection that delivers nothing for this long is closed. A live sender never pauses that long:
// it writes right after connecting, with a 5000 ms send time-out per call.
inline constexpr long long kSessionIdleMs = 30000;
// A connection whose packet head has not opened yet (a sender without a valid tag, so far) holds at
// most one receive and the head, for at most kSessionHeadMs. A live sender writes its head right after
// connecting. An address may hold kKeylessPerPeer such connections. Strangers (addresses that are
// neither the owner nor a listed node, which sealed datagrams made known) hold them from a part of
// their own, kKeylessInAll together; the owner's and the nodes' are not counted there, so no flood of
// strangers shuts a peer with the key out. When the strangers' part is full, a stranger's connection
// takes the place of the oldest one of the address holding the most, if that address holds at least two
// more than the newcomer's: a peer with the key the table does not know yet (one connection) gets in too,
// unless strangers flood from kKeylessInAll addresses at once.
inline constexpr long long kSessionHeadMs = 5000;
inline constexpr std::size_t kKeylessPerPeer = 8;
inline constexpr std::size_t kKeylessInAll = 64;

struct tagTCPSession {
    std::unique_ptr<boost::asio::ip::tcp::socket> socket;
    std::string received;
    std::string peer;
    bool free = true;
    unsigned long long seq = 0;  // the order of acceptance; names the connection the record holds
    std::unique_ptr<boost::asio::steady_timer> idle;
    std::chrono::steady_clock::time_point lastReceive;
    bool timedOut = false;
    bool keyed = false;          // the packet's head has opened: its sender holds the key
    bool known = false;          // accepted from the owner or a listed node: not among the strangers'
    std::uint64_t expected = 0;  // then the packet's whole length, as the head says
    std::chrono::steady_clock::time_point accepted;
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

    // Takes the first free record (or appends one) for the accepted socket and posts its receive; -1
    // (the socket closed) when the peer, or the strangers, hold as many connections without an opened
    // head as they may (see kKeylessInAll).
    int AddSocket(std::unique_ptr<boost::asio::ip::tcp::socket> socket, const std::string& peer);
    // Closes the session's connection; it delivers nothing and leaves its peer's order.
    bool RecycleSession(int index);
    void CloseAllSessions();
    // One connection's data as one packet from `peer` (its head opened as it came), handed on by its type.
    bool HandlePacket(const std::string& data, const std::string& peer);
    // Tasks and public data only from the owner served, results only from a listed node.
    bool MayHandle(const CTCPPacket& packet, const std::string& peer);

    static bool Serialize(const CTCPPacket& packet, std::string& text);
    static bool Deserialize(const std::string& text, CTCPPacket& packet);
    // The packet archived, its credentials encrypted, in the cluster key's envelope; and back (the
    // envelope opened, the archive read, the credentials decrypted), false for anything else.
    bool SealPacket(const CTCPPacket& packet, std::string& bytes) const;
    bool OpenPacket(const std::string& bytes, const std::string& peer, CTCPPacket& packet);
    // One connection: connect (3 attempts), send (at most 3 calls), shut down, close. A node that
    // cannot be reached or sent to is removed from the node table.
    bool SendPacket(const tagResourceNode& node, const std::string& text);
    bool SendNodeExit(const std::string& address, int tcpPort);

    // Records in the table, and those holding a connection; the bytes they hold.
    std::size_t SessionCount();
    std::size_t SessionsInUse();
    std::size_t BytesHeld();
    // Connections that have ended (handled or cut off) since the manager was made.
    std::size_t ConnectionsEnded() const { return m_ended; }
    // Remote scheduling is on and the cluster key was read; else KeyProblem() says why not (empty when
    // remote scheduling is off).
    bool IsRemoteMode() const { return m_remoteMode; }
    const CString& KeyProblem() const { return m_keyProblem; }
    CResourceNodeMng& Nodes() { return m_nodes; }

    // The most one connection may deliver: 1 GiB; tests lower it.
    static void SetReceiveCap(std::size_t bytes);
    static std::size_t ReceiveCap();
    // The time a connection has for its head (kSessionHeadMs); tests shorten it.
    static void SetHeadTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds HeadTimeout();
    // The idle time-out (kSessionIdleMs); tests shorten it.
    static void SetIdleTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds IdleTimeout();

private:
    bool SendBlockTask(const tagResourceNode& node, const ProjectWork& project, const ClusterBlock& block);
    bool SendPublicData(const tagResourceNode& node, const ProjectWork& project);
    // The record holding connection `seq`, or null once it has moved on (lock held).
    tagTCPSession* SessionLocked(int index, unsigned long long seq);
    void PostReceive(int index, unsigned long long seq);
    void WatchIdle(int index, unsigned long long seq);
    void OnIdleTimer(int index, unsigned long long seq);
    void OnReceived(int index, unsigned long long seq, const boost::system::error_code& error, std::size_t count);
    // The session's connection has ended: with its data as a packet (`complete`) or cut off.
    void EndConnection(int index, unsigned long long seq, bool complete);
    void RecycleLocked(tagTCPSession& session);
    // Whether a new connection from `peer` may wait for its head, and which stranger's connection gives
    // way for it (`evict` >= 0), by the rules at kKeylessInAll (lock held).
    struct KeylessPlace {
        bool admit = false;
        int evict = -1;
        unsigned long long evictSeq = 0;
        std::string evictPeer;
    };
    KeylessPlace PlaceKeylessLocked(const std::string& peer, bool known);
    // Takes `count` bytes of the session's buffer (lock held): false when the connection must end
    // (a head that does not open, more than the head announced or the cap allows).
    bool TakeReceived(tagTCPSession& session, std::size_t count);
    // Hands on the peer's completed packets while the earliest connection still open is complete.
    void DrainPeer(const std::string& peer);

    // A peer's packets are handed on in the order their connections were accepted (public data
    // before the task that needs it): the connections not yet handed on, by sequence number, and
    // those complete among them with their data.
    struct PeerOrder {
        std::set<unsigned long long> open;
        std::map<unsigned long long, std::string> complete;
    };

    std::mutex m_lock;
    unsigned long long m_nextSeq = 0;
    std::vector<std::unique_ptr<tagTCPSession>> m_sessions;
    std::map<std::string, PeerOrder> m_peerOrder;
    cluster::ClusterSeal m_seal;
    cluster::DropLines m_dropLines;
    CString m_keyProblem;
    bool m_remoteMode = false;
    std::string m_bindAddress;
    CResourceNodeMng& m_nodes;
    std::atomic<IKVXSchedulerInterface*> m_scheduler{nullptr};
    std::atomic<std::size_t> m_ended{0};
};

}  // namespace conductor
