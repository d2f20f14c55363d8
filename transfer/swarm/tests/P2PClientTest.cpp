#include <gtest/gtest.h>

#include <cstdlib>

#include "Log4C.h"
#include "PeerWire/PeerMessage.h"
#include "PeerWire/UdpSocket.h"
#include "ServerTestKit/ServerProcess.h"
#include "SwarmTestUtil.h"
#include "TestKit/TempFolder.h"
#include "net/P2PClient.h"
#include "net/P2PSessionOnUDP.h"
#include "net/SharingService.h"
#include "store/SharedFileMng.h"

namespace pw = peerwire;

namespace {

const CString kKey = L"00112233445566778899aabbccddeeff";
const std::string kKeyA = "00112233445566778899aabbccddeeff";

// A socket that plays the peer-exchange server or another peer.
struct Socket {
    pw::UdpSocket udp;
    pw::Endpoint self;
    explicit Socket(const std::string& address = "127.0.0.1")
    {
        EXPECT_TRUE(udp.Open(address, 0));
        udp.LocalEndpoint(self);
    }
    std::string Receive(pw::Endpoint& from, int timeoutMs = 5000)
    {
        char buffer[2048];
        int n = udp.ReceiveFrom(buffer, sizeof buffer, timeoutMs, from);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }
    std::string Ask(const pw::Endpoint& to, const std::string& text)
    {
        udp.SendTo(to, text);
        pw::Endpoint from;
        return Receive(from);
    }
};

CString ServerText(const pw::Endpoint& at) { return CString(pw::FromAnsiText(pw::FormatEndpoint(at)).c_str()); }

int TypeOf(const std::string& datagram)
{
    std::size_t at = 0;
    return pw::GetPacketType(datagram, at);
}

// Datagrams of `type` that reach `at` until `wanted` have come or the time is up; `from` gets the
// sender of the last one.
int Count(Socket& at, int type, int wanted, int timeoutMs, pw::Endpoint* from = nullptr)
{
    int n = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (n < wanted) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pw::Endpoint sender;
        if (TypeOf(at.Receive(sender, static_cast<int>(left.count()))) == type) {
            ++n;
            if (from) *from = sender;
        }
    }
    return n;
}

// A client on 127.0.0.2 logged in at `fake`, which tells it that its public endpoint is
// 9.9.9.9:1; `clientAt` is the client's main socket.
CP2PClient* LogInBehindOneAddress(Socket& fake, pw::Endpoint& clientAt)
{
    CP2SPConfig::Instance()->SetLocalAddress(L"127.0.0.2");
    std::thread serve([&] {
        if (TypeOf(fake.Receive(clientAt)) == pw::LOGIN)
            fake.udp.SendTo(clientAt, pw::BuildWelcome({"9.9.9.9", 1}, "me", 0));
    });
    CP2PClient* client = CreateP2PClientInstance(ServerText(fake.self));
    serve.join();
    return client;
}

// A client whose threads cannot be made (no address space is left for their stacks) is not
// started, and starts once they can: the process ends with 0 then.
[[noreturn]] void ExitAfterAStartWithoutThreads()
{
    CP2PClient::SetTimings(2000, 100);
    Socket fake;
    std::atomic<bool> done{false};
    std::thread serve([&] {
        while (!done) {
            pw::Endpoint from;
            if (TypeOf(fake.Receive(from, 100)) == pw::LOGIN) fake.udp.SendTo(from, pw::BuildWelcome(from, "id", 0));
        }
    });
    P2SPLog(L"[INFO]: The log writer runs before the limit.");
    CP2PClient* client = nullptr;
    bool refused = false;
    {
        swarm_test::NoRoomForThreads limit;
        if (limit.Held()) {
            client = CreateP2PClientInstance(ServerText(fake.self));
            refused = client && !client->IsStarted();
        }
    }
    // Each way of failing ends with a code of its own.
    if (!client) std::_Exit(3);
    if (!refused) std::_Exit(client->IsStarted() ? 4 : 2);
    std::_Exit(client->Start() ? 0 : 5);
}

