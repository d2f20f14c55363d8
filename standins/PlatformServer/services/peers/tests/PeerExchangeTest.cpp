#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "PeerWire/PeerMessage.h"
#include "PeerWire/UdpSocket.h"
#include "PlatformServer/PeerExchange.h"
#include "ServerTestKit/ServerProcess.h"
#include "StateStore.h"

using namespace peerwire;
using platform_server::PeerExchange;

namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef";

// One socket of a test peer, on a loopback address of its own.
struct Socket {
    UdpSocket udp;
    Endpoint self;
    explicit Socket(const std::string& address = "127.0.0.1")
    {
        EXPECT_TRUE(udp.Open(address, 0));
        udp.LocalEndpoint(self);
    }
    void Send(const Endpoint& to, const std::string& text)
    {
        EXPECT_EQ(udp.SendTo(to, text), static_cast<int>(text.size()));
    }
    // The next datagram, waiting at most a few seconds; empty when none came.
    std::string Receive(Endpoint* from = nullptr)
    {
        char buffer[4096];
        Endpoint source;
        int n = udp.ReceiveFrom(buffer, sizeof buffer, 5000, source);
        if (from) *from = source;
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }
    std::string Ask(const Endpoint& to, const std::string& text)
    {
        Send(to, text);
        return Receive();
    }
};

// A list of peer addresses in a fixed order: the server lists holders in no particular one.
std::string Sorted(const std::string& list)
{
    auto items = SplitList(list);
    std::sort(items.begin(), items.end());
    std::string text;
    for (const auto& i : items) text += (text.empty() ? "" : " ") + i;
    return text;
}

std::vector<std::string> Fields(const std::string& datagram, int& type)
{
    std::size_t at = 0;
    type = GetPacketType(datagram, at);
    return SplitFields(BodyOf(datagram, at));
}

// Logs `main` in at the exchange `at` and returns its peer id.
std::string LoginAt(Socket& main, const Endpoint& at)
{
    int type = 0;
    auto fields = Fields(main.Ask(at, BuildLogin()), type);
    EXPECT_EQ(type, WELCOME);
    EXPECT_EQ(fields.size(), 3u);
    return fields.size() > 1 ? fields[1] : std::string();
}

// The holders of a block of kKey the exchange `at` answers `from`, sorted.
std::string QueryAt(Socket& from, const Endpoint& at, int block)
{
    int type = 0;
    auto fields = Fields(from.Ask(at, BuildQueryResource(kKey, block)), type);
    EXPECT_EQ(type, QUERY_RSRC_RES);
    return fields.empty() ? std::string() : Sorted(fields[0]);
}

class PeerExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer({}); }
    void StartServer(PeerExchange::Options options)
    {
        if (server_) server_->Stop();
        server_ = std::make_unique<PeerExchange>(stored_.store, options);
        std::string error;
        ASSERT_TRUE(server_->Start(error)) << error;
        ASSERT_TRUE(ParseEndpoint(server_->Address(), at_));
    }
    std::string Login(Socket& main) { return LoginAt(main, at_); }
    std::string Query(Socket& from, int block) { return QueryAt(from, at_, block); }

    test_store::StateStore stored_{{{PeerExchange::kSchemaVersion, PeerExchange::kSchemaStep}}};
    std::unique_ptr<PeerExchange> server_;
    Endpoint at_;
};

}  // namespace

