#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "os/CString.h"

// The cluster's TCP side: one packet per connection, received by the pool threads into a table of
// sessions whose records are reused.
namespace conductor {

class CResourceNodeMng;
class CTCPPacket;
class IKVXSchedulerInterface;
struct tagResourceNode;

// The size of one posted receive.
inline constexpr std::size_t kSessionReceiveSize = 3072;

struct tagTCPSession {
    std::unique_ptr<boost::asio::ip::tcp::socket> socket;
    std::string received;
    std::string peer;
    bool free = true;
    std::array<char, kSessionReceiveSize> buffer{};
};

class CTCPSessionMng {
public:
    CTCPSessionMng(const CString& iniPath, CResourceNodeMng& nodes);
    ~CTCPSessionMng();

    // Takes the first free record (or appends one) for the accepted socket and posts its receive.
    int AddSocket(std::unique_ptr<boost::asio::ip::tcp::socket> socket, const std::string& peer);
    // Appends to the session's data; false when the data would pass the cap (nothing appended).
    bool AppendData(int index, const char* bytes, std::size_t count);
    bool GetSessionData(int index, std::string& data, std::string& peer);
    bool RecycleSession(int index);
    void CloseAllSessions();
    // The session's data as one packet, handed on by its type.
    bool HandlePacket(int index);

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
    void SetScheduler(IKVXSchedulerInterface* scheduler) { m_scheduler = scheduler; }

    // The most one connection may deliver: 1 GiB; tests lower it.
    static void SetReceiveCap(std::size_t bytes);
    static std::size_t ReceiveCap();

private:
    void PostReceive(int index);
    void OnReceived(int index, const boost::system::error_code& error, std::size_t count);

    std::mutex m_lock;
    std::vector<std::unique_ptr<tagTCPSession>> m_sessions;
    bool m_remoteMode;
    std::string m_bindAddress;
    CResourceNodeMng& m_nodes;
    std::atomic<IKVXSchedulerInterface*> m_scheduler{nullptr};
    std::atomic<std::size_t> m_ended{0};
};

}  // namespace conductor
