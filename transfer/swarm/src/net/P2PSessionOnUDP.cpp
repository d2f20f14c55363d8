/*
 * Carries one conversation with one peer over a UDP socket, from either end. The reading end calls
 * Connect, which has the server arrange a hole and then greets the peer; after that Read,
 * TestSpeed and QueryFinishedBlocks each send a request and wait for its answer. The serving end
 * calls StartAcceptService, whose thread punches the hole and answers those requests until it is
 * stopped or the peer stays silent too long. Both ends send to the endpoint held in m_peer,
 * guarded by m_peerGuard and corrected as real source addresses are learnt, and both receive
 * through one filter. Read keeps its read-ahead state between calls without a lock, so one thread
 * at a time may read.
 */
#include "net/P2PSessionOnUDP.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "AutoLock.h"
#include "Log4C.h"
#include "Threads.h"
#include "net/P2PClient.h"
#include "store/FileMappingFile.h"
#include "store/P2SPTaskProgress.h"
#include "store/SharedFileMng.h"
#ifdef SWARM_LYING_PEER
#include "LyingPeer.h"
#endif

namespace pw = peerwire;

namespace {

// Waits in milliseconds. They are atomic because SetTimings may change them while readers and
// accept threads load them.
std::atomic<int> g_sessionReceiveMs{5000};
std::atomic<int> g_acceptIdleMs{60000};
std::atomic<int> g_speedTestMs{3000};

constexpr int kAttempts = 2;
constexpr int kBindTries = 10;
// A receive is cut into slices so that a stop request ends it soon.
constexpr int kSliceMs = 200;
// After a P2P_TRASH has come through, the hole is known: a third one is waited for only briefly,
// not for a whole receive time-out.
constexpr int kTrashLingerMs = 100;
// A peer that has just finished its file answers "FD" while it moves the file into place: such an
// answer is asked again after a pause, and only one that lasts the whole grace counts as wrong.
constexpr int kFailedAnswerPauseMs = 300;
constexpr int kFailedAnswerGraceMs = 3000;
// What an answer may carry: a datagram holds at most 65507 bytes, so reads and speed tests are
// capped below that, and the engine asks for no more than 1024 bytes of speed test.
constexpr int kMaxReadLength = 60000;
constexpr int kMaxSpeedAnswer = 1024;
constexpr std::size_t kMaxDatagram = 65507;
// Larger than the biggest datagram (71680 against 65507), so a block list is received whole and
// Receive still has room for its ending zero.
constexpr std::size_t kBlockListBuffer = 71680;
// Read-ahead: the receive buffer asked for, and the most pieces asked ahead of the awaited one.
constexpr int kReadAheadBuffer = 4 << 20;
constexpr int kMaxReadAhead = 16;

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time neither cuts a wait short nor
// stretches it. Fractions are cut off: 1.9 ms counts as 1.
long long ElapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

pw::Endpoint EndpointOf(const CString& address, unsigned short port) { return {TextToWire(address), port}; }

pw::Endpoint EndpointOf(const P2SPSource& peer, P2SPSource::Endpoint which)
{
    CString address;
    unsigned short port = 0;
    peer.GetEndpoint(which, address, port);
    return EndpointOf(address, port);
}

CString EndpointText(const pw::Endpoint& e) { return WireToText(pw::FormatEndpoint(e)); }

}  // namespace

void CP2PSessionOnUDP::SetTimings(int receiveMs, int acceptIdleMs, int speedTestMs)
{
    g_sessionReceiveMs = receiveMs;
    g_acceptIdleMs = acceptIdleMs;
    g_speedTestMs = speedTestMs;
}

CP2PSessionOnUDP::CP2PSessionOnUDP(const P2SPSource& peer, const pw::Endpoint& server, const CString& serverText)
    : m_server(server), m_serverText(serverText), m_peer(peer)
{}

// The accept thread uses m_socket, so it is joined before the socket is closed.
CP2PSessionOnUDP::~CP2PSessionOnUDP()
{
    StopAcceptService();
    m_socket.Close();
}

void CP2PSessionOnUDP::StopAcceptService()
{
    // The flag is set before the shutdown: the receive that the shutdown wakes then finds the stop
    // request and the loop ends without logging an error. Calling this again is harmless, because
    // only a joinable thread is joined, but the accept thread must not call it, as it would wait
    // for itself.
    m_stop = true;
    m_socket.Shutdown();  // wakes the accept thread's receive
    if (m_acceptThread.joinable()) m_acceptThread.join();
}

// Returns a copy, so callers can log or compare the peer without holding the lock while
// AdoptPeerEndpoint may be changing it.
P2SPSource CP2PSessionOnUDP::GetPeer() const
{
    std::lock_guard<std::mutex> guard(m_peerGuard);
    return m_peer;
}

bool CP2PSessionOnUDP::OpenSocket()
{
    m_socket.Close();
    return MakeUDPSocket(m_socket, 0);
}

// Two sources can end a wait: this session's own stop and, when one was given, the caller's flag.
// That flag is only pointed to, so it must outlive the waits of the session.
bool CP2PSessionOnUDP::Stopping() const { return m_stop || (m_externalStop && m_externalStop->load()); }