TEST_F(PeerExchangeTest, LoginAndHeartBeat)
{
    Socket main, other;
    int type = 0;
    auto welcome = Fields(main.Ask(at_, BuildLogin()), type);
    ASSERT_EQ(type, WELCOME);
    ASSERT_EQ(welcome.size(), 3u);
    Endpoint seen;
    ASSERT_TRUE(ParseEndpoint(welcome[0], seen));
    EXPECT_EQ(seen, main.self);
    const std::string id = welcome[1];
    EXPECT_FALSE(id.empty());

    EXPECT_EQ(main.Ask(at_, BuildHeartBeat(id)), "HEART_BEAT_RES\tOK");
    EXPECT_EQ(main.Ask(at_, BuildHeartBeat("nobody")), "HEART_BEAT_RES\tUNKNOW_PEER");
    // The id from another endpoint is not that peer.
    EXPECT_EQ(other.Ask(at_, BuildHeartBeat(id)), "HEART_BEAT_RES\tUNKNOW_PEER");
    other.Send(at_, BuildQuit(id));
    EXPECT_EQ(main.Ask(at_, BuildHeartBeat(id)), "HEART_BEAT_RES\tOK");
    main.Send(at_, BuildQuit(id));
    EXPECT_EQ(main.Ask(at_, BuildHeartBeat(id)), "HEART_BEAT_RES\tUNKNOW_PEER");

    // A second login of the same socket replaces its peer.
    std::string first = Login(main), second = Login(main);
    EXPECT_NE(first, second);
    EXPECT_EQ(main.Ask(at_, BuildHeartBeat(first)), "HEART_BEAT_RES\tUNKNOW_PEER");
    EXPECT_EQ(main.Ask(at_, BuildHeartBeat(second)), "HEART_BEAT_RES\tOK");
}

TEST_F(PeerExchangeTest, SharesAndQueries)
{
    Socket a("127.0.0.2"), b("127.0.0.3"), asker("127.0.0.4");
    std::string idA = Login(a), idB = Login(b);
    Socket shareA("127.0.0.2"), shareB("127.0.0.3");
    EXPECT_EQ(shareA.Ask(at_, BuildShareResource(idA, kKey, true, {})).rfind("SHARE_RSRC_RES", 0), 0u);
    EXPECT_EQ(shareB.Ask(at_, BuildShareResource(idB, kKey, false, {1, 3})).rfind("SHARE_RSRC_RES", 0), 0u);
    // Blocks add up.
    EXPECT_EQ(shareB.Ask(at_, BuildShareResource(idB, kKey, false, {4})).rfind("SHARE_RSRC_RES", 0), 0u);

    const std::string both = Sorted(FormatEndpoint(a.self) + " " + FormatEndpoint(b.self));
    EXPECT_EQ(Query(asker, 3), both);
    EXPECT_EQ(Query(asker, 4), both);
    EXPECT_EQ(Query(asker, 2), FormatEndpoint(a.self));
    // A peer's own main endpoint is left out.
    EXPECT_EQ(Query(a, 3), FormatEndpoint(b.self));
    // Upper-case digits name the same key.
    int type = 0;
    auto upper = Fields(asker.Ask(at_, BuildQueryResource("0123456789ABCDEF0123456789ABCDEF", 1)), type);
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(Sorted(upper[0]), both);

    // Refused: shares of an unknown id or from another machine, keys that are not 32 hexadecimal
    // digits. None is answered, so the answer that follows is the probe's.
    Socket stranger("127.0.0.5");
    stranger.Send(at_, BuildShareResource(idA, std::string(32, 'f'), true, {}));
    shareA.Send(at_, BuildShareResource("nobody", std::string(32, 'f'), true, {}));
    shareA.Send(at_, BuildShareResource(idA, "../../etc/passwd", true, {}));
    shareA.Send(at_, BuildShareResource(idA, std::string(32, 'e'), false, {}) + "x");
    asker.Send(at_, BuildQueryResource("short", 1));
    EXPECT_EQ(Query(asker, 1), both);
    EXPECT_EQ(stranger.Ask(at_, BuildQueryResource(std::string(32, 'f'), 1)), "QUERY_RSRC_RES\t");
}

