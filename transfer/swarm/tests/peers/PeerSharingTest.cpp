// The engine's side of sharing: the scan of the shared folder, the accept service that answers
// brokered peers only, and peer reads against the mapped-file pool.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "PeerWire/PeerMessage.h"
#include "PeerWire/UdpSocket.h"
#include "ServerTestKit/ServerProcess.h"
#include "SwarmTestUtil.h"
#include "net/P2PClient.h"
#include "net/P2PSessionOnUDP.h"
#include "net/SharingService.h"
#include "store/BPFileMng.h"
#include "store/MappingFileMng.h"
#include "store/P2SPTaskProgress.h"
#include "store/SharedFileMng.h"

namespace pw = peerwire;
using namespace swarm_test;

namespace {

constexpr int kBlock = 4096;

int TypeOf(const std::string& datagram)
{
    std::size_t at = 0;
    return pw::GetPacketType(datagram, at);
}

// A socket that plays another engine.
struct Peer {
    pw::UdpSocket udp;
    pw::Endpoint self;
    explicit Peer(const std::string& address)
    {
        EXPECT_TRUE(udp.Open(address, 0));
        udp.LocalEndpoint(self);
    }
    std::string Receive(pw::Endpoint& from, int timeoutMs = 3000)
    {
        std::string buffer(70000, '\0');
        int n = udp.ReceiveFrom(&buffer[0], buffer.size(), timeoutMs, from);
        return n > 0 ? buffer.substr(0, static_cast<std::size_t>(n)) : std::string();
    }
    // The first datagram of `type` (others are skipped), or empty text.
    std::string ReceiveType(int type, pw::Endpoint& from, int timeoutMs = 3000)
    {
        for (int i = 0; i < 20; ++i) {
            std::string d = Receive(from, timeoutMs);
            if (d.empty() || TypeOf(d) == type) return d;
        }
        return std::string();
    }
};

// A server and a peer played on a thread of their own while the object lives: the server welcomes a
// login and answers a MAKE_HOLE with what `hole` gives; the peer answers a P2P_CONNECT and hands every
// other datagram, with its sender, to `other`.
class ScriptedServerAndPeer {
public:
    using HoleAnswer = std::function<std::string()>;
    using PeerAnswer = std::function<void(const std::string&, const pw::Endpoint&)>;
    ScriptedServerAndPeer(Peer& server, Peer& peer, HoleAnswer hole, PeerAnswer other = {})
        : m_thread([this, &server, &peer, hole = std::move(hole), other = std::move(other)] {
              while (!m_done) {
                  pw::Endpoint from;
                  const std::string asked = server.Receive(from, 50);
                  if (TypeOf(asked) == pw::LOGIN) server.udp.SendTo(from, pw::BuildWelcome({"9.9.9.9", 1}, "id", 0));
                  if (TypeOf(asked) == pw::MAKE_HOLE) server.udp.SendTo(from, hole());
                  const std::string greeted = peer.Receive(from, 50);
                  if (TypeOf(greeted) == pw::P2P_CONNECT) peer.udp.SendTo(from, pw::BuildConnectReply());
                  else if (!greeted.empty() && other) other(greeted, from);
              }
          })
    {}
    ~ScriptedServerAndPeer()
    {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A source reached through the server at `serverText`: its own address is a placeholder, the hole
// the server relays is where it is reached.
P2SPSource ThroughServer(const CString& serverText)
{
    P2SPSource target;
    target.ParsePeerAddress(W("127.0.0.1:1"));
    target.strServer = serverText;
    return target;
}

class PeerSharingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CP2PClient::SetTimings(400, 100);
        CP2PSessionOnUDP::SetTimings(1000, 10000, 300);
        CP2SPConfig::Instance()->SetShareDir(work_.WSub("Shared"));
        CP2SPConfig::Instance()->GetShareDir();
        GetSharedFileMng()->Clear();
    }
    void TearDown() override
    {
        ReleaseP2PClients();
        GetSharedFileMng()->Clear();
        ReleaseMappingFileMng();  // the files the peers read, with their lock files (as the engine's release)
        CP2PClient::SetTimings(3000, 3000);
        CP2PSessionOnUDP::SetTimings(5000, 60000, 3000);
        CP2SPConfig::Instance()->SetLocalAddress(CString());
        CP2SPConfig::Instance()->SetBindLocal(false);
        CP2SPConfig::Release();
    }
    std::string Shared(const std::string& name) const { return work_.Sub("Shared/" + name); }