// Compares addresses only, not ports: a peer behind a router may answer from another port than the
// one it was asked on, and MakeHole and P2PConnect learn the real port from just such datagrams.
// An empty local address is skipped, so that it cannot match an empty sender address.
bool CP2PSessionOnUDP::FromPeer(const pw::Endpoint& from) const
{
    std::lock_guard<std::mutex> guard(m_peerGuard);
    const CString address = WireToText(from.address);
    return address == m_peer.strPublicAddr || (!m_peer.strLocalAddr.IsEmpty() && address == m_peer.strLocalAddr);
}

// Returns the datagram's size, 0 on a time-out or stop request, or -1 on a socket error. A
// negative `timeoutMs` means the session's default, while 0 returns at once without reading. The
// limit covers the whole call, so dropped datagrams from strangers do not prolong it.
int CP2PSessionOnUDP::Receive(char* buffer, std::size_t capacity, pw::Endpoint& from, bool fromServer, int timeoutMs)
{
    const auto start = Clock::now();
    const int limit = timeoutMs < 0 ? g_sessionReceiveMs.load() : timeoutMs;
    for (;;) {
        const long long left = limit - ElapsedMs(start);
        if (left <= 0 || Stopping()) return 0;
        bool timedOut = false;
        // With 450 ms left and nothing arriving, the waits are about 200, 200 and 50 ms, with the
        // stop request checked before each.
        const int n = m_socket.ReceiveFrom(buffer, capacity, static_cast<int>(std::min<long long>(left, kSliceMs)),
                                           from, &timedOut);
        if (n < 0) return -1;
        // Text answers are read up to their end: the byte after the datagram ends them.
        if (static_cast<std::size_t>(n) < capacity) buffer[n] = 0;
        if (timedOut) continue;
        // Only the parties of this conversation are heard; anyone else's datagram is dropped.
        if (fromServer ? from == m_server || FromPeer(from) : FromPeer(from)) return n;
    }
}

// The caller must hold m_peerGuard, which is not recursive, so nothing called from here may use
// GetPeer. The choice is made anew each time from m_peer; sending and adopting both go through it,
// so an adopted endpoint lands in the slot that the next send reads.
P2SPSource::Endpoint CP2PSessionOnUDP::TargetEndpointLocked()
{
    return IsSameNetwork(m_peer) ? P2SPSource::LOCAL_ENDPOINT : P2SPSource::PUBLIC_ENDPOINT;
}

pw::Endpoint CP2PSessionOnUDP::GetTargetAddress(bool* sameNetwork)
{
    std::lock_guard<std::mutex> guard(m_peerGuard);
    const P2SPSource::Endpoint which = TargetEndpointLocked();
    if (sameNetwork) *sameNetwork = which == P2SPSource::LOCAL_ENDPOINT;
    return EndpointOf(m_peer, which);
}

// Stores the address a peer was really seen at, in the slot in use: the local one for a peer on
// this network, else the public one. Later sends through GetTargetAddress then go there.
void CP2PSessionOnUDP::AdoptPeerEndpoint(const pw::Endpoint& seen)
{
    std::lock_guard<std::mutex> guard(m_peerGuard);
    m_peer.SetEndpoint(TargetEndpointLocked(), WireToText(seen.address), seen.port);
}

// The hole comes first because it settles the endpoint that P2PConnect greets. If either step
// fails the session is not connected, though the socket stays open.
bool CP2PSessionOnUDP::Connect()
{
    if (!m_socket.IsOpen() && !OpenSocket()) return false;
    return MakeHole() && P2PConnect();
}

// Finds a local port for the session and moves the socket onto it. `ok` is false only when the
// dummy packet could not be sent or the port could not be read; the return value is then 0.
unsigned short CP2PSessionOnUDP::BindSessionPort(bool& ok)
{
    ok = true;
    // The port is settled once per session. A later call returns it and leaves the socket alone,
    // so a hole already made through that socket is not lost.
    if (m_boundPort != 0) return m_boundPort;
    ok = false;
    // Sending to the server first gives the socket a port and shows the server where this
    // session's datagrams come from.
    if (m_socket.SendTo(m_server, pw::BuildDummy()) < 0) {
        P2SPLog(L"[ERROR]: Send [MSG_DUMMY] packet to server failed!Error code:%d", errno);
        return 0;
    }
    pw::Endpoint self;
    if (!m_socket.LocalEndpoint(self)) {
        P2SPLog(L"[ERROR]: Get socket name failed!Error code:%d.", errno);
        return 0;
    }
    // The port is noted before the close, which forgets it, and the close comes before the new
    // bind, because the old socket still holds that port.
    m_boundPort = self.port;
    m_socket.Close();
    ok = true;
    // The port the server has just seen, or one close to it.
    for (int k = 0; k < kBindTries; ++k) {
        m_boundPort = static_cast<unsigned short>(m_boundPort + k);
        if (MakeUDPSocket(m_socket, m_boundPort)) {
            P2SPLog(L"[Info]: Bind addr for p2p socket to %d ok!", static_cast<int>(m_boundPort));
            return m_boundPort;
        }
    }
    P2SPLog(L"[Info]: Bind addr for p2p socket failed!");
    // With no candidate port free, any port will do: the session still needs an open socket for
    // the requests that follow.
    MakeUDPSocket(m_socket, 0);
    return m_boundPort;
}

