#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "PeerWire/PeerMessage.h"
#include "PeerWire/UdpSocket.h"
#include "net/P2SPSource.h"
#include "os/CString.h"

class CP2PSessionOnUDP;

// The engine's client of one peer-exchange server: logs in, keeps the login alive with a heart beat
// every 3 s, asks who holds a block, announces what this machine shares, and takes the hole-punch
// requests that the server relays. Its threads stop cooperatively: the stop flag, receive time-outs,
// closing the main socket and pauses that end on stop.
class CP2PClient {
public:
    CP2PClient(const CString& host, unsigned short port);
    ~CP2PClient();
    CP2PClient(const CP2PClient&) = delete;
    CP2PClient& operator=(const CP2PClient&) = delete;

    bool Start();
    bool Stop();
    bool IsStarted() const { return m_started; }

    bool QueryResource(const CString& key, int block, std::list<P2SPSource>& out);
    // An empty list shares the whole file.
    bool ShareResource(const CString& key, const std::list<int>& blocks);
    // Announces newly finished blocks of a download whose data file in the shared folder is
    // `baseName` + ".p2sp"; true at once when the file is already shared whole.
    bool CommitResource(const CString& key, const CString& baseName, const std::list<int>& blocks);
    // A connected session to the peer, owned by the caller; null when the peer cannot be reached.
    // Its waits end early once `stop` is set.
    std::unique_ptr<CP2PSessionOnUDP> CreateSession(const P2SPSource& peer, const std::atomic<bool>* stop = nullptr);
    CString GetEndpoint(bool publicEndpoint);
    bool SendQuit();
    CString GetPeerId() const;
    int GetWelcomeNumber() const { return m_welcome; }
    const CString& GetServerText() const { return m_serverText; }
    void SetServerText(const CString& text) { m_serverText = text; }
    // The server's address and port as resolved.
    const peerwire::Endpoint& GetServerEndpoint() const { return m_server; }

    bool StopRequested() const { return m_stop; }

    // Receive time-outs and the heart-beat pause, in milliseconds (tests shorten them).
    static void SetTimings(int receiveMs, int heartBeatMs);

private:
    bool StartLocked(bool withMainLoop);
    void StopThreads(bool withMainLoop);
    bool Login();
    // Sends `request` and waits for an answer of `expected` type from the server, two attempts;
    // the answer's body offset, or -1. `answer` holds the last datagram received.
    int Exchange(const std::string& request, int expected, peerwire::UdpSocket& socket, int timeoutMs,
                 std::string& answer);
    int ReceiveFromServer(peerwire::UdpSocket& socket, int timeoutMs, std::string& text);
    bool LearnLocalEndpoint();
    bool OpenSocket(peerwire::UdpSocket& socket);
    void MainLoop();
    void HeartBeatLoop();
    void Relogin();
    // A relayed MAKE_HOLE: the peer at `peerAddress` wants to read from this machine.
    void AcceptHoleRequest(const std::string& peerAddress);
    void StopAcceptServices();
    // Waits `ms` or until the stop request; true when stopped.
    bool Pause(int ms);

    CString m_publicAddr;
    unsigned short m_publicPort = 0;
    CString m_localAddr;
    unsigned short m_localPort = 0;
    CString m_peerId;
    peerwire::UdpSocket m_main;
    peerwire::Endpoint m_server;
    bool m_serverKnown = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    std::thread m_mainLoop, m_heartBeat, m_sharing;
    // Accept services by the requester's peer address as relayed; the main loop and Stop use it.
    std::mutex m_acceptGuard;
    std::map<std::string, std::unique_ptr<CP2PSessionOnUDP>> m_accepts;
    int m_welcome = 0;
    CString m_serverText;
    mutable std::mutex m_fields;  // public and local endpoint, peer id
    std::mutex m_startStop;       // around Start and Stop
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
};

// The client of a server text ("host:port"), made and started on first use; null when the text has
// no ':'.
CP2PClient* CreateP2PClientInstance(const CString& serverText);
// Engine release: stops and destroys every client, then deletes the shared copies.
void ReleaseP2PClients();
// Whether a peer is on this machine's network (its public address is the client's).
bool IsSameNetwork(P2SPSource& source);
// This machine's address for peers: the engine setting, else the first non-loopback IPv4 address.
CString GetLocalIP();
// A datagram socket of the engine, bound to `port` (0: any) and, with the binding setting, to the
// local address.
bool MakeUDPSocket(peerwire::UdpSocket& socket, unsigned short port);
// The wire's GBK text and the engine's strings.
CString WireToText(const std::string& text);
std::string TextToWire(const CString& text);
