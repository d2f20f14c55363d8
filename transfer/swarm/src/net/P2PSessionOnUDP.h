#pragma once

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PeerWire/PeerMessage.h"
#include "PeerWire/UdpSocket.h"
#include "net/INetSession.h"
#include "net/P2SPSource.h"

class CFileMappingFile;

// One UDP conversation with another engine. Outgoing, it asks the peer exchange to broker a hole
// (MAKE_HOLE, then FIN_HOLE or the peer's P2P_TRASH), greets the peer and reads from it. Incoming
// (the accept service), it punches towards a requester the server named and answers that
// requester's reads until it has been idle for a while or is stopped.
class CP2PSessionOnUDP : public INetSession {
public:
    CP2PSessionOnUDP(const P2SPSource& peer, const peerwire::Endpoint& server, const CString& serverText);
    ~CP2PSessionOnUDP() override;
    CP2PSessionOnUDP(const CP2PSessionOnUDP&) = delete;
    CP2PSessionOnUDP& operator=(const CP2PSessionOnUDP&) = delete;

    // Waits end early when this flag is set (the task's or the peer tester's stop request).
    void SetStopFlag(const std::atomic<bool>* stop) { m_externalStop = stop; }

    bool Connect();
    // Reads may ask ahead up to `end` (the block's end): a few further pieces of the length the
    // caller reads are asked for before the one it waits for comes, so a read waits for the
    // network once per window, not once per piece. Without it every read waits for its answer.
    void SetReadLimit(long long end) { m_readEnd = end; }
    int Read(const CString& fileMD5, unsigned char* buffer, int bufferSize, long long position, int length,
             bool keepConnection) override;
    int TestSpeed() override;
    bool AnsweredWrongly() const override { return m_wrongAnswer; }
    bool QueryFinishedBlocks(const CString& fileMD5, std::list<int>& blocks, bool& whole);

    bool StartAcceptService();
    bool PunchHole();
    bool IsAccepting() const { return m_accepting; }
    // Ends the accept thread (it sees the flag and its socket is woken) and waits for it.
    void StopAcceptService();

    P2SPSource GetPeer() const;

    // Receive time-out, the accept service's idle limit and the speed test's length, in
    // milliseconds (tests shorten them).
    static void SetTimings(int receiveMs, int acceptIdleMs, int speedTestMs);

private:
    bool OpenSocket();
    bool Stopping() const;
    // One datagram from the server (`fromServer`) or from the peer's public or local address,
    // within the receive time-out; 0 when none came, -1 on a socket error.
    int Receive(char* buffer, std::size_t capacity, peerwire::Endpoint& from, bool fromServer, int timeoutMs = -1);
    bool FromPeer(const peerwire::Endpoint& from) const;
    // The peer's endpoint that this session talks to: the local one of a peer on this network,
    // else the public one (under m_peerGuard).
    P2SPSource::Endpoint TargetEndpointLocked();
    peerwire::Endpoint GetTargetAddress(bool* sameNetwork = nullptr);
    // Stores an address the peer was seen at as that endpoint.
    void AdoptPeerEndpoint(const peerwire::Endpoint& seen);
    unsigned short BindSessionPort(bool& ok);
    bool MakeHole();
    bool P2PConnect();
    void AcceptLoop();
    void AnswerReadFile(const std::string& body, const peerwire::Endpoint& to);
    void AnswerFinishedBlocks(const std::string& body, const peerwire::Endpoint& to);
    // Read-ahead: asks for the pieces after `offset`, up to the window and the limit.
    void AskAhead(const std::string& key, long long offset, int length);
    // Keeps an answer to a read asked ahead (true), or leaves it to the caller (false).
    // The datagram is the `size` bytes received last.
    bool KeepEarlyAnswer(const std::string& key, long long awaited, int size, bool& laterCame);
    // The kept answer for `offset` copied into `buffer`: its size, or -1 when none is kept.
    int TakeEarlyAnswer(const std::string& key, long long offset, unsigned char* buffer, int bufferSize);
    int CopyReadAnswer(const peerwire::ReadReply& reply, unsigned char* buffer, int bufferSize);
    struct EarlyAnswer {
        std::vector<char> bytes;
        int size = 0;
    };
    // Forgets a kept answer; its buffer becomes a spare.
    void DropEarlyAnswer(std::map<long long, EarlyAnswer>::iterator kept);

    peerwire::UdpSocket m_socket;
    peerwire::Endpoint m_server;
    CString m_serverText;
    unsigned short m_boundPort = 0;
    std::atomic<bool> m_stop{false};
    const std::atomic<bool>* m_externalStop = nullptr;
    std::atomic<bool> m_accepting{false};
    std::atomic<bool> m_wrongAnswer{false};
    std::thread m_acceptThread;
    mutable std::mutex m_peerGuard;  // the peer record: the accept thread and the main loop's PunchHole
    P2SPSource m_peer;
    // Read-ahead (the reading thread's alone): the pieces asked for and not yet answered, and the
    // answers that came before they were read.
    long long m_readEnd = -1;
    int m_receiveRoom = 0;
    std::string m_aheadKey;
    std::set<long long> m_asked;
    std::map<long long, EarlyAnswer> m_early;
    std::vector<char> m_received;
    std::vector<std::vector<char>> m_spare;
    // The accept thread's file: the one its requester reads, held across the reads.
    CString m_servedName;
    std::shared_ptr<CFileMappingFile> m_servedFile;
    std::vector<unsigned char> m_servedData;
    std::vector<char> m_answer;
};