// Asks the server to have the peer punch a hole, then learns the peer's endpoint in one of two
// ways: from the body of the server's FIN_HOLE, or from the source of the peer's own P2P_TRASH.
// FIN_HOLE wins whenever it arrives before the wait ends; otherwise the source of the last
// P2P_TRASH is adopted.
bool CP2PSessionOnUDP::MakeHole()
{
    P2SPSource peer = GetPeer();
    const bool near = IsSameNetwork(peer);
    const CString publicText = peer.GetEndpointText(P2SPSource::PUBLIC_ENDPOINT);
    P2SPLog(L"[INFO]: Prepare to invite '%s' to make hole.", publicText);
    CString localIp;
    if (CP2PClient* client = CreateP2PClientInstance(m_serverText)) {
        // GetEndpoint gives "address:port", but that port belongs to the client's main socket.
        // Only the address is kept, and the session's own port is put beside it in the request.
        const CString local = client->GetEndpoint(false);
        const int colon = local.Find(L':');
        localIp = colon < 0 ? local : local.Left(colon);
    }
    bool bound = false;
    const unsigned short port = BindSessionPort(bound);
    const std::string request =
        pw::BuildMakeHole(EndpointOf(localIp, bound ? port : 0), EndpointOf(peer, P2SPSource::PUBLIC_ENDPOINT));
    bool trashSeen = false;
    pw::Endpoint hole;
    // trashCount starts again with each attempt, while trashSeen and `hole` live across them. One
    // P2P_TRASH is therefore enough to succeed, and a second request goes out only when none came.
    for (int attempt = 0; attempt < kAttempts && !Stopping(); ++attempt) {
        if (m_socket.SendTo(m_server, request) < 0) {
            P2SPLog(L"[ERROR]: Send [MAKE_HOLE] packet to server failed!Error code:%d", errno);
            continue;
        }
        P2SPLog(L"[INFO]: Send [MAKE_HOLE] packet to server ok.");
        int trashCount = 0;
        for (;;) {
            P2SPLog(L"[INFO]: Waiting for [FIN_HOLE] command from server ...");
            char buffer[pw::kServerDatagram];
            pw::Endpoint from;
            // Until the first P2P_TRASH the full receive time-out applies; after it each further
            // wait is 100 ms. For a distant peer whose two packets arrive and whose FIN_HOLE is
            // lost, the method ends about 100 ms after the second packet instead of after 5 s.
            const int n = Receive(buffer, sizeof buffer - 1, from, true, trashCount > 0 ? kTrashLingerMs : -1);
            if (n <= 0) {
                if (trashCount == 0) P2SPLog(L"[ERROR]: Recv [FIN_HOLE] packet error!Error code:%d", errno);
                break;
            }
            const std::string datagram(buffer, static_cast<std::size_t>(n));
            std::size_t at = 0;
            const int type = pw::GetPacketType(datagram, at);
            if (type == pw::FIN_HOLE && from == m_server) {
                // A body that names no endpoint names no hole either: as good as none (the design
                // went on with an empty address, and the greeting that followed went nowhere).
                pw::Endpoint finHole;
                if (at + 1 >= datagram.size() || !pw::ParseEndpoint(pw::BodyOf(datagram, at), finHole)) {
                    P2SPLog(L"[EXCEPTION]: [FIN_HOLE] packet miss param!\n%s", WireToText(datagram));
                    break;
                }
                P2SPLog(L"[INFO]: Recv [FIN_HOLE] packet ok,remote hole address is '%s'.", EndpointText(finHole));
                AdoptPeerEndpoint(finHole);
                P2SPLog(L"[INFO]: Request make hole to '%s' ok.", publicText);
                return true;
            }
            if (type == pw::P2P_TRASH && from != m_server) {
                hole = from;
                trashSeen = true;
                P2SPLog(L"[INFO]: Recv [P2P_TRASH] packet ok,remote hole address is'%s'.", EndpointText(from));
                // A peer on this network punches with two P2P_TRASH and sends no FIN_HOLE: its
                // second ends the wait (otherwise a third, or the server's FIN_HOLE, is waited for).
                if (++trashCount >= (near ? 2 : 3)) break;
                continue;
            }
            break;
        }
        if (trashSeen) break;
    }
    if (!trashSeen) {
        P2SPLog(L"[ERROR]: Request make hole to '%s' failed!", publicText);
        return false;
    }
    AdoptPeerEndpoint(hole);
    P2SPLog(L"[INFO]: Request make hole to '%s' ok.", publicText);
    return true;
}