class P2PClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CP2PClient::SetTimings(400, 100);
        // The sharing service announces what the shared folder holds: here nothing.
        CP2SPConfig::Instance()->SetShareDir(CString(os::text::FromUtf8(share_.Path())));
    }
    void TearDown() override
    {
        ReleaseP2PClients();
        CP2SPConfig::Release();
        CP2PClient::SetTimings(3000, 3000);
        CP2PSessionOnUDP::SetTimings(5000, 60000, 3000);
    }
    swarm_test::TempDir share_;
};

}  // namespace

TEST_F(P2PClientTest, LogsInQueriesAndSharesAgainstThePeerExchange)
{
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.peerExchange = true;
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const pw::Endpoint at{"127.0.0.1", static_cast<unsigned short>(server.PeerExchangePort())};

    CP2PClient* client = CreateP2PClientInstance(ServerText(at));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsStarted());
    EXPECT_EQ(CreateP2PClientInstance(ServerText(at)), client);
    EXPECT_FALSE(client->GetPeerId().IsEmpty());
    CString self = client->GetEndpoint(true);
    EXPECT_EQ(self.Find(L"127.0.0.1:"), 0);
    ASSERT_TRUE(client->ShareResource(kKey, {}));

    // Another peer holds the file too; the client's own endpoint is left out of the answer.
    Socket other;
    std::size_t body = 0;
    std::string welcome = other.Ask(at, pw::BuildLogin());
    ASSERT_EQ(pw::GetPacketType(welcome, body), pw::WELCOME);
    auto fields = pw::SplitFields(pw::BodyOf(welcome, body));
    ASSERT_EQ(fields.size(), 3u);
    Socket otherShare;
    otherShare.Ask(at, pw::BuildShareResource(fields[1], kKeyA, false, {4}));
    std::string seen = other.Ask(at, pw::BuildQueryResource(kKeyA, 4));
    EXPECT_NE(seen.find(pw::ToAnsiText(std::wstring(self.GetString()))), std::string::npos) << seen;

    std::list<P2SPSource> peers;
    ASSERT_TRUE(client->QueryResource(kKey, 4, peers));
    ASSERT_EQ(peers.size(), 1u);
    EXPECT_EQ(peers.front().strPublicAddr, CString(L"127.0.0.1"));
    EXPECT_EQ(peers.front().nPublicPort, other.self.port);
    EXPECT_EQ(peers.front().strServer, ServerText(at));
    peers.clear();
    ASSERT_TRUE(client->QueryResource(kKey, 5, peers));
    EXPECT_TRUE(peers.empty());

    // The heart beats keep the login: the server still answers the client as a holder after
    // several beats.
    for (int i = 0; i < 5; ++i) {
        std::string again = other.Ask(at, pw::BuildQueryResource(kKeyA, 0));
        EXPECT_NE(again.find(pw::ToAnsiText(std::wstring(self.GetString()))), std::string::npos);
    }
    EXPECT_TRUE(client->Stop());
    EXPECT_FALSE(client->IsStarted());
    // The QUIT has made the server forget it.
    std::string after = other.Ask(at, pw::BuildQueryResource(kKeyA, 0));
    EXPECT_EQ(after, "QUERY_RSRC_RES\t");
}

TEST_F(P2PClientTest, TakesAnswersFromTheServerOnly)
{
    Socket fake, intruder;
    std::thread serve([&] {
        pw::Endpoint from;
        std::string login = fake.Receive(from);
        if (TypeOf(login) != pw::LOGIN) return;
        intruder.udp.SendTo(from, pw::BuildWelcome({"6.6.6.6", 6}, "forged", 0));
        fake.udp.SendTo(from, pw::BuildWelcome({"1.2.3.4", 5000}, "real", 7));
    });
    CP2PClient* client = CreateP2PClientInstance(ServerText(fake.self));
    serve.join();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsStarted());
    EXPECT_EQ(client->GetPeerId(), CString(L"real"));
    EXPECT_EQ(client->GetEndpoint(true), CString(L"1.2.3.4:5000"));
    EXPECT_EQ(client->GetWelcomeNumber(), 7);
}