    // A break-point file `name`.bp for `file` with the given blocks finished; returns the file key.
    CString MakeBreakPoint(const std::string& name, const std::string& file, std::initializer_list<int> finished)
    {
        const std::string table = BlockTable(file, kBlock);
        CBPFileMng bp;
        EXPECT_TRUE(bp.CreateBPFile(NewBuffer(table), static_cast<int>(table.size()), W(Shared(name + ".bp"))));
        for (int id : finished) {
            P2SPBlock block;
            block.nBlockId = id;
            bp.GetBlockGeometry(id, block.nOffset, block.nLength);
            block.nDownloaded = block.nLength;
            bp.SetBlockState(block);
        }
        EXPECT_TRUE(bp.UpdateBreakPoint());
        return MD5OfFile(W(file));
    }

    TempDir work_;
};

}  // namespace

TEST_F(PeerSharingTest, ScanFindsBreakPointFilesAndSharedCopiesWithTheirExactExtensions)
{
    for (const char* name : {"a.bp", "b.shr", "c.SHR", "d.Bp", "noext", "x.p2sp"}) std::ofstream(Shared(name)) << "x";
    std::filesystem::create_directory(Shared("e.shr"));
    std::list<CString> copies, breakPoints;
    ASSERT_TRUE(ScanSharedFolder(work_.WSub("Shared/"), copies, breakPoints));
    EXPECT_EQ(copies, (std::list<CString>{L"b.shr"}));
    EXPECT_EQ(breakPoints, (std::list<CString>{L"a"}));
    EXPECT_FALSE(ScanSharedFolder(work_.WSub("missing"), copies, breakPoints));
    EXPECT_TRUE(copies.empty() && breakPoints.empty());
}