// Greets the peer through the new hole, to prove that datagrams pass both ways before anything is
// read. The target is fetched anew for each attempt.
bool CP2PSessionOnUDP::P2PConnect()
{
    const std::string request = pw::BuildConnect();
    for (int attempt = 0; attempt < kAttempts && !Stopping(); ++attempt) {
        const pw::Endpoint target = GetTargetAddress();
        if (m_socket.SendTo(target, request) < 0) {
            P2SPLog(L"[ERROR]: Send [P2P_CONNECT] packet failed!Error code:%d", errno);
            continue;
        }
        P2SPLog(L"[INFO]: Send [P2P_CONNECT] packet to '%s' ok.", EndpointText(target));
        const auto start = Clock::now();
        while (!Stopping() && ElapsedMs(start) < g_sessionReceiveMs) {
            char buffer[pw::kServerDatagram];
            pw::Endpoint from;
            // The lower bound of 1 matters: the time may run out between the loop's check and this
            // line, and a negative value would make Receive wait its full default time.
            const int n = Receive(buffer, sizeof buffer - 1, from, false,
                                  static_cast<int>(std::max<long long>(1, g_sessionReceiveMs - ElapsedMs(start))));
            if (n <= 0) break;
            std::size_t at = 0;
            // Other packets, such as a P2P_TRASH still on its way from the punching, are skipped
            // without using up the attempt; the time left is counted from the send, so they do not
            // extend it either.
            if (pw::GetPacketType(buffer, static_cast<std::size_t>(n), at) != pw::P2P_CONNECT_RE) continue;
            P2SPLog(L"[INFO]: Recv [P2P_CONNECT_RES] packet from '%s'ok.", EndpointText(from));
            if (from != target) {
                P2SPLog(L"[EXCEPTION]: [P2P_CONNECT_RES] comes from an unexpected peer '%s'!\n", EndpointText(from));
                AdoptPeerEndpoint(from);
            }
            P2SPLog(L"[INFO]: Connect to '%s' by P2P ok!", EndpointText(GetTargetAddress()));
            return true;
        }
        P2SPLog(L"[ERROR]: Recv [P2P_CONNECT_RES] packet error!Error code:%d", errno);
    }
    P2SPLog(L"[ERROR]: Connect to '%s' by P2P failed!", GetPeer().GetEndpointText(P2SPSource::PUBLIC_ENDPOINT));
    return false;
}

// Returns the number of bytes answered, 0 when the peer reports the end, or -1 when both attempts
// are used up or a stop was requested. After -1, m_wrongAnswer tells whether some answer was
// wrong, as opposed to the peer merely staying silent.
int CP2PSessionOnUDP::Read(const CString& fileMD5, unsigned char* buffer, int bufferSize, long long position,
                           int length, bool)
{
    m_wrongAnswer = false;
    const int asked = std::min(length, bufferSize);
    const std::string key = TextToWire(fileMD5);
    const long long offset = position;
    // Pieces are remembered by offset alone, so those of another file must go before the first
    // lookup, or their bytes would be returned as this file's.
    if (key != m_aheadKey) {
        m_aheadKey = key;
        m_asked.clear();
        while (!m_early.empty()) DropEarlyAnswer(m_early.begin());
    }
    // Pieces before this one are not read any more.
    m_asked.erase(m_asked.begin(), m_asked.lower_bound(offset));
    while (!m_early.empty() && m_early.begin()->first < offset) DropEarlyAnswer(m_early.begin());
    const int early = TakeEarlyAnswer(key, offset, buffer, bufferSize);
    if (early >= 0) {
        // Taking a kept piece frees a place in the window, so the next piece is asked for before
        // returning. A caller reading in order thus keeps requests under way even when it never
        // has to wait.
        AskAhead(key, offset, asked);
        return early;
    }
    const std::string request = pw::BuildReadFile(key, offset, asked);
    // Kept across reads: an answer kept early takes this buffer with it and leaves a spare one.
    std::vector<char>& received = m_received;
    // The extra 1024 bytes leave room for the reply's fields in front of the data and for the
    // ending zero.
    if (received.size() < static_cast<std::size_t>(asked) + 1024)
        received.resize(static_cast<std::size_t>(asked) + 1024);
    auto failedSince = Clock::time_point{};
    for (int attempt = 0; attempt < kAttempts && !Stopping(); ++attempt) {
        const pw::Endpoint target = GetTargetAddress();
        // A piece asked ahead already is waited for; a second attempt asks again.
        if ((attempt > 0 || !m_asked.count(offset)) && m_socket.SendTo(target, request) < 0) {
            P2SPLog(L"[ERROR]: Send [READ_FILE] packet failed!Error code:%d.", errno);
            continue;
        }
        // The awaited piece no longer counts as read-ahead. The pieces after it are asked for
        // before the wait begins, so their answers travel while this one is still on its way.
        m_asked.erase(offset);
        AskAhead(key, offset, asked);
        int n = 0;
        bool askedAgain = false;
        const auto start = Clock::now();
        for (;;) {
            pw::Endpoint from;
            const long long left = g_sessionReceiveMs - ElapsedMs(start);
            n = left > 0 ? Receive(received.data(), received.size(), from, false, static_cast<int>(left)) : 0;
            if (n <= 0) break;
            std::size_t at = 0;
            if (pw::GetPacketType(received.data(), static_cast<std::size_t>(n), at) != pw::READ_FILE_RES) continue;
            bool laterCame = false;
            // False means that this datagram decides the attempt: it is the awaited piece, an end
            // or failure answer, or something wrong, and is judged below. True means it was kept
            // or dropped and the wait goes on.
            if (!KeepEarlyAnswer(key, offset, n, laterCame)) break;
            // The peer answers in the order asked: a later piece's answer means this one's was lost.
            if (laterCame && !askedAgain) {
                // Once per attempt is enough. While waiting for offset 0 with 1000 and 2000 asked
                // ahead, the answer for 1000 sends the request for 0 again; the answer for 2000 is
                // then only kept. If the first answer for 0 was merely late, its duplicate is
                // dropped during a later read as an offset already passed.
                askedAgain = true;
                m_socket.SendTo(target, request);
            }
        }
        if (n <= 0) {
            P2SPLog(L"[INFO]: Recv [READ_FILE_RES] packet failed!Error code:%d", errno);
            m_asked.clear();  // their answers are lost too
            continue;
        }
        const pw::ReadReply reply = pw::ParseReadFileReply(received.data(), static_cast<std::size_t>(n), key, offset);
        switch (reply.status) {
        case pw::ReadReplyStatus::End:
            P2SPLog(L"[EVENT]: Thread(0x%x) read %d bytes from '%s'!", CurrentThreadTag(), 0,
                    GetPeer().GetEndpointText(P2SPSource::PUBLIC_ENDPOINT));
            return 0;
        case pw::ReadReplyStatus::Data: return CopyReadAnswer(reply, buffer, bufferSize);
        case pw::ReadReplyStatus::WrongKey: P2SPLog(L"[EXCEPTION]: Recved unexpected file data!"); break;
        case pw::ReadReplyStatus::WrongOffset: P2SPLog(L"[EXCEPTION]: Recved unexpected file block data!"); break;
        default:
            P2SPLog(L"[EXCEPTION]: Remote peer read file failed!");
            m_asked.clear();  // the pause below drops whatever answers them
            if (failedSince == Clock::time_point{}) failedSince = Clock::now();
            // The grace runs from the first failed answer of this call, and a pause begins only if
            // it can end within it: with 300 and 3000 ms, up to 2700 ms after that first answer.
            // Later failures count as wrong and use up attempts.
            if (ElapsedMs(failedSince) + kFailedAnswerPauseMs <= kFailedAnswerGraceMs) {
                // The pause also takes in late answers to the requests made so far.
                const auto pause = Clock::now();
                for (long long left = kFailedAnswerPauseMs; left > 0; left = kFailedAnswerPauseMs - ElapsedMs(pause)) {
                    pw::Endpoint from;
                    if (Receive(received.data(), received.size(), from, false, static_cast<int>(left)) <= 0) break;
                }
                // Cancels the loop's increment, so asking again during the grace costs no attempt.
                // The request really is sent again, because m_asked was emptied above.
                --attempt;
                continue;
            }
            break;
        }
        // Reached only by answers that came and were wrong; a failed send or a time-out continues
        // past it.
        m_wrongAnswer = true;
    }
    return -1;
}