TEST_F(PeerExchangeTest, RelaysHolesOnlyBetweenTheirPeers)
{
    Socket a("127.0.0.2"), b("127.0.0.3"), asker("127.0.0.4");
    std::string idA = Login(a), idB = Login(b);
    Socket shareA("127.0.0.2");
    shareA.Ask(at_, BuildShareResource(idA, kKey, true, {}));

    // B's session socket asks for a hole to A: A's main socket gets B's public and local endpoints.
    Socket session("127.0.0.3");
    const Endpoint local{"192.168.7.3", session.self.port};
    session.Send(at_, BuildMakeHole(local, a.self));
    EXPECT_EQ(a.Receive(), "MAKE_HOLE\t" + FormatEndpoint(session.self) + ";" + FormatEndpoint(local));
    // The server now knows B's local endpoint.
    Socket shareB("127.0.0.3");
    shareB.Ask(at_, BuildShareResource(idB, kKey, false, {9}));
    EXPECT_EQ(Query(asker, 9),
              Sorted(FormatEndpoint(a.self) + " " + FormatEndpoint(b.self) + ";" + FormatEndpoint(local)));

    // A FIN_HOLE from another machine, or naming a socket that asked for no hole, is not relayed.
    Socket stranger("127.0.0.9"), acceptA("127.0.0.2");
    stranger.Send(at_, BuildFinHole(session.self));
    acceptA.Send(at_, BuildFinHole(asker.self));
    acceptA.Send(at_, BuildFinHole(session.self));
    Endpoint from;
    EXPECT_EQ(session.Receive(&from), "FIN_HOLE\t" + FormatEndpoint(acceptA.self));
    EXPECT_EQ(from, at_);

    // A MAKE_HOLE to an endpoint that is no logged-in peer goes nowhere; the next relay is the probe's.
    session.Send(at_, BuildMakeHole(local, asker.self));
    session.Send(at_, BuildMakeHole(local, b.self));
    session.Send(at_, BuildMakeHole(local, a.self));
    EXPECT_EQ(b.Receive().rfind("MAKE_HOLE\t", 0), 0u);
    EXPECT_EQ(a.Receive().rfind("MAKE_HOLE\t", 0), 0u);
    EXPECT_EQ(asker.Ask(at_, BuildQueryResource(kKey, 0)).rfind("QUERY_RSRC_RES\t", 0), 0u);
}

TEST_F(PeerExchangeTest, MalformedAndOversizedDatagramsChangeNothing)
{
    Socket main, junk;
    std::string id = Login(main);
    Socket share;
    share.Ask(at_, BuildShareResource(id, kKey, false, {2}));
    const std::string longShare = BuildShareResource(id, kKey, false, std::vector<int>(600, 7));
    const std::string garbage[] = {
        std::string(2000, 'x'),
        longShare,
        "LOGIN" + std::string(2000, '\t'),
        std::string(60, 'A') + "\tLOGIN",
        "MSG_DUMMY",
        "READ_FILE\t" + kKey + "\t0\t1000",
        "TEST_SPEED\t1024",
        "SHARE_RSRC",
        "SHARE_RSRC\t" + id,
        "SHARE_RSRC\t" + id + "\t" + kKey + "\tPARTIAL",
        "QUERY_RSRC",
        "MAKE_HOLE\tnocolon\t" + FormatEndpoint(main.self),
        "MAKE_HOLE",
        "FIN_HOLE\t",
        "QUIT",
        std::string("\0\0\0", 3),
        "",
    };
    for (const auto& g : garbage) junk.Send(at_, g);
    // LOGIN with a 1024-byte datagram is over the limit: dropped.
    junk.Send(at_, "LOGIN\t" + std::string(1018, 'x'));
    EXPECT_EQ(junk.Ask(at_, "HEART_BEAT"), "HEART_BEAT_RES\tUNKNOW_PEER");
    EXPECT_EQ(junk.Ask(at_, BuildHeartBeat(id)), "HEART_BEAT_RES\tUNKNOW_PEER");
    EXPECT_EQ(main.Ask(at_, BuildHeartBeat(id)), "HEART_BEAT_RES\tOK");
    EXPECT_EQ(Query(junk, 7), "");
    EXPECT_EQ(Query(junk, 2), FormatEndpoint(main.self));
}