TEST_F(PeerSharingTest, StartAnnouncesTheSharedFolderAndReleaseClearsTheSharedCopies)
{
    MakeFile(work_.Sub("part.bin"), 5 * kBlock, 3);
    MakeFile(Shared("b.shr"), 3 * kBlock, 4);
    const CString partKey = MakeBreakPoint("a", work_.Sub("part.bin"), {1, 4});
    MakeFile(work_.Sub("other.bin"), 2 * kBlock, 8);
    const CString untouchedKey = MakeBreakPoint("n", work_.Sub("other.bin"), {});
    std::ofstream(Shared("a.p2sp")) << ReadAll(work_.Sub("part.bin"));
    const CString wholeKey = MD5OfFile(W(Shared("b.shr")));

    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.peerExchange = true;
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    CP2PClient* client = CreateP2PClientInstance(W(server.PeerExchangeAddress()));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsStarted());
    SharedFileEntry whole;
    for (int i = 0; i < 500 && !(GetSharedFileMng()->FindEntry(wholeKey, whole) && whole.bWholeFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(whole.bWholeFile);
    EXPECT_EQ(whole.strFileName, CString(L"b.shr"));
    SharedFileEntry part;
    ASSERT_TRUE(GetSharedFileMng()->FindEntry(partKey, part));
    EXPECT_EQ(part.strFileName, CString(L"a.p2sp"));
    EXPECT_EQ(part.lstBlocks, (std::list<int>{1, 4}));
    // A download without finished blocks is not announced.
    EXPECT_FALSE(GetSharedFileMng()->FindEntry(untouchedKey, part));

    // Another engine learns from the server who holds which block.
    Peer other("127.0.0.1");
    pw::Endpoint from;
    other.udp.SendTo({"127.0.0.1", static_cast<unsigned short>(server.PeerExchangePort())},
                     pw::BuildQueryResource(TextToWire(partKey), 4));
    std::string answer = other.ReceiveType(pw::QUERY_RSRC_RES, from);
    EXPECT_NE(answer.find(TextToWire(client->GetEndpoint(true))), std::string::npos) << answer;
    other.udp.SendTo({"127.0.0.1", static_cast<unsigned short>(server.PeerExchangePort())},
                     pw::BuildQueryResource(TextToWire(partKey), 2));
    EXPECT_EQ(other.ReceiveType(pw::QUERY_RSRC_RES, from), "QUERY_RSRC_RES\t");

    // A whole file is never announced again as partial.
    EXPECT_TRUE(client->CommitResource(wholeKey, L"b", {1}));

    ReleaseP2PClients();
    EXPECT_FALSE(std::filesystem::exists(Shared("b.shr")));
    EXPECT_TRUE(std::filesystem::exists(Shared("a.bp")));
    EXPECT_TRUE(std::filesystem::exists(Shared("a.p2sp")));
}

// The engine at 127.0.0.2 shares a file; a peer at 127.0.0.3 asks the server for a hole to it.
TEST_F(PeerSharingTest, AcceptServiceAnswersOnlyTheBrokeredRequester)
{
    CP2SPConfig::Instance()->SetLocalAddress(L"127.0.0.2");
    CP2SPConfig::Instance()->SetBindLocal(true);
    MakeFile(Shared("f.shr"), 100000, 5);
    const std::string data = ReadAll(Shared("f.shr"));
    const std::string key = TextToWire(MD5OfBuffer(data.data(), data.size()));

    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.peerExchange = true;
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const pw::Endpoint exchange{"127.0.0.1", static_cast<unsigned short>(server.PeerExchangePort())};
    CP2PClient* client = CreateP2PClientInstance(W(server.PeerExchangeAddress()));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsStarted());
    pw::Endpoint engine;
    ASSERT_TRUE(pw::ParseEndpoint(TextToWire(client->GetEndpoint(true)), engine));
    EXPECT_EQ(engine.address, "127.0.0.2");
    for (int i = 0; i < 500 && !GetSharedFileMng()->IsFullShared(W(key)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    Peer main("127.0.0.3"), session("127.0.0.3"), stranger("127.0.0.9");
    pw::Endpoint from;
    main.udp.SendTo(exchange, pw::BuildLogin());
    ASSERT_EQ(TypeOf(main.ReceiveType(pw::WELCOME, from)), pw::WELCOME);
    session.udp.SendTo(exchange, pw::BuildMakeHole(session.self, engine));
    // The engine punches towards the requester and tells the server, which relays its hole.
    std::string fin = session.ReceiveType(pw::FIN_HOLE, from);
    ASSERT_FALSE(fin.empty());
    std::size_t at = 0;
    pw::GetPacketType(fin, at);
    pw::Endpoint hole;
    ASSERT_TRUE(pw::ParseEndpoint(pw::BodyOf(fin, at), hole));
    EXPECT_EQ(hole.address, "127.0.0.2");

    // Malformed and oversized datagrams change nothing.
    session.udp.SendTo(hole, std::string(3000, 'Z'));
    session.udp.SendTo(hole, "READ_FILE\tonly-a-key");
    session.udp.SendTo(hole, std::string("READ_FILE\t") + key + "\t-5\t100");

    // Nobody but the brokered requester is answered.
    stranger.udp.SendTo(hole, pw::BuildReadFile(key, 0, 1000));
    stranger.udp.SendTo(hole, pw::BuildTestSpeed(1024));
    EXPECT_EQ(stranger.Receive(from, 500), std::string());

    session.udp.SendTo(hole, pw::BuildConnect());
    EXPECT_EQ(session.ReceiveType(pw::P2P_CONNECT_RE, from), pw::BuildConnectReply());
    // A speed test is answered with one byte fewer than asked, at most 1024 (a datagram holds
    // 65507: the design's 71679 letters for 100000 could never be sent); 0 with the bare type.
    struct Speed {
        int asked;
        std::string answer;
    } speeds[] = {{1024, "TEST_SPEED_RES\t" + std::string(1023, 'A')},
                  {100000, "TEST_SPEED_RES\t" + std::string(1023, 'A')},
                  {0, "TEST_SPEED_RES"}};
    for (const Speed& speed : speeds) {
        session.udp.SendTo(hole, pw::BuildTestSpeed(speed.asked));
        EXPECT_EQ(session.ReceiveType(pw::TEST_SPEED_RES, from), speed.answer) << speed.asked;
    }
    // Reads are capped so that an answer fits one datagram.
    session.udp.SendTo(hole, pw::BuildReadFile(key, 1000, 71680));
    std::string reply = session.ReceiveType(pw::READ_FILE_RES, from);
    pw::ReadReply read = pw::ParseReadFileReply(reply.data(), reply.size(), key, 1000);
    ASSERT_EQ(read.status, pw::ReadReplyStatus::Data);
    EXPECT_EQ(std::string(read.data, read.size), data.substr(1000, 60000));
    session.udp.SendTo(hole, pw::BuildReadFile("00000000000000000000000000000000", 0, 10));
    EXPECT_EQ(session.ReceiveType(pw::READ_FILE_RES, from), "READ_FILE_RES\tFD");
    EXPECT_TRUE(EngineLogShows("[ERROR]: Can not find shared file('00000000000000000000000000000000')."));
    // A download of 4 GiB or more is served at the offset asked for (a sparse file of 5 GiB).
    const std::string bigKey = "0123456789abcdef0123456789abcdef";
    const long long far = (4LL << 30) + 1000;
    {
        std::FILE* big = std::fopen(Shared("big.p2sp").c_str(), "wb");
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(fseeko(big, far, SEEK_SET), 0);
        std::fputs("far away", big);
        ASSERT_EQ(fseeko(big, (5LL << 30) - 1, SEEK_SET), 0);
        std::fputc(0, big);
        std::fclose(big);
    }
    GetSharedFileMng()->SetFilePath(W(bigKey), L"big.p2sp");
    session.udp.SendTo(hole, pw::BuildReadFile(bigKey, far, 8));
    reply = session.ReceiveType(pw::READ_FILE_RES, from);
    read = pw::ParseReadFileReply(reply.data(), reply.size(), bigKey, far);
    ASSERT_EQ(read.status, pw::ReadReplyStatus::Data) << reply.substr(0, 80);
    EXPECT_EQ(std::string(read.data, read.size), "far away");
    session.udp.SendTo(hole, pw::BuildQueryFinishedBlocks(key));
    EXPECT_EQ(session.ReceiveType(pw::QUERY_FINBLK_RES, from), "QUERY_FINBLK_RES\tFULL");
    // A key a peer names is looked up, never added.
    SharedFileEntry none;
    EXPECT_FALSE(GetSharedFileMng()->FindEntry(L"00000000000000000000000000000000", none));
}

TEST_F(PeerSharingTest, PeerReadOfAFileBeingFinishedFailsCleanly)
{
    MakeFile(Shared("h.p2sp"), 64 * 1024, 7);
    const CString path = work_.WSub("Shared/h.p2sp");
    std::vector<unsigned char> buffer(4096);
    EXPECT_EQ(CP2SPTaskProgress::ReadFile(L"h.p2sp", 0, 4096, buffer.data(), 4096), 4096);
    GetMappingFileMng()->FreeBusyFile(path, L"00112233445566778899aabbccddeeff");
    {
        CAutoLock finishing(FinishFileLockName(MD5OfText(path)));
        std::atomic<int> got{0};
        std::thread([&] { got = CP2SPTaskProgress::ReadFile(L"h.p2sp", 0, 4096, buffer.data(), 4096); }).join();
        EXPECT_EQ(got, -1);
    }
    // Reads under way while the file is freed again and again keep the mapping they read from.
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        std::vector<unsigned char> mine(4096);
        while (!stop) {
            const int n = CP2SPTaskProgress::ReadFile(L"h.p2sp", 8192, 4096, mine.data(), 4096);
            if (n != 4096 && n != -1) ++bad;
        }
    });
    for (int i = 0; i < 200; ++i) {
        GetMappingFileMng()->AddBusyFile(path, 0);
        GetMappingFileMng()->FreeBusyFile(path, L"00112233445566778899aabbccddeeff");
    }
    stop = true;
    reader.join();
    EXPECT_EQ(bad, 0);
    ReleaseMappingFileMng();
}