int CP2PSessionOnUDP::CopyReadAnswer(const pw::ReadReply& reply, unsigned char* buffer, int bufferSize)
{
    // Only the bytes answered are handed on: the rest of the caller's buffer is left as it is.
    std::memcpy(buffer, reply.data, std::min<std::size_t>(reply.size, static_cast<std::size_t>(bufferSize)));
    P2SPLog(L"[EVENT]: Thread(0x%x) read %d bytes from '%s'!", CurrentThreadTag(), static_cast<int>(reply.size),
            GetPeer().GetEndpointText(P2SPSource::PUBLIC_ENDPOINT));
    return static_cast<int>(reply.size);
}

// Sends requests for the pieces after `offset` so that their answers arrive while the caller uses
// this one. It assumes that the caller goes on in steps of `length`, since a piece is found again
// only by its exact offset. A negative m_readEnd turns it off. A failed send only ends the asking;
// Read asks for the piece itself when its turn comes.
void CP2PSessionOnUDP::AskAhead(const std::string& key, long long offset, int length)
{
    if (m_readEnd < 0 || length <= 0) return;
    // Done once per session: the result is kept at 1 or more, so that 0 goes on meaning "not asked
    // yet" even when the call yields nothing.
    if (m_receiveRoom == 0) m_receiveRoom = std::max(1, m_socket.SetReceiveBuffer(kReadAheadBuffer));
    // The answers on their way and kept must fit the receive buffer with room to spare, or the
    // kernel drops them.
    const int window = std::min(kMaxReadAhead, m_receiveRoom / (length + length / 4 + 1024) - 1);
    const pw::Endpoint target = GetTargetAddress();
    for (long long next = offset + length; next < m_readEnd; next += length) {
        if (m_asked.count(next) || m_early.count(next)) continue;
        // Answers kept count as well as those on their way. For pieces of 32768 bytes each is
        // reckoned at 32768 + 8192 + 1024 = 41984; a room of 200000 bytes holds 4 of them, less 1
        // makes a window of 3. A very small room gives -1, and nothing is asked ahead.
        if (static_cast<int>(m_asked.size() + m_early.size()) >= window) break;
        // The last piece is cut at the end: with m_readEnd at 100000 and steps of 40000, the piece
        // at 80000 is asked for with 20000 bytes.
        const int piece = static_cast<int>(std::min<long long>(length, m_readEnd - next));
        if (m_socket.SendTo(target, pw::BuildReadFile(key, next, piece)) < 0) break;
        m_asked.insert(next);
    }
}