TEST_F(PeerExchangeTest, ForgetsPeersWithoutHeartBeat)
{
    PeerExchange::Options options;
    options.forgetAfter = std::chrono::milliseconds(300);
    StartServer(options);
    Socket main, asker;
    std::string id = Login(main);
    Socket share;
    share.Ask(at_, BuildShareResource(id, kKey, true, {}));
    ASSERT_EQ(Query(asker, 0), FormatEndpoint(main.self));
    std::string held;
    for (int i = 0; i < 200; ++i) {
        held = Query(asker, 0);
        if (held.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(held, "");
    EXPECT_EQ(main.Ask(at_, BuildHeartBeat(id)), "HEART_BEAT_RES\tUNKNOW_PEER");
}

TEST_F(PeerExchangeTest, StopEndsAtOnce)
{
    server_->Stop();
    EXPECT_EQ(server_->Address(), "");
    server_->Stop();
}

TEST(PeerExchangeProcessTest, ServerNamesItsPeerExchange)
{
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.peerExchange = true;
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    EXPECT_EQ(server.PeerExchangeAddress(), "127.0.0.1:" + std::to_string(server.PeerExchangePort()));
    Socket main;
    int type = 0;
    Fields(main.Ask({"127.0.0.1", static_cast<unsigned short>(server.PeerExchangePort())}, BuildLogin()), type);
    EXPECT_EQ(type, WELCOME);

    ServerTestKit::ServerProcessOptions plain;
    plain.seedDemo = false;
    ServerTestKit::ServerProcess without(plain);
    ASSERT_TRUE(without.Ok()) << without.Error();
    EXPECT_EQ(without.PeerExchangeAddress(), "");
}

// Two server processes on one store, each with its peer exchange, as several processes behind one address run: a
// peer logged in and sharing at one is found, kept alive and relayed to at the other, also once the first has
// gone. Before, each process knew only its own peers: the second answered no holder and "UNKNOW_PEER".
TEST(PeerExchangeProcessTest, TwoProcessesOnOneStoreKeepOneRegistry)
{
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.peerExchange = true;
    ServerTestKit::ServerProcess first(options);
    ASSERT_TRUE(first.Ok()) << first.Error();
    ServerTestKit::ServerProcess second(first.Beside(options));
    ASSERT_TRUE(second.Ok()) << second.Error();
    const Endpoint one{"127.0.0.1", static_cast<unsigned short>(first.PeerExchangePort())};
    const Endpoint two{"127.0.0.1", static_cast<unsigned short>(second.PeerExchangePort())};
    Socket a("127.0.0.2"), b("127.0.0.3"), asker("127.0.0.4");
    const std::string idA = LoginAt(a, one);
    Socket shareA("127.0.0.2");
    EXPECT_EQ(shareA.Ask(one, BuildShareResource(idA, kKey, false, {1, 2})).rfind("SHARE_RSRC_RES", 0), 0u);
    EXPECT_EQ(shareA.Ask(two, BuildShareResource(idA, kKey, false, {5})).rfind("SHARE_RSRC_RES", 0), 0u);
    EXPECT_EQ(QueryAt(asker, two, 2), FormatEndpoint(a.self));
    EXPECT_EQ(QueryAt(asker, one, 5), FormatEndpoint(a.self));
    EXPECT_EQ(a.Ask(two, BuildHeartBeat(idA)), "HEART_BEAT_RES\tOK");

    // B, logged in at the second, asks there for a hole to A: A's main socket gets it (from the second), and
    // A's answer through the first reaches B's session socket.
    const std::string idB = LoginAt(b, two);
    EXPECT_FALSE(idB.empty());
    Socket session("127.0.0.3");
    const Endpoint local{"192.168.7.3", session.self.port};
    session.Send(two, BuildMakeHole(local, a.self));
    EXPECT_EQ(a.Receive(), "MAKE_HOLE\t" + FormatEndpoint(session.self) + ";" + FormatEndpoint(local));
    Socket acceptA("127.0.0.2");
    acceptA.Send(one, BuildFinHole(session.self));
    EXPECT_EQ(session.Receive(), "FIN_HOLE\t" + FormatEndpoint(acceptA.self));

    // The first process goes: its peers live on at the second, and a quit there ends A.
    first.Kill();
    EXPECT_EQ(a.Ask(two, BuildHeartBeat(idA)), "HEART_BEAT_RES\tOK");
    EXPECT_EQ(QueryAt(asker, two, 1), FormatEndpoint(a.self));
    a.Send(two, BuildQuit(idA));
    EXPECT_EQ(a.Ask(two, BuildHeartBeat(idA)), "HEART_BEAT_RES\tUNKNOW_PEER");
    EXPECT_EQ(QueryAt(asker, two, 1), "");
}