TEST_F(P2PClientTest, StartFailsAfterTwoAttemptsAgainstASilentServer)
{
    Socket silent;
    CP2PClient* client = CreateP2PClientInstance(ServerText(silent.self));
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->IsStarted());
    int logins = 0;
    pw::Endpoint from;
    for (std::string d = silent.Receive(from, 100); !d.empty(); d = silent.Receive(from, 100))
        logins += TypeOf(d) == pw::LOGIN;
    EXPECT_EQ(logins, 2);
    std::list<P2SPSource> peers;
    EXPECT_FALSE(client->QueryResource(kKey, 0, peers));
    EXPECT_FALSE(client->ShareResource(kKey, {}));
    // A client that is not started says nothing to the server as it stops.
    EXPECT_TRUE(client->Stop());
    EXPECT_EQ(silent.Receive(from, 200), std::string());
}

// A server text without a colon gives no client (two lines in the log); one whose port is not a
// number gives a client for port 0, which cannot log in.
TEST_F(P2PClientTest, ServerTextsWithoutPortGiveNoClient)
{
    EXPECT_EQ(CreateP2PClientInstance(L"127.0.0.1"), nullptr);
    CP2PClient* portless = CreateP2PClientInstance(L"127.0.0.1:x");
    ASSERT_NE(portless, nullptr);
    EXPECT_FALSE(portless->IsStarted());
    const std::string log = os::text::ToUtf8(GetLog4C()->GetPath());
    ReleaseLog4C();  // what is queued reaches the file
    const std::string text = swarm_test::ReadAll(log);
    const size_t parse = text.find("[ERROR]: server 127.0.0.1 parse error!");
    ASSERT_NE(parse, std::string::npos);
    EXPECT_NE(text.find("[ERROR]: Invalid P2P instance object!", parse), std::string::npos);
}