// Sorts a READ_FILE_RES lying in m_received while Read waits for `awaited`. `laterCame` is set to
// true only when a piece beyond it was kept, and is otherwise left as the caller set it.
bool CP2PSessionOnUDP::KeepEarlyAnswer(const std::string& key, long long awaited, int size, bool& laterCame)
{
    const pw::ReadReply reply = pw::ParseReadFileReply(m_received.data(), static_cast<std::size_t>(size), key);
    if (reply.status != pw::ReadReplyStatus::Data || reply.offset == awaited) return false;
    // The erase is also the test: it succeeds only for a piece asked for and not yet answered. A
    // second copy of a later piece therefore is not kept again but goes back to Read as an answer
    // at the wrong offset.
    if (m_asked.erase(reply.offset)) {
        // The datagram stays where it was received; the next receive goes to a spare buffer.
        EarlyAnswer& kept = m_early[reply.offset];
        // Noted before the swap, which leaves m_received empty. A spare may come from a read with
        // smaller pieces, so the buffer is brought back to this size before the next receive.
        const std::size_t capacity = m_received.size();
        kept.bytes.swap(m_received);
        kept.size = size;
        if (!m_spare.empty()) {
            m_received.swap(m_spare.back());
            m_spare.pop_back();
        }
        if (m_received.size() < capacity) m_received.resize(capacity);
        laterCame = reply.offset > awaited;
        return true;
    }
    // A late second answer to a piece read already is dropped; data nobody asked for is the
    // caller's wrong answer.
    return reply.offset < awaited;
}

int CP2PSessionOnUDP::TakeEarlyAnswer(const std::string& key, long long offset, unsigned char* buffer, int bufferSize)
{
    const auto kept = m_early.find(offset);
    if (kept == m_early.end()) return -1;
    const EarlyAnswer& answer = kept->second;
    const int size =
        CopyReadAnswer(pw::ParseReadFileReply(answer.bytes.data(), static_cast<std::size_t>(answer.size), key, offset),
                       buffer, bufferSize);
    // Dropping moves the bytes out and erases the entry that `answer` refers to, so it has to come
    // after the copy.
    DropEarlyAnswer(kept);
    return size;
}

// Hands the buffer to the spares before erasing the entry, so that a steady run of reads reuses
// its buffers. The iterator is invalid afterwards; loops over m_early must take begin() again.
void CP2PSessionOnUDP::DropEarlyAnswer(std::map<long long, EarlyAnswer>::iterator kept)
{
    m_spare.push_back(std::move(kept->second.bytes));
    m_early.erase(kept);
}

// Measures the peer's rate in bytes per second by asking and receiving one answer at a time, so
// round-trip time counts as well as bandwidth. 300 answers of 1000 bytes in 3000 ms give 300000 *
// 1000 / 3000 = 100000.
int CP2PSessionOnUDP::TestSpeed()
{
    const std::string request = pw::BuildTestSpeed(kMaxSpeedAnswer);
    const auto start = Clock::now();
    long long total = 0;
    while (!Stopping() && ElapsedMs(start) <= g_speedTestMs) {
        if (m_socket.SendTo(GetTargetAddress(), request) < 0) {
            P2SPLog(L"[ERROR]: Send [TEST_SPEED] packet failed!Error code:%d", errno);
            continue;
        }
        char buffer[2048];
        pw::Endpoint from;
        // This wait has the session's default time-out, not the test's: a lost answer near the end
        // can take the test past its 3 s, and the rate is then reckoned over the longer time.
        const int n = Receive(buffer, sizeof buffer, from, false);
        if (n <= 0) {
            P2SPLog(L"[ERROR]: Recv [TEST_SPEED_RES] packet failed!Error code:%d", errno);
            continue;
        }
        total += n;
    }
    const long long ms = std::max<long long>(1, ElapsedMs(start));
    return static_cast<int>(std::min<long long>(total * 1000 / ms, 0x7fffffff));
}

// Asks once and does not repeat a lost request. The peer's blocks are appended to `blocks`, which
// is not emptied first, and `whole` is written only on success.
bool CP2PSessionOnUDP::QueryFinishedBlocks(const CString& fileMD5, std::list<int>& blocks, bool& whole)
{
    if (m_socket.SendTo(GetTargetAddress(), pw::BuildQueryFinishedBlocks(TextToWire(fileMD5))) < 0) {
        P2SPLog(L"[ERROR]: Send [QUERY_FINBLK] packet failed!Error code:%d", errno);
        return false;
    }
    std::vector<char> buffer(kBlockListBuffer);
    const auto start = Clock::now();
    for (;;) {
        pw::Endpoint from;
        const long long left = g_sessionReceiveMs - ElapsedMs(start);
        const int n = left > 0 ? Receive(buffer.data(), buffer.size(), from, false, static_cast<int>(left)) : 0;
        if (n <= 0) {
            P2SPLog(L"[ERROR]: Recv [QUERY_FINBLK_RES] packet failed!Error code:%d", errno);
            return false;
        }
        const std::string datagram(buffer.data(), static_cast<std::size_t>(n));
        std::size_t at = 0;
        if (pw::GetPacketType(datagram, at) != pw::QUERY_FINBLK_RES) continue;
        const pw::BlockList list = pw::ParseBlockList(pw::BodyOf(datagram, at));
        whole = list.whole;
        for (int id : list.blocks) blocks.push_back(id);
        return true;
    }
}