// An outgoing session against a scripted server and peer: the hole, the greeting, and how each
// kind of READ_FILE_RES is taken. "FD" is asked again after a pause, as a peer that has just
// finished its file gives it while moving the file into place; only lasting "FD" is wrong.
TEST_F(PeerSharingTest, SessionReadsAndTellsWrongAnswersFromSilence)
{
    Peer server("127.0.0.1"), peer("127.0.0.1"), stranger("127.0.0.9");
    const std::string key = "00112233445566778899aabbccddeeff";
    std::atomic<int> mode{0};
    std::atomic<int> reads{0};
    std::atomic<long long> failUntil{0};  // mode 5: "FD" until then (steady milliseconds)
    auto nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    std::mutex askedGuard;
    std::string askedOffset;  // the offset field of the last READ_FILE
    const auto answer = [&](const std::string& d, const pw::Endpoint& from) {
        if (TypeOf(d) == pw::QUERY_FINBLK)
            peer.udp.SendTo(from,
                            mode == 0 ? std::string("QUERY_FINBLK_RES\tPARTIAL\t 0 3 7") : "QUERY_FINBLK_RES\tFULL");
        if (TypeOf(d) != pw::READ_FILE) return;
        ++reads;
        std::size_t body = 0;
        pw::GetPacketType(d, body);
        const std::vector<std::string> fields = pw::SplitFields(pw::BodyOf(d, body));
        {
            std::lock_guard<std::mutex> guard(askedGuard);
            askedOffset = fields.size() > 1 ? fields[1] : std::string();
        }
        char buffer[200];
        const std::string data = "0123456789";
        switch (mode.load()) {
        case 0:
            peer.udp.SendTo(from, buffer, pw::BuildReadFileReply(buffer, sizeof buffer, key, 40, data.data(), 10));
            break;
        case 1: peer.udp.SendTo(from, "READ_FILE_RES\tFD"); break;
        case 2: peer.udp.SendTo(from, "READ_FILE_RES\tEND"); break;
        case 3:
            peer.udp.SendTo(from, buffer, pw::BuildReadFileReply(buffer, sizeof buffer, key, 41, data.data(), 10));
            break;
        case 4:  // the right answer, from another address: not the peer's
            stranger.udp.SendTo(from, buffer, pw::BuildReadFileReply(buffer, sizeof buffer, key, 40, data.data(), 10));
            break;
        case 6:  // the data of whatever offset was asked for
            peer.udp.SendTo(from,
                            "READ_FILE_RES\tOK\t" + key + "\t" + (fields.size() > 1 ? fields[1] : "") + "\t" + data);
            break;
        case 5:  // a peer that finishes its file: "FD" for a moment, then the data
            if (nowMs() < failUntil) peer.udp.SendTo(from, "READ_FILE_RES\tFD");
            else peer.udp.SendTo(from, buffer, pw::BuildReadFileReply(buffer, sizeof buffer, key, 40, data.data(), 10));
            break;
        }
    };
    ScriptedServerAndPeer scripted(
        server, peer, [&] { return pw::BuildRelayedFinHole(peer.self); }, answer);
    const CString serverText = W(pw::FormatEndpoint(server.self));
    CP2PClient* client = CreateP2PClientInstance(serverText);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsStarted());
    std::unique_ptr<CP2PSessionOnUDP> session = client->CreateSession(ThroughServer(serverText));
    ASSERT_NE(session, nullptr);
    // The hole the server relayed is where the peer is reached.
    EXPECT_EQ(session->GetPeer().nPublicPort, peer.self.port);

    struct Case {
        int mode;
        int result;
        bool wrong;
        int fewestSends, mostSends;
    } cases[] = {{0, 10, false, 1, 1}, {1, -1, true, 4, 20}, {2, 0, false, 1, 1},
                 {3, -1, true, 2, 2},  {4, -1, false, 2, 2}, {5, 10, false, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        mode = c.mode;
        reads = 0;
        failUntil = nowMs() + 500;
        unsigned char buffer[64];
        EXPECT_EQ(session->Read(W(key), buffer, sizeof buffer, 40, 10, true), c.result);
        EXPECT_EQ(session->AnsweredWrongly(), c.wrong);
        EXPECT_GE(reads, c.fewestSends);
        EXPECT_LE(reads, c.mostSends);
        if (c.result > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "0123456789");
        }
    }
    // Past 4 GiB a read asks for its own offset, not the offset's low 32 bits.
    mode = 6;
    unsigned char far[64];
    EXPECT_EQ(session->Read(W(key), far, sizeof far, (4LL << 30) + 40, 10, true), 10);
    {
        std::lock_guard<std::mutex> guard(askedGuard);
        EXPECT_EQ(askedOffset, "4294967336");
    }
    std::list<int> blocks;
    bool whole = true;
    mode = 0;
    ASSERT_TRUE(session->QueryFinishedBlocks(W(key), blocks, whole));
    EXPECT_FALSE(whole);
    EXPECT_EQ(blocks, (std::list<int>{0, 3, 7}));
    mode = 1;
    blocks.clear();
    ASSERT_TRUE(session->QueryFinishedBlocks(W(key), blocks, whole));
    EXPECT_TRUE(whole);
}