// A WELCOME needs its three fields; a first field that names no endpoint leaves the client's
// public endpoint as it was.
TEST_F(P2PClientTest, AWelcomeIsTakenOnlyWhole)
{
    struct Case {
        const char* name;
        std::string welcome;
        bool started;
        const wchar_t* endpoint;
    } cases[] = {
        {"two fields", "WELCOME\t1.2.3.4:5000\tid", false, L""},
        {"whole", "WELCOME\t1.2.3.4:5000\tid\t3", true, L"1.2.3.4:5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Socket fake;
        std::atomic<bool> done{false};
        std::thread serve([&] {
            while (!done) {
                pw::Endpoint from;
                if (TypeOf(fake.Receive(from, 50)) == pw::LOGIN) fake.udp.SendTo(from, c.welcome);
            }
        });
        CP2PClient* client = CreateP2PClientInstance(ServerText(fake.self));
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->IsStarted(), c.started);
        if (c.started) {
            EXPECT_EQ(client->GetEndpoint(true), CString(c.endpoint));
            EXPECT_EQ(client->GetPeerId(), CString(L"id"));
        }
        ReleaseP2PClients();
        done = true;
        serve.join();
    }
    // The login after a server restart names no endpoint: the one of the first login stays.
    Socket fake;
    std::atomic<int> logins{0};
    std::atomic<bool> done{false};
    std::thread serve([&] {
        bool told = false;
        while (!done) {
            pw::Endpoint from;
            const std::string d = fake.Receive(from, 50);
            if (TypeOf(d) == pw::LOGIN)
                fake.udp.SendTo(from, ++logins == 1 ? "WELCOME\t1.2.3.4:5000\tid\t3" : "WELCOME\tnowhere\tid2\t3");
            if (TypeOf(d) == pw::HEART_BEAT) {
                fake.udp.SendTo(from, pw::BuildHeartBeatReply(told ? pw::RESULT_OK : pw::RESULT_UNKNOW_PEER));
                told = true;
            }
        }
    });
    CP2PClient* client = CreateP2PClientInstance(ServerText(fake.self));
    ASSERT_NE(client, nullptr);
    for (int i = 0; i < 200 && client->GetPeerId() != CString(L"id2"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(client->GetPeerId(), CString(L"id2"));
    EXPECT_EQ(client->GetEndpoint(true), CString(L"1.2.3.4:5000"));
    ReleaseP2PClients();
    done = true;
    serve.join();
}

// A shared copy is announced whole once: a later scan of the folder by the same login (the map
// still has it as whole) sends nothing for it.
TEST_F(P2PClientTest, AWholeCopyIsAnnouncedOncePerLogin)
{
    swarm_test::MakeFile(share_.Sub("copy.shr"), 1000, 9);
    const std::string key = pw::ToAnsiText(std::wstring(MD5OfFile(swarm_test::W(share_.Sub("copy.shr"))).GetString()));
    Socket fake;
    std::atomic<int> shares{0};
    std::atomic<bool> done{false};
    std::thread serve([&] {
        while (!done) {
            pw::Endpoint from;
            std::string d = fake.Receive(from, 50);
            if (TypeOf(d) == pw::LOGIN) fake.udp.SendTo(from, pw::BuildWelcome(from, "id", 0));
            if (TypeOf(d) == pw::SHARE_RSRC) {
                if (d == "SHARE_RSRC\tid\t" + key + "\tFULL") ++shares;
                fake.udp.SendTo(from, pw::BuildShareResourceReply("OK"));
            }
        }
    });
    CP2PClient* client = CreateP2PClientInstance(ServerText(fake.self));
    ASSERT_NE(client, nullptr);
    for (int i = 0; i < 200 && !GetSharedFileMng()->IsFullShared(swarm_test::W(key)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(GetSharedFileMng()->IsFullShared(swarm_test::W(key)));
    EXPECT_EQ(shares, 1);
    SharingResourceThread(*client);  // answered before it returns
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(GetSharedFileMng()->GetFilePath(swarm_test::W(key)), CString(L"copy.shr"));
    client->Stop();
    done = true;
    serve.join();
    GetSharedFileMng()->Clear();
}

TEST_F(P2PClientTest, UnknownPeerLogsInAgainAndForgetsWhatWasShared)
{
    Socket fake;
    std::atomic<int> logins{0}, shares{0};
    std::atomic<bool> done{false};
    // A shared copy in the shared folder.
    swarm_test::MakeFile(share_.Sub("copy.shr"), 1000, 9);
    const std::string shared =
        pw::ToAnsiText(std::wstring(MD5OfFile(swarm_test::W(share_.Sub("copy.shr"))).GetString()));
    std::thread serve([&] {
        bool told = false;
        while (!done) {
            pw::Endpoint from;
            std::string d = fake.Receive(from, 100);
            int type = TypeOf(d);
            if (type == pw::LOGIN) {
                int n = ++logins;
                fake.udp.SendTo(from, pw::BuildWelcome(from, "id" + std::to_string(n), 0));
            } else if (type == pw::HEART_BEAT) {
                // The first beat of the first login is refused, as after a server restart.
                bool refuse = !told && d == pw::BuildHeartBeat("id1");
                told = told || refuse;
                fake.udp.SendTo(from, pw::BuildHeartBeatReply(refuse ? pw::RESULT_UNKNOW_PEER : pw::RESULT_OK));
            } else if (type == pw::SHARE_RSRC) {
                if (d.find(shared) != std::string::npos && logins >= 2) ++shares;
                fake.udp.SendTo(from, pw::BuildShareResourceReply("OK"));
            }
        }
    });
    CP2PClient* client = CreateP2PClientInstance(ServerText(fake.self));
    ASSERT_NE(client, nullptr);
    GetSharedFileMng()->SetFilePath(kKey, L"somefile.shr");
    for (int i = 0; i < 200 && logins < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < 200 && client->GetPeerId() != CString(L"id2"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(client->GetPeerId(), CString(L"id2"));
    EXPECT_TRUE(client->IsStarted());
    EXPECT_TRUE(GetSharedFileMng()->GetFilePath(kKey).IsEmpty());
    // The new login announces the shared folder again.
    for (int i = 0; i < 200 && shares < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(shares, 1);
    EXPECT_TRUE(client->Stop());
    done = true;
    serve.join();
}

TEST_F(P2PClientTest, CommitResourceNamesTheDataFileAndNeverSharesAWholeFileAsPartial)
{
    Socket fake;
    std::vector<std::string> shares;
    std::atomic<bool> done{false};
    std::thread serve([&] {
        while (!done) {
            pw::Endpoint from;
            std::string d = fake.Receive(from, 100);
            int type = TypeOf(d);
            if (type == pw::LOGIN) fake.udp.SendTo(from, pw::BuildWelcome(from, "id", 0));
            if (type == pw::SHARE_RSRC) {
                shares.push_back(d);
                fake.udp.SendTo(from, pw::BuildShareResourceReply("OK"));
            }
        }
    });
    CP2PClient* client = CreateP2PClientInstance(ServerText(fake.self));
    ASSERT_NE(client, nullptr);
    const CString key = L"ffeeddccbbaa99887766554433221100";
    GetSharedFileMng()->Clear();
    EXPECT_TRUE(client->CommitResource(key, L"task1" + key, {2, 5}));
    EXPECT_EQ(GetSharedFileMng()->GetFilePath(key), L"task1" + key + L".p2sp");
    std::list<int> blocks;
    GetSharedFileMng()->GetBlocks(key, blocks);
    EXPECT_EQ(blocks, (std::list<int>{2, 5}));
    GetSharedFileMng()->GetEntry(key).bWholeFile = true;
    EXPECT_TRUE(client->CommitResource(key, L"task1" + key, {6}));
    client->Stop();
    done = true;
    serve.join();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0], "SHARE_RSRC\tid\tffeeddccbbaa99887766554433221100\tPARTIAL\t 2 5");
    GetSharedFileMng()->Clear();
}

// The server relays hole requests to the client's main socket. One that names this machine's own
// local address behind the same public address is this machine's own and is dropped; one from
// another machine of the network is punched to its local endpoint (two P2P_TRASH), and the same
// request while that service runs makes it punch again.
TEST_F(P2PClientTest, HoleRequestsFromThisMachineAreDroppedOthersArePunched)
{
    Socket fake;
    pw::Endpoint clientAt;
    CP2PClient* client = LogInBehindOneAddress(fake, clientAt);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsStarted());
    Socket self("127.0.0.2"), neighbour;
    fake.udp.SendTo(clientAt, pw::BuildRelayedMakeHole("9.9.9.9:2;" + pw::FormatEndpoint(self.self)));
    const std::string other = pw::BuildRelayedMakeHole("9.9.9.9:3;" + pw::FormatEndpoint(neighbour.self));
    fake.udp.SendTo(clientAt, other);
    EXPECT_EQ(Count(neighbour, pw::P2P_TRASH, 2, 5000), 2);
    // The main loop takes the requests in order: the first had been dealt with.
    EXPECT_EQ(Count(self, pw::P2P_TRASH, 1, 100), 0);
    fake.udp.SendTo(clientAt, other);
    EXPECT_EQ(Count(neighbour, pw::P2P_TRASH, 2, 5000), 2);
}

// An accept service that hears nothing from its requester for its idle time ends; datagrams of
// any type keep it alive, and the requester's next hole request starts the same session again.
TEST_F(P2PClientTest, AcceptServiceEndsWhenIdleAndStartsAgainOnTheNextRequest)
{
    CP2PSessionOnUDP::SetTimings(1000, 1000, 300);
    Socket fake;
    pw::Endpoint clientAt;
    CP2PClient* client = LogInBehindOneAddress(fake, clientAt);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsStarted());
    Socket neighbour;
    const std::string request = pw::BuildRelayedMakeHole("9.9.9.9:3;" + pw::FormatEndpoint(neighbour.self));
    fake.udp.SendTo(clientAt, request);
    pw::Endpoint service;
    ASSERT_EQ(Count(neighbour, pw::P2P_TRASH, 2, 5000, &service), 2);
    for (int i = 0; i < 15; ++i) {
        neighbour.udp.SendTo(service, "NOT_A_MESSAGE");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    neighbour.udp.SendTo(service, pw::BuildConnect());
    EXPECT_EQ(Count(neighbour, pw::P2P_CONNECT_RE, 1, 2000), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    neighbour.udp.SendTo(service, pw::BuildConnect());
    EXPECT_EQ(Count(neighbour, pw::P2P_CONNECT_RE, 1, 300), 0);
    fake.udp.SendTo(clientAt, request);
    EXPECT_EQ(Count(neighbour, pw::P2P_TRASH, 2, 5000), 2);
    neighbour.udp.SendTo(service, pw::BuildConnect());
    EXPECT_GE(Count(neighbour, pw::P2P_CONNECT_RE, 1, 2000), 1);
}

// The server client's threads are made as it starts; one that cannot be made fails the start
// (logged) instead of ending the program, and the next start makes them.
TEST_F(P2PClientTest, StartWithoutRoomForItsThreadsFailsAndCanBeTriedAgain)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const TestKit::ChildTempFolder childTemp;  // the child ends without its destructors
    EXPECT_EXIT(ExitAfterAStartWithoutThreads(), ::testing::ExitedWithCode(0), "");
}