bool CP2PSessionOnUDP::StartAcceptService()
{
    // The join is needed even for a thread that has finished, because assigning to a joinable
    // std::thread ends the program. If the service is still running, this waits until it ends.
    if (m_acceptThread.joinable()) m_acceptThread.join();  // a service that ended: it starts again on the same session
    if (!m_socket.IsOpen() && !OpenSocket()) return false;
    m_stop = false;
    // Set before the thread starts; set afterwards, it could overwrite the false that a quickly
    // ending loop writes last.
    m_accepting = true;
    int error = 0;
    m_acceptThread = TryStartThread([this] { AcceptLoop(); }, error);
    if (!m_acceptThread.joinable()) {
        m_accepting = false;
        P2SPLog(L"[ERROR]: Create thread for p2p accept service failed!Error code:%d", error);
        return false;
    }
    return true;
}

// Runs on the machine that will be read from. Its two packets open the way through its own router
// towards the requester, and they go out before FIN_HOLE, so that the hole exists by the time the
// requester is told of it. A requester on the same network gets no FIN_HOLE, which is why MakeHole
// stops at the second packet there.
bool CP2PSessionOnUDP::PunchHole()
{
    bool sameNetwork = false;
    const pw::Endpoint target = GetTargetAddress(&sameNetwork);
    const P2SPSource requester = GetPeer();
    for (int i = 0; i < 2; ++i) {
        if (m_socket.SendTo(target, pw::BuildTrash()) < 0) P2SPLog(L"[ERROR]: Send [P2P_TRASH] packet failed!");
        else P2SPLog(L"[INFO]: Send [P2P_TRASH] to '%s' ok!", EndpointText(target));
    }
    if (sameNetwork) {
        P2SPLog(L"[INFO]: %s is a local peer!", requester.GetEndpointText(P2SPSource::LOCAL_ENDPOINT));
        return true;
    }
    if (m_socket.SendTo(m_server, pw::BuildFinHole(EndpointOf(requester, P2SPSource::PUBLIC_ENDPOINT))) < 0)
        P2SPLog(L"[ERROR]: Send [FIN_HOLE] packet failed!Error code:%d", errno);
    return true;
}

void CP2PSessionOnUDP::AcceptLoop()
{
    const unsigned t = CurrentThreadTag();
    PunchHole();
    const P2SPSource requester = GetPeer();
    P2SPLog(L"[EVENT]: Accept service(0x%x) is running for '%s-%s'.", t,
            requester.GetEndpointText(P2SPSource::PUBLIC_ENDPOINT),
            requester.GetEndpointText(P2SPSource::LOCAL_ENDPOINT));
    // Every read looks its key up in the shared-file map, under the map's lock.
    const CLockNameUse mapLockName(kSharedFileMapLock);
    auto idleSince = Clock::now();
    // Only datagrams that pass the peer filter renew the idle time, whatever their type; strangers
    // cannot keep the service alive.
    while (!m_stop && ElapsedMs(idleSince) <= g_acceptIdleMs) {
        char buffer[pw::kServerDatagram];
        pw::Endpoint from;
        const int n = Receive(buffer, sizeof buffer - 1, from, false,
                              static_cast<int>(std::max<long long>(1, g_acceptIdleMs - ElapsedMs(idleSince))));
        if (n < 0 && !m_stop) P2SPLog(L"[ERROR]: Recv error in accept service ,Error code:%d.", errno);
        if (n < 0) break;
        if (n == 0) continue;
        idleSince = Clock::now();
        const std::string datagram(buffer, static_cast<std::size_t>(n));
        std::size_t at = 0;
        const int type = pw::GetPacketType(datagram, at);
        // A copy rather than a view, since the answering methods take the body as a string.
        const std::string body(pw::BodyOf(datagram, at));
        if (type == pw::P2P_CONNECT) {
            if (m_socket.SendTo(from, pw::BuildConnectReply()) < 0)
                P2SPLog(L"[ERROR]: Send [P2P_CONNECT_RES] packet to '%s' failed!Error code:%d", EndpointText(from),
                        errno);
            else P2SPLog(L"[INFO]: Send [P2P_CONNECT_RES] packet to '%s' ok!", EndpointText(from));
        } else if (type == pw::TEST_SPEED) {
            // The size asked for is capped, so a request for 5000 bytes is answered with 1024 at
            // most.
            const int size = std::min(pw::ReadNumber(body), kMaxSpeedAnswer);
            if (m_socket.SendTo(from, pw::BuildTestSpeedReply(size)) < 0)
                P2SPLog(L"[ERROR]: Send [TEST_SPEED_RES] packet to remote failed!Error code:%d", errno);
            else P2SPLog(L"[INFO]: Send [TEST_SPEED_RES] packet to '%s' ok!", EndpointText(from));
        } else if (type == pw::READ_FILE) {
            AnswerReadFile(body, from);
        } else if (type == pw::QUERY_FINBLK) {
            AnswerFinishedBlocks(body, from);
        }
    }
    P2SPLog(L"[EVENT]: Accept service(0x%x) will exit due to timeout or as request!", t);
    P2SPLog(L"[EVENT]: Accept service(0x%x) for '%s' exit!", t, requester.GetEndpointText(P2SPSource::PUBLIC_ENDPOINT));
    m_accepting = false;
}