// A FIN_HOLE that names no hole (no endpoint, or a body too short for one) is missing its
// parameter: the session asks the server again instead of taking an empty address.
TEST_F(PeerSharingTest, FinHoleWithoutAnEndpointIsAskedAgain)
{
    Peer server("127.0.0.1"), peer("127.0.0.1");
    std::mutex guard;
    std::string firstAnswer;
    int makeHoles = 0;
    ScriptedServerAndPeer scripted(server, peer, [&] {
        std::lock_guard<std::mutex> lock(guard);
        return makeHoles++ == 0 ? firstAnswer : pw::BuildRelayedFinHole(peer.self);
    });
    const CString serverText = W(pw::FormatEndpoint(server.self));
    CP2PClient* client = CreateP2PClientInstance(serverText);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsStarted());
    for (const char* answer : {"FIN_HOLE\tnonsense", "FIN_HOLE\tX", "FIN_HOLE\t", "FIN_HOLE"}) {
        SCOPED_TRACE(answer);
        {
            std::lock_guard<std::mutex> lock(guard);
            firstAnswer = answer;
            makeHoles = 0;
        }
        std::unique_ptr<CP2PSessionOnUDP> session = client->CreateSession(ThroughServer(serverText));
        EXPECT_NE(session, nullptr);
        if (!session) continue;
        EXPECT_EQ(session->GetPeer().strPublicAddr, L"127.0.0.1");
        EXPECT_EQ(session->GetPeer().nPublicPort, peer.self.port);
        std::lock_guard<std::mutex> lock(guard);
        EXPECT_EQ(makeHoles, 2);
    }
}