// Answers one piece of a shared file. A request with too few fields gets no answer, so its sender
// waits until its time-out; an unknown file or a failed read is still answered, with `count` at
// -1, so the requester learns of it at once.
void CP2PSessionOnUDP::AnswerReadFile(const std::string& body, const pw::Endpoint& to)
{
    const unsigned t = CurrentThreadTag();
    const std::vector<std::string> fields = pw::SplitFields(body);
    if (fields.size() < 3) {
        P2SPLog(L"[ERROR]: [READ_FILE]-packet miss param.");
        return;
    }
    const std::string& key = fields[0];
    long long offset = pw::ReadOffset(fields[1]);
    // A request for 100000 bytes reads 60000, which leaves space in the datagram for the reply's
    // fields. The requester sees the smaller count in the answer.
    const int length = std::min(pw::ReadNumber(fields[2]), kMaxReadLength);
    // The accept thread's buffers, kept across its answers.
    std::vector<unsigned char>& data = m_servedData;
    if (data.size() < static_cast<std::size_t>(std::max(length, 0)) + 1024)
        data.resize(static_cast<std::size_t>(std::max(length, 0)) + 1024);
    int count = -1;
    CString fileName;
    // A key from another peer is looked up, never added, and names a file only as 32 hex digits.
    SharedFileEntry entry;
    if (pw::IsFileKey(key) && GetSharedFileMng()->FindEntry(WireToText(key), entry)) fileName = entry.strFileName;
    if (fileName.IsEmpty()) {
        P2SPLog(L"[ERROR]: Can not find shared file('%s').", pw::IsFileKey(key) ? WireToText(key) : CString());
    } else if (offset >= 0 && length >= 0) {
        // The requester reads one block piece by piece: its file is opened once for the session.
        if (fileName != m_servedName || !m_servedFile) {
            // The name is looked up for each request, so a file that gets another name in the map
            // is opened afresh here, and the old one is given up.
            m_servedFile = CP2SPTaskProgress::OpenForPeer(fileName);
            m_servedName = fileName;
        }
        count = m_servedFile ? m_servedFile->Read(offset, data.data(), length) : -1;
        if (m_servedFile && count < 0) {
            P2SPLog(L"CP2SPTaskProgress::ReadFile Error");
            // Forgetting the file after a failed read makes the next request open it again instead
            // of failing on the same handle.
            m_servedFile.reset();
        }
        if (count >= 1) P2SPLog(L"[INFO]: Accept service(0x%x) read %d bytes for '%s'.", t, count, EndpointText(to));
    }
    if (count < 1)
        P2SPLog(L"[ERROR]: Accept service(0x%x) read bytes for '%s' failed!\nFile name: '%s'", t, EndpointText(to),
                fileName);
#ifdef SWARM_LYING_PEER
    lying_peer::SpoilReadAnswer(data.data(), count, offset);
#endif
    std::vector<char>& answer = m_answer;
    if (answer.size() < data.size() + 1024) answer.resize(data.size() + 1024);
    const int size = pw::BuildReadFileReply(answer.data(), answer.size(), key, offset,
                                            reinterpret_cast<const char*>(data.data()), count);
    if (size < 0 || m_socket.SendTo(to, answer.data(), static_cast<std::size_t>(size)) < 0)
        P2SPLog(L"[ERROR]: Send [READ_FILE_RES] packet to '%s' failed!Error code:%d", EndpointText(to), errno);
}

void CP2PSessionOnUDP::AnswerFinishedBlocks(const std::string& body, const pw::Endpoint& to)
{
    SharedFileEntry entry;
    if (!pw::IsFileKey(body) || !GetSharedFileMng()->FindEntry(WireToText(body), entry) ||
        entry.strFileName.IsEmpty()) {
        P2SPLog(L"[ERROR]: Can not find shared file('%s').", pw::IsFileKey(body) ? WireToText(body) : CString());
        // Clears whatever the lookup may have filled in. The reply still goes out, with no blocks,
        // so the requester need not wait for its time-out.
        entry = SharedFileEntry();
    }
    bool whole = entry.bWholeFile;
#ifdef SWARM_LYING_PEER
    whole = whole || lying_peer::ClaimsWholeFile();
#endif
    std::vector<int> blocks(entry.lstBlocks.begin(), entry.lstBlocks.end());
    std::string answer = pw::BuildQueryFinishedBlocksReply(whole, blocks);
    // The answer fits one datagram: a list too long for it is cut.
    while (answer.size() > kMaxDatagram && !blocks.empty()) {
        // Each round keeps three quarters from the front: 1000 blocks become 750, then 562. A
        // single block becomes none, so the loop ends. The requester merely sees fewer blocks than
        // are shared.
        blocks.resize(blocks.size() * 3 / 4);
        answer = pw::BuildQueryFinishedBlocksReply(whole, blocks);
    }
    if (m_socket.SendTo(to, answer) < 0)
        P2SPLog(L"[ERROR]: Send [QUERY_FINBLK_RES] packet to '%s' failed!Error code:%d", EndpointText(to), errno);
    else P2SPLog(L"[INFO]: Send [QUERY_FINBLK_RES] to '%s' ok!", EndpointText(to));
}