// The peer's answer to the greeting may come from another port of its address (its hole moved):
// the session goes on there. One from another address is not the peer's, and no session comes of it.
TEST_F(PeerSharingTest, AGreetingAnsweredFromAnotherPortMovesTheSession)
{
    for (const char* answerer : {"127.0.0.1", "127.0.0.9"}) {
        SCOPED_TRACE(answerer);
        const bool moves = std::string(answerer) == "127.0.0.1";
        Peer server("127.0.0.1"), peer("127.0.0.1"), other(answerer);
        std::atomic<bool> done{false};
        std::thread script([&] {
            const std::string data = "0123456789";
            while (!done) {
                pw::Endpoint from;
                const std::string asked = server.Receive(from, 20);
                if (TypeOf(asked) == pw::LOGIN) server.udp.SendTo(from, pw::BuildWelcome({"9.9.9.9", 1}, "id", 0));
                if (TypeOf(asked) == pw::MAKE_HOLE) server.udp.SendTo(from, pw::BuildRelayedFinHole(peer.self));
                if (TypeOf(peer.Receive(from, 20)) == pw::P2P_CONNECT) other.udp.SendTo(from, pw::BuildConnectReply());
                const std::string read = other.Receive(from, 20);
                if (TypeOf(read) == pw::READ_FILE) {
                    char buffer[200];
                    other.udp.SendTo(
                        from, buffer,
                        pw::BuildReadFileReply(buffer, sizeof buffer, std::string(32, 'a'), 0, data.data(), 10));
                }
            }
        });
        const CString serverText = W(pw::FormatEndpoint(server.self));
        CP2PClient* client = CreateP2PClientInstance(serverText);
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(client->IsStarted());
        std::unique_ptr<CP2PSessionOnUDP> session = client->CreateSession(ThroughServer(serverText));
        if (moves) {
            ASSERT_NE(session, nullptr);
            EXPECT_EQ(session->GetPeer().nPublicPort, other.self.port);
            unsigned char buffer[64];
            EXPECT_EQ(session->Read(W(std::string(32, 'a')), buffer, sizeof buffer, 0, 10, true), 10);
        } else {
            EXPECT_EQ(session, nullptr);
        }
        session.reset();
        ReleaseP2PClients();
        done = true;
        script.join();
    }
}
