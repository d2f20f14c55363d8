// The cluster: discovery datagrams and their handling, the node table, the TCP sessions and the
// packets' acceptance, all on loopback with ports chosen at run time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "ClusterPeer.h"
#include "SchedulerFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcExtract/ExtractServices.h"
#include "cluster/ClusterSeal.h"
#include "cluster/ClusterText.h"
#include "cluster/RemoteListeners.h"
#include "cluster/ResourceNodeMng.h"
#include "cluster/TcpPacket.h"
#include "cluster/TcpSessionMng.h"
#include "cluster/UdpSessionMng.h"
#include "manager/SchedulerInterface.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "worker/CrunchMng.h"

using namespace conductor;
using namespace ClusterTestKit;
namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

namespace {

// A UDP socket on 127.0.0.1 that takes one datagram within 5 s.
class DatagramCatcher {
public:
    DatagramCatcher() : socket_(io_, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0))
    {
        timeval timeout{5, 0};
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    int Port() const { return socket_.local_endpoint().port(); }
    std::string Take(std::string* from = nullptr)
    {
        char buffer[2048];
        udp::endpoint sender;
        boost::system::error_code error;
        const std::size_t n = socket_.receive_from(asio::buffer(buffer), sender, 0, error);
        if (error) return {};
        if (from) *from = sender.address().to_string();
        return std::string(buffer, n);
    }

private:
    asio::io_context io_;
    udp::socket socket_;
};

class Cluster : public SchedulerFolder {
protected:
    void SetUp() override
    {
        SchedulerFolder::SetUp();
        Set(L"SCHEDULER", L"ISOPEN", L"是");
        Set(L"SOCKET", L"LOCALADDR", L"127.0.0.2");
        Set(L"SOCKET", L"CLUSTERKEY", kTestClusterKey);
    }
    void TearDown() override
    {
        cluster::ClusterSeal::SetClockOffsetForTests(0);
        CTCPSessionMng::SetReceiveCap(std::size_t(1) << 30);
        CTCPSessionMng::SetIdleTimeout(std::chrono::milliseconds(kSessionIdleMs));
        CTCPSessionMng::SetHeadTimeout(std::chrono::milliseconds(kSessionHeadMs));
        SchedulerFolder::TearDown();
    }
    static void Set(const wchar_t* section, const wchar_t* key, const CString& value)
    {
        os::WritePrivateProfileString(section, key, value, GetSchedulerCfgPath());
    }
    // The listeners of these settings bind free ports; tests read them back from the listeners.
    static void UseFreePorts(const CString& ini)
    {
        for (const wchar_t* key : {L"TCPPORT", L"UDPPORT", L"BROADCASTPORT"})
            os::WritePrivateProfileString(L"SOCKET", key, L"0", ini);
    }
    std::string Srv() const { return Root() + "log/SchedulerSrv.log"; }
};

std::string Bytes(const char* text, std::size_t size) { return std::string(text, size); }

// The tests' cluster key, or another one.
std::unique_ptr<cluster::ClusterSeal> MakeSeal(const std::wstring& key = kTestClusterKey)
{
    auto seal = std::make_unique<cluster::ClusterSeal>();
    EXPECT_TRUE(seal->UseKey(os::text::ToUtf8(key)));
    return seal;
}

// A datagram as a scheduler of the tests' cluster sends it.
std::string Sealed(const std::string& datagram)
{
    static const auto seal = MakeSeal();
    return seal->SealDatagram(datagram);
}

// A sealed datagram's text, or "refused".
std::string Opened(const std::string& sealed)
{
    std::string text;
    return MakeSeal()->OpenDatagram(sealed, text) == cluster::SealFault::None ? text : "refused";
}

// Waits (bounded, 5 s) for the condition.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 100 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return condition();
}

}  // namespace

// The two datagrams of the examples, byte for byte, with their NUL.
TEST(ClusterText, FindAndAckFindAreTheExamplesBytes)
{
    const std::string find = cluster::MakeFind("1.1", "192.0.2.7", 6663, 6661);
    EXPECT_EQ(find.size(), 39u);
    EXPECT_EQ(find, Bytes("FIND\t1.1\t192.0.2.7:6663\t192.0.2.7:6661\0", 39));
    const std::string ack = cluster::MakeAckFind("192.0.2.9", 6661, 4);
    EXPECT_EQ(ack.size(), 26u);
    EXPECT_EQ(ack, Bytes("ACK_FIND\t192.0.2.9:6661\t4\0", 26));
    EXPECT_EQ(cluster::OfferedCapacity(1), 2);
    EXPECT_EQ(cluster::OfferedCapacity(0), 2);
    EXPECT_EQ(cluster::OfferedCapacity(16), 16);
}

TEST(ClusterText, SplittingAndAddressFields)
{
    struct Split {
        std::string text;
        std::vector<std::string> fields;
    };
    const Split splits[] = {
        {"FIND\t1.1\ta:1\tb:2", {"FIND", "1.1", "a:1", "b:2"}},
        {"FIND\t1.1\ta:1\tb:2\t", {"FIND", "1.1", "a:1", "b:2"}},
        {"FIND\t\ta:1\tb:2", {"FIND", "", "a:1", "b:2"}},
        {Bytes("FIND\tx\0\tmore", 13), {"FIND", "x"}},
        {"", {}},
        {"\t", {""}},
    };
    for (const Split& s : splits) EXPECT_EQ(cluster::SplitDatagram(s.text), s.fields) << s.text;

    struct Cut {
        std::string field;
        std::string address;
        int port;
    };
    const Cut cuts[] = {
        {"192.0.2.7:6663", "192.0.2.7", 6663},
        {"a:12x", "a", 12},
        {"a:x12", "a", 0},
        {"a:", "a", 0},
        {"a:1:2", "a", 1},
        {"noport", "", -1},
    };
    for (const Cut& c : cuts) {
        std::string address = "old";
        int port = 99;
        cluster::CutAddress(c.field, address, port);
        EXPECT_EQ(address, c.address) << c.field;
        EXPECT_EQ(port, c.port) << c.field;
    }
}

// ASKMAXNUM 14 against 8, 8, 4: the test comes before the new node counts; a repeated address is
// refused; a capacity of 0 never has a free slot.
TEST_F(Cluster, TheNodeTableTakesNodesWhileTheSumIsBelowTheMaximum)
{
    CResourceNodeMng nodes(GetSchedulerCfgPath());
    EXPECT_TRUE(nodes.AddNode("127.0.0.5", 1, 8));
    EXPECT_TRUE(nodes.AddNode("127.0.0.6", 1, 8));
    EXPECT_FALSE(nodes.AddNode("127.0.0.7", 1, 4));
    CResourceNodeMng other(GetSchedulerCfgPath());
    EXPECT_TRUE(other.AddNode("127.0.0.5", 1, 0));
    EXPECT_FALSE(other.AddNode("127.0.0.5", 1, 4));
    EXPECT_FALSE(other.HasFreeSlot());
    EXPECT_EQ(other.GetLocalAddress(), "127.0.0.2");
    EXPECT_TRUE(other.IsLocalAddress("127.0.0.2"));

    nodes.AddProject("127.0.0.6", 7);
    tagResourceNode found;
    ASSERT_TRUE(nodes.FindNodeWithProject(7, found));
    EXPECT_EQ(found.address, "127.0.0.6");
    ASSERT_TRUE(nodes.FindNodeWithoutProject(7, found));
    EXPECT_EQ(found.address, "127.0.0.5");
    for (int i = 0; i < 8; ++i) nodes.TakeSlot("127.0.0.6");
    EXPECT_FALSE(nodes.FindNodeWithProject(7, found));
    nodes.ReleaseSlot("127.0.0.6");
    EXPECT_TRUE(nodes.FindNodeWithProject(7, found));

    nodes.SetOwner("127.0.0.9", 5, 6);
    std::vector<tagResourceNode> all;
    nodes.CollectNodes(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].address, "127.0.0.9");
    nodes.RemoveNode("127.0.0.9");
    EXPECT_FALSE(nodes.IsOwned());
    nodes.ClearNodes();
    nodes.CollectNodes(all);
    EXPECT_EQ(all.size(), 1u);
}

// ACK_FIND: a node is added, a refused one is sent a node exit, a malformed one is logged.
TEST_F(Cluster, AckFindAddsNodesAndReleasesTheRefusedOnes)
{
    Set(L"SCHEDULER", L"ASKMAXNUM", L"14");
    CResourceNodeMng nodes(GetSchedulerCfgPath());
    std::vector<std::string> exits;
    CUDPSessionMng udp(GetSchedulerCfgPath(), nodes,
                       [&](const std::string& a, int port) { exits.push_back(a + ":" + std::to_string(port)); });
    EXPECT_TRUE(udp.OnAckFind(Sealed(Bytes("ACK_FIND\t127.0.0.5:7001\t8\0", 25)), "127.0.0.5"));
    EXPECT_TRUE(udp.OnAckFind(Sealed("ACK_FIND\t127.0.0.6:7002\t8"), "127.0.0.6"));
    EXPECT_TRUE(udp.OnAckFind(Sealed("ACK_FIND\t127.0.0.7:7003\t4"), "127.0.0.7"));
    EXPECT_TRUE(udp.OnAckFind(Sealed("ACK_FIND\t127.0.0.5:7001\t2"), "127.0.0.5"));
    EXPECT_FALSE(udp.OnAckFind(Sealed("ACK_FIND\t127.0.0.8:7004"), "127.0.0.8"));
    EXPECT_FALSE(udp.OnAckFind(Sealed("FIND\t127.0.0.8:7004\t2"), "127.0.0.8"));
    EXPECT_FALSE(udp.OnAckFind(Sealed("ACK_FIND\t127.0.0.8:7004\t2"), "127.0.0.9"));  // offering another address
    EXPECT_FALSE(udp.OnAckFind("ACK_FIND\t127.0.0.8:7004\t2", "127.0.0.8"));          // not sealed
    EXPECT_EQ(exits, (std::vector<std::string>{"127.0.0.7:7003", "127.0.0.5:7001"}));
    std::vector<tagResourceNode> all;
    nodes.CollectNodes(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].tcpPort, 7001);
    EXPECT_EQ(all[1].capacity, 8);
    EXPECT_TRUE(
        WaitForTexts(Srv(), {"[添加资源]--127.0.0.5--成功", "[添加资源]--127.0.0.7--失败",
                             "[添加资源]--127.0.0.5--失败", "[EXCEPTION]: Received  [ACK_FIND] packet miss parameter"}))
        << Text(Srv());

    CResourceNodeMng fresh(GetSchedulerCfgPath());
    CUDPSessionMng other(GetSchedulerCfgPath(), fresh, nullptr);
    EXPECT_TRUE(other.OnAckFind(Sealed("ACK_FIND\t127.0.0.5:7001\tmany"), "127.0.0.5"));
    EXPECT_FALSE(fresh.HasFreeSlot());
}

// FIND: answered only by a free, idle scheduler of the same version, never its own; the answer
// goes to the FIND's answer address from LOCALADDR and offers at least 2. One that cannot be answered
// (no answer port) leaves the scheduler free.
TEST_F(Cluster, FindIsAnsweredOnlyWhenFreeIdleOfTheSameVersionAndForeign)
{
    DatagramCatcher catcher;
    const std::string answer = "127.0.0.1:" + std::to_string(catcher.Port());
    struct Case {
        const char* name;
        std::string datagram;
        bool busy;
        bool owned;
        bool answered;
        const char* sender = "127.0.0.1";
        const wchar_t* lease = L"300";
        const wchar_t* version = L"1.1";  // the receiver's VERSION
    };
    const Case cases[] = {
        {"plain", "FIND\t1.1\t" + answer + "\t127.0.0.1:7100", false, false, true},
        {"naming another address than its sender's", "FIND\t1.1\t" + answer + "\t127.0.0.1:7100", false, false, false,
         "127.0.0.7"},
        {"owned by an owner silent past its lease", "FIND\t1.1\t" + answer + "\t127.0.0.1:7100", false, true, true,
         "127.0.0.1", L"0"},
        {"trailing tab", "FIND\t1.1\t" + answer + "\t127.0.0.1:7100\t", false, false, true},
        {"empty version", "FIND\t\t" + answer + "\t127.0.0.1:7100", false, false, false},
        {"empty version to an empty VERSION", "FIND\t\t" + answer + "\t127.0.0.1:7100", false, false, true, "127.0.0.1",
         L"300", L""},
        {"other version", "FIND\t1.2\t" + answer + "\t127.0.0.1:7100", false, false, false},
        {"own", "FIND\t1.1\t127.0.0.2:" + std::to_string(catcher.Port()) + "\t127.0.0.2:7100", false, false, false},
        {"busy", "FIND\t1.1\t" + answer + "\t127.0.0.1:7100", true, false, false},
        {"owned", "FIND\t1.1\t" + answer + "\t127.0.0.1:7100", false, true, false},
        {"five fields", "FIND\t1.1\t" + answer + "\t127.0.0.1:7100\tx", false, false, false},
        {"other tag", "FINDX\t1.1\t" + answer + "\t127.0.0.1:7100", false, false, false},
        {"no answer port", "FIND\t1.1\t127.0.0.1:0\t127.0.0.1:7100", false, false, false},
    };
    for (const Case& c : cases) {
        Set(L"SOCKET", L"OWNERLEASE", c.lease);
        Set(L"SCHEDULER", L"VERSION", c.version);
        CResourceNodeMng nodes(GetSchedulerCfgPath());
        CUDPSessionMng udp(GetSchedulerCfgPath(), nodes, nullptr);
        FakeScheduler scheduler;
        scheduler.busy = c.busy;
        udp.SetScheduler(&scheduler);
        udp.SetProcessorCount(1);
        if (c.owned) nodes.SetOwner("127.0.0.9", 1, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // past a lease of 0
        ASSERT_EQ(udp.OnFind(Sealed(c.datagram), c.sender), c.answered) << c.name;
        if (!c.answered) {
            EXPECT_EQ(nodes.IsOwned(), c.owned) << c.name;
            continue;
        }
        std::string from;
        EXPECT_EQ(Opened(catcher.Take(&from)), Bytes("ACK_FIND\t127.0.0.2:6661\t2\0", 26)) << c.name;
        EXPECT_EQ(from, "127.0.0.2");
        EXPECT_TRUE(nodes.IsOwner("127.0.0.1"));
        EXPECT_EQ(nodes.Owner().tcpPort, 7100);
        EXPECT_EQ(nodes.Owner().udpPort, catcher.Port());
    }
}

namespace {

// Listeners on run-time ports with their own node table and sessions, and a recording scheduler.
class Sessions : public Cluster {
protected:
    void SetUp() override
    {
        Cluster::SetUp();
        UseFreePorts(GetSchedulerCfgPath());
        nodes_ = std::make_unique<CResourceNodeMng>(GetSchedulerCfgPath());
        tcp_ = std::make_unique<CTCPSessionMng>(GetSchedulerCfgPath(), *nodes_);
        tcp_->SetScheduler(&scheduler_);
        listeners_ = std::make_unique<CRemoteListeners>(*tcp_, nullptr, nullptr, exit_);
        listeners_->Start(GetSchedulerCfgPath(), PoolThreads());
        tcpPort_ = listeners_->TcpPort();
        ASSERT_NE(tcpPort_, 0);
        ASSERT_EQ(nodes_->TcpPort(), tcpPort_);
    }
    virtual unsigned PoolThreads() const { return 2; }
    void TearDown() override
    {
        listeners_.reset();
        tcp_.reset();
        nodes_.reset();
        Cluster::TearDown();
    }
    // A connection from `from` to the listener, left open.
    tcp::socket ConnectFrom(const std::string& from, asio::io_context& io)
    {
        tcp::socket socket(io);
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(asio::ip::make_address_v4(from), 0));
        socket.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), tcpPort_));
        return socket;
    }
    // One connection from `from` that sends the bytes and shuts down.
    void SendFrom(const std::string& from, const std::string& bytes)
    {
        asio::io_context io;
        tcp::socket socket = ConnectFrom(from, io);
        if (!bytes.empty()) asio::write(socket, asio::buffer(bytes));
        socket.shutdown(tcp::socket::shutdown_both);
        socket.close();
    }
    static CTCPPacket Plain(TCP_PACKET_TYPE type, KVX_PROCESS_RESULT ret = PROCESS_R_SUCCESS, std::string data = "d")
    {
        CTCPPacket packet;
        packet.eType = type;
        packet.nProjId = 7;
        packet.strProjKey = L"d41d8cd98f00b204e9800998ecf8427e";
        packet.strBlockKey = L"b1";
        packet.nRet = ret;
        packet.strData = std::move(data);
        packet.strServer2 = L"user";
        packet.strServer3 = L"0192023a7bbd73250516f069df18b500";
        return packet;
    }
    // The packet as a scheduler of the tests' cluster sends it.
    std::string Packet(TCP_PACKET_TYPE type, KVX_PROCESS_RESULT ret = PROCESS_R_SUCCESS, std::string data = "d")
    {
        std::string bytes;
        EXPECT_TRUE(tcp_->SealPacket(Plain(type, ret, std::move(data)), bytes));
        return bytes;
    }
    // One connection from `from`, then a bounded wait (5 s) until the listener has ended it.
    bool Deliver(const std::string& from, const std::string& bytes)
    {
        const std::size_t ended = tcp_->ConnectionsEnded() + 1;
        try {
            SendFrom(from, bytes);
        } catch (const boost::system::system_error&) {
            // A connection cut off by the listener may be reset under the sender.
        }
        for (int i = 0; i < 500 && tcp_->ConnectionsEnded() < ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return tcp_->ConnectionsEnded() >= ended;
    }

    unsigned short tcpPort_ = 0;
    std::atomic<bool> exit_{false};
    FakeScheduler scheduler_;
    std::unique_ptr<CResourceNodeMng> nodes_;
    std::unique_ptr<CTCPSessionMng> tcp_;
    std::unique_ptr<CRemoteListeners> listeners_;
};

}  // namespace

// A connection with nothing in it is no packet; records are reused, so connections one after
// another keep one record.
TEST_F(Sessions, AnEmptyConnectionIsRefusedAndRecordsAreReused)
{
    ASSERT_TRUE(Deliver("127.0.0.8", ""));
    ASSERT_TRUE(WaitForText(Srv(), "[远程数据]--127.0.0.8--数据包格式不合法,已丢弃"));
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(Deliver("127.0.0.8", "x")) << i;
    EXPECT_EQ(tcp_->SessionCount(), 1u);
    EXPECT_TRUE(scheduler_.Events().empty());
}

// Which packet reaches the manager: tasks and public data only from the owner, results only from a
// listed node (a failed result is dropped but frees the slot), node exits from anyone.
TEST_F(Sessions, PacketsReachTheManagerOnlyFromWhomTheyMayCome)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    nodes_->AddNode("127.0.0.5", 1, 2);
    nodes_->TakeSlot("127.0.0.5");
    nodes_->TakeSlot("127.0.0.5");
    struct Case {
        std::string from;
        std::string packet;
        const char* event;
        bool ownedAfter = true;
    };
    const std::string big(10000, 'z');
    const Case cases[] = {
        {"127.0.0.8", Packet(PACKET_BLOCK_TASK), nullptr},
        {"127.0.0.8", Packet(PACKET_PUBLIC_DATA), nullptr},
        {"127.0.0.8", Packet(PACKET_BLOCK_RESULT), nullptr},
        {"127.0.0.9", Packet(PACKET_BLOCK_RESULT), nullptr},
        {"127.0.0.5", Packet(PACKET_BLOCK_RESULT, PROCESS_R_FAILED), nullptr},
        {"127.0.0.9", Packet(PACKET_BLOCK_TASK, PROCESS_R_NONE, big), "task 7 127.0.0.9"},
        {"127.0.0.9", Packet(PACKET_PUBLIC_DATA), "project 7 127.0.0.9"},
        {"127.0.0.5", Packet(PACKET_BLOCK_RESULT, PROCESS_R_SUCCESS, "res"), "result b1 127.0.0.5 res"},
        // Another peer's node exit ends only what this scheduler holds for it; the owner's frees it.
        {"127.0.0.8", Packet(PACKET_NODE_EXIT), "drop 127.0.0.8"},
        {"127.0.0.9", Packet(PACKET_NODE_EXIT), "drop 127.0.0.9", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(Deliver(c.from, c.packet));
        if (c.event) {
            expected.push_back(c.event);
            ASSERT_TRUE(scheduler_.WaitFor(expected.size())) << c.event;
        }
        EXPECT_EQ(scheduler_.Events(), expected) << c.from;
        EXPECT_EQ(nodes_->IsOwned(), c.ownedAfter) << c.from;
    }
    // Both results from the node freed its two slots; the node exit from the owner ended the service.
    EXPECT_TRUE(nodes_->HasFreeSlot());
    tagResourceNode node;
    EXPECT_TRUE(nodes_->FindNodeWithoutProject(7, node));
    EXPECT_EQ(node.inUse, 0);
    EXPECT_FALSE(nodes_->IsOwned());
    ASSERT_TRUE(WaitForText(Srv(), "[节点退出]--127.0.0.9"));
    const std::string srv = Text(Srv());
    EXPECT_NE(srv.find("RetInfo.nRet == PROCESS_R_SUCCESS"), std::string::npos);
    EXPECT_NE(srv.find("[接受数据]--7--d41d8cd98f00b204e9800998ecf8427e--127.0.0.9--接受public数据成功"),
              std::string::npos);
}

// A block of more than one receive arrives whole, once, after the sender's shutdown.
TEST_F(Sessions, ABigPacketIsReadOnceWhole)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    std::string data(3 * kSessionReceiveSize + 17, 'a');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    ASSERT_TRUE(Deliver("127.0.0.9", Packet(PACKET_BLOCK_TASK, PROCESS_R_NONE, data)));
    EXPECT_EQ(scheduler_.Events().size(), 1u);
    EXPECT_EQ(scheduler_.lastData, data);
}

// From the wire: strangers without the key. A connection whose first bytes are no head that opens
// is closed there, whatever it goes on sending, and holds no more than one receive; a peer holds only
// so many connections that have shown no head, and those not for long; the owner is served all along.
TEST_F(Sessions, StrangersWithoutTheKeyHoldLittleAndNotLong)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    CTCPSessionMng::SetHeadTimeout(std::chrono::milliseconds(1500));
    asio::io_context io;
    const std::string junk(64 * 1024, 'x');
    std::vector<tcp::socket> strangers;
    std::size_t sent = 0, heldMost = 0;
    for (int i = 0; i < 16; ++i) {
        strangers.push_back(ConnectFrom("127.0.0." + std::to_string(20 + i), io));
        boost::system::error_code error;
        for (int w = 0; w < 64 && !error; ++w) {  // 4 MiB each, unless the listener closes first
            sent += asio::write(strangers.back(), asio::buffer(junk), error);
            heldMost = std::max(heldMost, tcp_->BytesHeld());
        }
    }
    std::printf("16 strangers sent %zu bytes; the sessions held at most %zu bytes\n", sent, heldMost);
    EXPECT_LE(heldMost, 16 * (cluster::kPacketHeadBytes + 2 * kSessionReceiveSize));
    ASSERT_TRUE(Eventually([&] { return tcp_->SessionsInUse() == 0; }));
    strangers.clear();
    ASSERT_TRUE(WaitForText(Srv(), "[远程数据]--127.0.0.20--数据包格式不合法,已丢弃"));

    // Silent connections of one peer: a few are held, the rest closed at once; those held go at the
    // head's time-out.
    std::vector<tcp::socket> silent;
    for (std::size_t i = 0; i < kKeylessPerPeer + 4; ++i) silent.push_back(ConnectFrom("127.0.0.40", io));
    ASSERT_TRUE(Eventually([&] { return tcp_->ConnectionsEnded() >= 16 + 4; }));
    EXPECT_EQ(tcp_->SessionsInUse(), kKeylessPerPeer);
    ASSERT_TRUE(Deliver("127.0.0.9", Packet(PACKET_BLOCK_TASK)));
    EXPECT_EQ(scheduler_.Events(), (std::vector<std::string>{"task 7 127.0.0.9"}));
    ASSERT_TRUE(Eventually([&] { return tcp_->SessionsInUse() == 0; }));
    ASSERT_TRUE(WaitForText(Srv(), "[远程数据]--127.0.0.40--未认证的连接过多,已关闭"));
}

namespace {

// Strangers without the key: `addresses` loopback addresses from 127.0.0.100 on, each keeping `each`
// silent connections to the listener, every one opened again 10 ms after the listener closed it, until
// the flood is stopped. They are opened one every 5 ms at first: a burst past the listener's backlog
// leaves connections the listener never sees (its answer to their last handshake step is dropped), which
// are silent for good.
class SilentFlood {
public:
    SilentFlood(unsigned short port, int addresses, int each)
        : target_(asio::ip::make_address_v4("127.0.0.1"), port), work_(asio::make_work_guard(io_))
    {
        for (int a = 0; a < addresses; ++a)
            for (int i = 0; i < each; ++i)
                slots_.push_back(std::make_unique<Slot>(io_, "127.0.0." + std::to_string(100 + a)));
        for (std::size_t slot = 0; slot < slots_.size(); ++slot) Later(slot, std::chrono::milliseconds(5 * slot));
        thread_ = std::thread([this] { io_.run(); });
    }
    ~SilentFlood() { Stop(); }
    void Stop()
    {
        if (!thread_.joinable()) return;
        io_.stop();
        thread_.join();
        slots_.clear();
    }
    std::size_t Opened() const { return opened_; }

private:
    struct Slot {
        Slot(asio::io_context& io, std::string address) : from(std::move(address)), again(io) {}
        std::string from;
        std::unique_ptr<tcp::socket> socket;
        asio::steady_timer again;
        char byte = 0;
    };
    void Open(std::size_t index)
    {
        Slot& slot = *slots_[index];
        slot.socket = std::make_unique<tcp::socket>(io_);
        boost::system::error_code error;
        slot.socket->open(tcp::v4(), error);
        if (!error) slot.socket->bind(tcp::endpoint(asio::ip::make_address_v4(slot.from), 0), error);
        if (error) return Later(index);
        slot.socket->async_connect(target_, [this, index](const boost::system::error_code& connectError) {
            if (connectError) return Later(index);
            ++opened_;
            // Silent: it only waits for the listener to close it, then comes again.
            Slot& held = *slots_[index];
            held.socket->async_read_some(asio::buffer(&held.byte, 1), [this, index](const boost::system::error_code&,
                                                                                    std::size_t) { Later(index); });
        });
    }
    void Later(std::size_t index, std::chrono::milliseconds after = std::chrono::milliseconds(10))
    {
        Slot& slot = *slots_[index];
        slot.socket.reset();
        slot.again.expires_after(after);
        slot.again.async_wait([this, index](const boost::system::error_code& error) {
            if (!error) Open(index);
        });
    }

    asio::io_context io_;
    tcp::endpoint target_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::atomic<std::size_t> opened_{0};
    std::thread thread_;
};

}  // namespace

// From the wire: strangers without the key keep silent connections open, reopening every one the
// listener closes, while two peers with the key connect every 100 ms: the owner (its block tasks) and
// a peer the node table does not know (its node exits). Ten addresses with 8 connections each shut out
// neither; eighty addresses with one each cannot shut out the owner (the peer the table does not know
// then meets a full strangers' part: its figure is printed, not checked).
TEST_F(Sessions, StrangersFloodingFromManyAddressesShutOutNoPeerWithTheKey)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    constexpr int kSends = 17;
    const std::string kUnknownPeer = "127.0.0.60";
    struct Case {
        int addresses, each;
        bool unknownPeerGetsThrough;
    };
    const Case cases[] = {{10, 8, true}, {80, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.addresses) + " addresses");
        const auto served = [&](const std::string& event) {
            const auto events = scheduler_.Events();
            return static_cast<int>(std::count(events.begin(), events.end(), event));
        };
        const int ownerBefore = served("task 7 127.0.0.9"), peerBefore = served("drop " + kUnknownPeer);
        SilentFlood flood(tcpPort_, c.addresses, c.each);
        // The strangers hold every slot the listener gives them, and are refused more.
        ASSERT_TRUE(Eventually([&] { return tcp_->SessionsInUse() >= kKeylessInAll && tcp_->ConnectionsEnded() > 0; }));
        for (int i = 0; i < kSends; ++i) {
            for (const std::string& from : {std::string("127.0.0.9"), kUnknownPeer}) {
                try {
                    SendFrom(from, Packet(from == kUnknownPeer ? PACKET_NODE_EXIT : PACKET_BLOCK_TASK));
                } catch (const boost::system::system_error&) {
                    // Closed at once by the listener.
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const auto ownerServed = [&] { return served("task 7 127.0.0.9") - ownerBefore; };
        const auto peerServed = [&] { return served("drop " + kUnknownPeer) - peerBefore; };
        Eventually([&] { return ownerServed() == kSends && (!c.unknownPeerGetsThrough || peerServed() == kSends); });
        const std::size_t floodConnections = flood.Opened();
        flood.Stop();
        std::printf(
            "%d addresses x %d silent connections opened %zu connections; of %d connections each the owner "
            "had %d refused, the keyed peer the table does not know %d\n",
            c.addresses, c.each, floodConnections, kSends, kSends - ownerServed(), kSends - peerServed());
        EXPECT_EQ(ownerServed(), kSends);
        if (c.unknownPeerGetsThrough) {
            EXPECT_EQ(peerServed(), kSends);
        }
        ASSERT_TRUE(Eventually([&] { return tcp_->SessionsInUse() == 0; }));
    }
    EXPECT_TRUE(WaitForText(Srv(), "未认证的连接过多,已关闭"));
}

// A connection over the cap is cut off and delivers nothing; the next one is served.
TEST_F(Sessions, AConnectionOverTheCapIsCutOffAndServingGoesOn)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    CTCPSessionMng::SetReceiveCap(20000);
    ASSERT_TRUE(Deliver("127.0.0.9", Packet(PACKET_BLOCK_TASK, PROCESS_R_NONE, std::string(200000, 'q'))));
    EXPECT_TRUE(scheduler_.Events().empty());
    ASSERT_TRUE(Deliver("127.0.0.9", Packet(PACKET_BLOCK_TASK)));
    ASSERT_TRUE(WaitForText(Srv(), "[Error]--接收数据超出上限--127.0.0.9"));
    EXPECT_EQ(scheduler_.Events(), (std::vector<std::string>{"task 7 127.0.0.9"}));
}

namespace {

// One pool thread serves every connection.
class OnePoolThread : public Sessions {
protected:
    unsigned PoolThreads() const override { return 1; }
};

}  // namespace

// Public data and the task that needs them come on two connections; when the task's connection ends
// first, the task waits for the public data without holding the only pool thread.
TEST_F(OnePoolThread, APeersPacketsGoOnInTheOrderTheirConnectionsWereAccepted)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    const std::string pub = Packet(PACKET_PUBLIC_DATA, PROCESS_R_NONE, std::string(5000, 'p'));
    asio::io_context io;
    tcp::socket first = ConnectFrom("127.0.0.9", io);
    asio::write(first, asio::buffer(pub.data(), 100));
    ASSERT_TRUE(Eventually([&] { return tcp_->SessionsInUse() == 1; }));

    SendFrom("127.0.0.9", Packet(PACKET_BLOCK_TASK));
    SendFrom("127.0.0.8", Packet(PACKET_NODE_EXIT));  // another peer is not held up
    ASSERT_TRUE(scheduler_.WaitFor(1));
    // The task's connection is over and its record free; the task itself waits.
    ASSERT_TRUE(Eventually([&] { return tcp_->SessionsInUse() == 1; }));
    EXPECT_EQ(scheduler_.Events(), (std::vector<std::string>{"drop 127.0.0.8"}));

    asio::write(first, asio::buffer(pub.data() + 100, pub.size() - 100));
    first.shutdown(tcp::socket::shutdown_both);
    first.close();
    ASSERT_TRUE(scheduler_.WaitFor(3));
    EXPECT_EQ(scheduler_.Events(),
              (std::vector<std::string>{"drop 127.0.0.8", "project 7 127.0.0.9", "task 7 127.0.0.9"}));
    EXPECT_EQ(tcp_->SessionsInUse(), 0u);
}

// A connection that stalls is closed after the idle time-out and delivers nothing; the packets of
// its peer behind it go on.
TEST_F(OnePoolThread, AStalledConnectionIsCutOffAndItsPeersLaterPacketsGoOn)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    CTCPSessionMng::SetIdleTimeout(std::chrono::milliseconds(300));
    const std::string pub = Packet(PACKET_PUBLIC_DATA);
    asio::io_context io;
    tcp::socket first = ConnectFrom("127.0.0.9", io);
    asio::write(first, asio::buffer(pub.data(), 10));
    ASSERT_TRUE(Eventually([&] { return tcp_->SessionsInUse() == 1; }));
    SendFrom("127.0.0.9", Packet(PACKET_BLOCK_TASK));
    ASSERT_TRUE(scheduler_.WaitFor(1));
    EXPECT_EQ(scheduler_.Events(), (std::vector<std::string>{"task 7 127.0.0.9"}));
    ASSERT_TRUE(WaitForText(Srv(), "[Error]--接收超时--127.0.0.9"));
    EXPECT_EQ(tcp_->SessionsInUse(), 0u);
    // The stalled sender finds its connection closed.
    char byte;
    boost::system::error_code error;
    first.read_some(asio::buffer(&byte, 1), error);
    EXPECT_TRUE(error);
}

// A node nobody listens for is removed after three connect attempts.
TEST_F(Sessions, ANodeThatHasGoneIsRemovedWithItsLine)
{
    // A bound socket that does not listen: its port refuses connections and nobody else takes it.
    asio::io_context io;
    tcp::socket gone(io, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    const int port = gone.local_endpoint().port();
    nodes_->AddNode("127.0.0.1", port, 2);
    nodes_->SetOwner("127.0.0.1", port, 1);
    EXPECT_FALSE(tcp_->SendNodeExit("127.0.0.1", port));
    EXPECT_FALSE(nodes_->HasNode("127.0.0.1"));
    EXPECT_FALSE(nodes_->IsOwned());
    ASSERT_TRUE(WaitForText(Srv(), "[delete]--删除资源节点--127.0.0.1--连接失败"));
}

// A node exit sent through the table's own path reaches a listener, from LOCALADDR.
TEST_F(Sessions, ANodeExitTravelsFromTheLocalAddress)
{
    EXPECT_TRUE(tcp_->SendNodeExit("127.0.0.1", tcpPort_));
    ASSERT_TRUE(scheduler_.WaitFor(1));
    EXPECT_EQ(scheduler_.Events(), (std::vector<std::string>{"drop 127.0.0.2"}));
}

// The operations, looped back: this table's node is its own listener, and it serves the owner
// LOCALADDR names, so what it sends reaches its own scheduler.
TEST_F(Sessions, DispatchSendsPublicDataOnceThenTasksAndLeavingTellsNodesThenOwner)
{
    nodes_->SetOwner("127.0.0.2", tcpPort_, 1);
    nodes_->AddNode("127.0.0.1", tcpPort_, 2);
    ProjectWork project;
    project.agentId = 7;
    project.projKey = L"d41d8cd98f00b204e9800998ecf8427e";
    project.discipline = 1;
    project.workDir = W(Root() + "work/");
    project.server = {L"http://s", L"user", L"secret", L"1001"};
    ClusterBlock block;
    block.key = L"b1";
    block.file = W(Root() + "b1.blk");
    ASSERT_TRUE(os::WriteFile(block.file, std::string("block bytes")));

    std::string address;
    EXPECT_FALSE(tcp_->DispatchBlock(project, block, address));  // no pubfiles yet
    ASSERT_TRUE(WaitForText(Srv(), "[发送数据]--发送public数据失败"));
    ASSERT_TRUE(os::CreateDirectory(W(Root() + "work")));
    ASSERT_TRUE(os::CreateDirectory(W(Root() + "work/pubfiles")));
    ASSERT_TRUE(os::WriteFile(W(Root() + "work/pubfiles/a.txt"), std::string("public")));

    ASSERT_TRUE(tcp_->DispatchBlock(project, block, address));
    EXPECT_EQ(address, "127.0.0.1");
    ASSERT_TRUE(scheduler_.WaitFor(2));
    EXPECT_EQ(scheduler_.lastData, "block bytes");
    // The owner's credentials arrive decrypted, the enterprise with them.
    EXPECT_EQ(scheduler_.lastServers, (std::vector<CString>{L"http://s", L"user", L"secret", L"1001"}));
    block.key = L"b2";
    ASSERT_TRUE(tcp_->DispatchBlock(project, block, address));
    ASSERT_TRUE(scheduler_.WaitFor(3));
    EXPECT_EQ(scheduler_.Events(),
              (std::vector<std::string>{"project 7 127.0.0.2", "task 7 127.0.0.2", "task 7 127.0.0.2"}));
    EXPECT_FALSE(os::PathExists(W(Root() + "work/tmp.rar")));
    EXPECT_FALSE(tcp_->HasFreeNode());  // both slots taken

    // A result to the owner travels without its error fields.
    tagProcessRet ret;
    ret.nRet = PROCESS_R_SUCCESS;
    ret.strBlockKey = L"b1";
    ret.strResult = "res";
    ret.strErrorCode = L"06050002";
    nodes_->AddNode("127.0.0.2", tcpPort_, 1);
    nodes_->TakeSlot("127.0.0.2");
    EXPECT_TRUE(tcp_->SendResult(ret, ""));
    ASSERT_TRUE(scheduler_.WaitFor(4));
    EXPECT_EQ(scheduler_.Events().back(), "result b1 127.0.0.2 res");

    // Leaving: a node exit to each node, then to the owner; the node list is empty.
    tcp_->LeaveCluster();
    ASSERT_TRUE(scheduler_.WaitFor(7));
    EXPECT_EQ(scheduler_.Events().size(), 7u);
    EXPECT_EQ(scheduler_.Events()[6], "drop 127.0.0.2");
    std::vector<tagResourceNode> left;
    nodes_->CollectNodes(left);
    EXPECT_EQ(left.size(), 1u);  // only the owner record
}

// With remote mode off the operations refuse with their lines; serving no owner, SendResult is
// silent.
TEST_F(Cluster, OperationsRefuseWithRemoteModeOffOrNoOwner)
{
    CResourceNodeMng nodes(GetSchedulerCfgPath());
    CTCPSessionMng on(GetSchedulerCfgPath(), nodes);
    EXPECT_FALSE(on.SendResult(tagProcessRet(), ""));
    Set(L"SCHEDULER", L"ISOPEN", L"否");
    CTCPSessionMng off(GetSchedulerCfgPath(), nodes);
    nodes.AddNode("127.0.0.1", 1, 4);
    nodes.SetOwner("127.0.0.1", 1, 1);
    std::string address;
    EXPECT_FALSE(off.SendResult(tagProcessRet(), ""));
    EXPECT_FALSE(off.DispatchBlock(ProjectWork(), ClusterBlock(), address));
    EXPECT_FALSE(off.HasFreeNode());
    ASSERT_TRUE(WaitForText(Srv(), "[发送请求]--远程调度模式未开启"));
    EXPECT_NE(Text(Srv()).find("[发送结果]--远程调度模式未开启"), std::string::npos);
}

// Two schedulers on loopback (127.0.0.2 and 127.0.0.3, one broadcast port): A's FIND is answered by
// B, which A lists with its capacity and which A then owns; a block goes out with its public data,
// a second alone, B's result reaches A with B's address as source and frees B's slot, and A's
// leaving frees B for a new FIND.
TEST_F(Cluster, TwoSchedulersFindEachOtherAndServeOverLoopback)
{
    auto ini = [&](const char* name, const wchar_t* local) {
        const CString path = W(Root() + name);
        UseFreePorts(path);
        os::WritePrivateProfileString(L"SCHEDULER", L"ISOPEN", L"是", path);
        os::WritePrivateProfileString(L"SOCKET", L"LOCALADDR", local, path);
        os::WritePrivateProfileString(L"SOCKET", L"BROADCASTADDR", L"127.255.255.255", path);
        os::WritePrivateProfileString(L"SOCKET", L"CLUSTERKEY", kTestClusterKey, path);
        return path;
    };
    const CString iniA = ini("a.ini", L"127.0.0.2"), iniB = ini("b.ini", L"127.0.0.3");
    std::atomic<bool> exitFlag{false};
    // A binds a free broadcast port (shared binds allowed) and holds it; B shares it.
    Peer a(iniA, exitFlag);
    const CString broadcast(std::to_wstring(a.listeners.BroadcastPort()).c_str());
    ASSERT_NE(a.listeners.BroadcastPort(), 0);
    os::WritePrivateProfileString(L"SOCKET", L"BROADCASTPORT", broadcast, iniA);
    os::WritePrivateProfileString(L"SOCKET", L"BROADCASTPORT", broadcast, iniB);
    Peer b(iniB, exitFlag);
    ASSERT_EQ(b.listeners.BroadcastPort(), a.listeners.BroadcastPort());

    EXPECT_TRUE(a.udp.BroadcastFind());
    ASSERT_TRUE(Eventually([&] { return a.nodes.HasNode("127.0.0.3"); }));
    std::vector<tagResourceNode> listed;
    a.nodes.CollectNodes(listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].capacity, 3);
    EXPECT_EQ(listed[0].tcpPort, b.nodes.TcpPort());
    EXPECT_TRUE(b.nodes.IsOwner("127.0.0.2"));
    EXPECT_FALSE(a.nodes.IsOwned());  // its own FIND came back and was ignored

    ASSERT_TRUE(os::CreateDirectory(W(Root() + "work")));
    ASSERT_TRUE(os::CreateDirectory(W(Root() + "work/pubfiles")));
    ASSERT_TRUE(os::WriteFile(W(Root() + "work/pubfiles/a.txt"), std::string("public")));
    ProjectWork project;
    project.agentId = 7;
    project.projKey = L"d41d8cd98f00b204e9800998ecf8427e";
    project.workDir = W(Root() + "work/");
    ClusterBlock block;
    block.key = L"b1";
    block.file = W(Root() + "b1.blk");
    ASSERT_TRUE(os::WriteFile(block.file, std::string("block")));
    std::string address;
    ASSERT_TRUE(a.tcp.DispatchBlock(project, block, address));
    EXPECT_EQ(address, "127.0.0.3");
    block.key = L"b2";
    ASSERT_TRUE(a.tcp.DispatchBlock(project, block, address));
    ASSERT_TRUE(b.scheduler.WaitFor(3));
    EXPECT_EQ(b.scheduler.Events(),
              (std::vector<std::string>{"project 7 127.0.0.2", "task 7 127.0.0.2", "task 7 127.0.0.2"}));

    tagProcessRet ret;
    ret.nRet = PROCESS_R_SUCCESS;
    ret.nProjId = 7;
    ret.strBlockKey = L"b1";
    ret.strResult = "res";
    ASSERT_TRUE(b.tcp.SendResult(ret, "127.0.0.2"));
    ASSERT_TRUE(a.scheduler.WaitFor(1));
    EXPECT_EQ(a.scheduler.Events(), (std::vector<std::string>{"result b1 127.0.0.3 res"}));
    ASSERT_TRUE(Eventually([&] {
        std::vector<tagResourceNode> nodes;
        a.nodes.CollectNodes(nodes);
        return nodes.size() == 1 && nodes[0].inUse == 1;
    }));

    a.tcp.LeaveCluster();
    ASSERT_TRUE(Eventually([&] { return !b.nodes.IsOwned(); }));
    ASSERT_TRUE(b.scheduler.WaitFor(4));
    EXPECT_EQ(b.scheduler.Events().back(), "drop 127.0.0.2");
    EXPECT_TRUE(a.udp.BroadcastFind());
    ASSERT_TRUE(Eventually([&] { return b.nodes.IsOwner("127.0.0.2") && a.nodes.HasNode("127.0.0.3"); }));
}

// From the wire: a FIND sent from 127.0.0.3 naming 127.0.0.9 takes nobody; the owner a FIND of its
// own made keeps the scheduler while its packets come, and loses it once silent past its lease.
TEST_F(Cluster, AFindTakesASchedulerOnlyForItsSenderAndOnlyWhileItIsHeard)
{
    UseFreePorts(GetSchedulerCfgPath());
    Set(L"SOCKET", L"OWNERLEASE", L"1");
    std::atomic<bool> exitFlag{false};
    ClusterTestKit::Peer peer(GetSchedulerCfgPath(), exitFlag);
    const unsigned short broadcast = peer.listeners.BroadcastPort();
    ASSERT_NE(broadcast, 0);
    asio::io_context io;
    udp::socket answers(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.3"), 0));
    const std::string from3 = "127.0.0.3:" + std::to_string(answers.local_endpoint().port());
    const auto send = [&](const std::string& text) {
        answers.send_to(asio::buffer(Sealed(text)), udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), broadcast));
    };
    send("FIND\t1.1\t127.0.0.9:" + std::to_string(answers.local_endpoint().port()) + "\t127.0.0.9:7100");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(peer.nodes.IsOwned());
    send("FIND\t1.1\t" + from3 + "\t127.0.0.3:7100");
    ASSERT_TRUE(Eventually([&] { return peer.nodes.IsOwner("127.0.0.3"); }));
    // Another sender's FIND while the owner is heard: refused; after the lease: taken.
    udp::socket other(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.4"), 0));
    const std::string find4 =
        "FIND\t1.1\t127.0.0.4:" + std::to_string(other.local_endpoint().port()) + "\t127.0.0.4:7100";
    const udp::endpoint to(asio::ip::make_address_v4("127.0.0.1"), broadcast);
    other.send_to(asio::buffer(Sealed(find4)), to);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(peer.nodes.IsOwner("127.0.0.3"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    other.send_to(asio::buffer(Sealed(find4)), to);
    EXPECT_TRUE(Eventually([&] { return peer.nodes.IsOwner("127.0.0.4"); }));
}

// A datagram longer than its listener takes is dropped, and the listener goes on.
TEST_F(Cluster, ALongDatagramIsDroppedAndTheListenerGoesOn)
{
    UseFreePorts(GetSchedulerCfgPath());
    CResourceNodeMng nodes(GetSchedulerCfgPath());
    CTCPSessionMng sessions(GetSchedulerCfgPath(), nodes);
    std::mutex lock;
    std::vector<std::size_t> finds, answers;
    std::atomic<bool> exitFlag{false};
    CRemoteListeners listeners(
        sessions,
        [&](const std::string& d, const std::string&) {
            std::lock_guard<std::mutex> hold(lock);
            finds.push_back(d.size());
        },
        [&](const std::string& d, const std::string&) {
            std::lock_guard<std::mutex> hold(lock);
            answers.push_back(d.size());
        },
        exitFlag);
    listeners.Start(GetSchedulerCfgPath(), 1);
    const unsigned short broadcast = listeners.BroadcastPort(), answer = listeners.UdpPort();
    ASSERT_NE(broadcast, 0);
    ASSERT_NE(answer, 0);
    asio::io_context io;
    udp::socket sender(io, udp::endpoint(udp::v4(), 0));
    const auto to = [](unsigned short port) { return udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port); };
    sender.send_to(asio::buffer(std::string(CRemoteListeners::kBroadcastDatagram + 1, 'x')), to(broadcast));
    sender.send_to(asio::buffer(std::string(CRemoteListeners::kBroadcastDatagram, 'x')), to(broadcast));
    sender.send_to(asio::buffer(std::string(CRemoteListeners::kAnswerDatagram + 1, 'x')), to(answer));
    sender.send_to(asio::buffer(std::string(10, 'x')), to(answer));
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard<std::mutex> hold(lock);
        return finds.size() == 1 && answers.size() == 1;
    }));
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(finds, std::vector<std::size_t>{CRemoteListeners::kBroadcastDatagram});
    EXPECT_EQ(answers, std::vector<std::size_t>{10});
}

// What the cluster key opens: a datagram or packet sealed with it, once, within the time window;
// nothing sealed with another key, changed, cut, outside the window or seen before. Credentials
// open only for the project they were sealed for.
TEST(ClusterSeal, TagsTimesAndNoncesDecideWhatOpens)
{
    cluster::ClusterSeal none;
    EXPECT_FALSE(none.UseKey("fifteen chars!!"));  // too short
    EXPECT_FALSE(none.Ready());
    const auto seal = MakeSeal();
    const auto other = MakeSeal(L"another cluster's key");
    const std::string find = cluster::MakeFind("1.1", "127.0.0.3", 7000, 7001);
    const std::string packet = std::string("22 serialization::archive 9 ") + std::string(3, '\0') + "bytes";
    auto stamped = [&](std::int64_t offset, auto make) {
        cluster::ClusterSeal::SetClockOffsetForTests(offset);
        const std::string bytes = make();
        cluster::ClusterSeal::SetClockOffsetForTests(0);
        return bytes;
    };
    auto flip = [](std::string bytes, std::size_t at) {
        bytes[at] ^= 1;
        return bytes;
    };
    const std::string datagram = seal->SealDatagram(find), sealedPacket = seal->SealPacket(packet);
    ASSERT_FALSE(datagram.empty());
    EXPECT_EQ(datagram.back(), '\0');
    EXPECT_EQ(cluster::SplitDatagram(datagram).size(), 7u);  // the four fields, time, nonce, tag
    struct Case {
        const char* name;
        std::string bytes;
        cluster::SealFault fault;
    };
    const Case datagrams[] = {
        {"sealed", datagram, cluster::SealFault::None},
        {"again", datagram, cluster::SealFault::Replayed},
        {"plain", find, cluster::SealFault::BadTag},
        {"another key", other->SealDatagram(find), cluster::SealFault::BadTag},
        {"a field changed", flip(seal->SealDatagram(find), 10), cluster::SealFault::BadTag},
        {"the tag cut", seal->SealDatagram(find).substr(0, datagram.size() - 3), cluster::SealFault::BadTag},
        {"no fields", "FIND", cluster::SealFault::Malformed},
        {"past the window", stamped(-cluster::kSealWindowSeconds - 5, [&] { return seal->SealDatagram(find); }),
         cluster::SealFault::Stale},
        {"ahead of the window", stamped(cluster::kSealWindowSeconds + 5, [&] { return seal->SealDatagram(find); }),
         cluster::SealFault::Stale},
        {"late within the window", stamped(-60, [&] { return seal->SealDatagram(find); }), cluster::SealFault::None},
    };
    for (const Case& c : datagrams) {
        std::string text = "untouched";
        EXPECT_EQ(seal->OpenDatagram(c.bytes, text), c.fault) << c.name;
        if (c.fault == cluster::SealFault::None) EXPECT_EQ(text, find) << c.name;
        else EXPECT_EQ(text, "untouched") << c.name;
    }
    const Case packets[] = {
        {"sealed", sealedPacket, cluster::SealFault::None},
        {"again", sealedPacket, cluster::SealFault::Replayed},
        {"plain", packet, cluster::SealFault::Malformed},
        {"empty", "", cluster::SealFault::Malformed},
        {"another key", other->SealPacket(packet), cluster::SealFault::BadTag},
        {"a byte changed", flip(seal->SealPacket(packet), 40), cluster::SealFault::BadTag},
        {"the time changed", flip(seal->SealPacket(packet), 12), cluster::SealFault::BadTag},
        {"cut", seal->SealPacket(packet).substr(0, sealedPacket.size() - 1), cluster::SealFault::BadTag},
        {"past the window", stamped(-cluster::kSealWindowSeconds - 5, [&] { return seal->SealPacket(packet); }),
         cluster::SealFault::Stale},
    };
    for (const Case& c : packets) {
        std::string bytes = "untouched";
        EXPECT_EQ(seal->OpenPacket(c.bytes, bytes), c.fault) << c.name;
        if (c.fault == cluster::SealFault::None) {
            EXPECT_EQ(bytes, packet) << c.name;
        }
    }
    std::string unopened;
    EXPECT_EQ(none.OpenPacket(sealedPacket, unopened), cluster::SealFault::NoKey);

    CTCPPacket pub;
    pub.nProjId = 7;
    pub.strProjKey = L"d41d8cd98f00b204e9800998ecf8427e";
    pub.strServer2 = L"张工";
    pub.strServer3 = L"0192023a7bbd73250516f069df18b500";
    ASSERT_TRUE(SealCredentials(*seal, pub));
    EXPECT_EQ(pub.strCredentials.find("0192023a"), std::string::npos);
    CTCPPacket back = pub, otherProject = pub, otherKey = pub;
    back.strServer2 = back.strServer3 = L"";
    ASSERT_TRUE(OpenCredentials(*seal, back));
    EXPECT_EQ(back.strServer2, CString(L"张工"));
    EXPECT_EQ(back.strServer3, pub.strServer3);
    otherProject.nProjId = 8;
    EXPECT_FALSE(OpenCredentials(*seal, otherProject));
    EXPECT_FALSE(OpenCredentials(*other, otherKey));
}

// From the wire: raw datagrams against a scheduler's listeners. A FIND that is not sealed, sealed
// with another key or stamped outside the window takes nobody and is logged; a sealed one takes the
// scheduler for its sender; the same datagram sent again after the owner left takes nobody.
TEST_F(Cluster, FromTheWireOnlyFindsSealedWithTheKeyTakeAScheduler)
{
    UseFreePorts(GetSchedulerCfgPath());
    std::atomic<bool> exitFlag{false};
    ClusterTestKit::Peer peer(GetSchedulerCfgPath(), exitFlag);
    const unsigned short broadcast = peer.listeners.BroadcastPort();
    ASSERT_NE(broadcast, 0);
    asio::io_context io;
    udp::socket sender(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.3"), 0));
    const std::string find =
        "FIND\t1.1\t127.0.0.3:" + std::to_string(sender.local_endpoint().port()) + "\t127.0.0.3:7100";
    const udp::endpoint to(asio::ip::make_address_v4("127.0.0.1"), broadcast);
    const auto stale = [&] {
        cluster::ClusterSeal::SetClockOffsetForTests(-cluster::kSealWindowSeconds - 5);
        const std::string bytes = Sealed(find);
        cluster::ClusterSeal::SetClockOffsetForTests(0);
        return bytes;
    }();
    for (const std::string& refused : {find, MakeSeal(L"another cluster's key")->SealDatagram(find), stale}) {
        sender.send_to(asio::buffer(refused), to);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(peer.nodes.IsOwned());
    }
    const std::string good = Sealed(find);
    sender.send_to(asio::buffer(good), to);
    ASSERT_TRUE(Eventually([&] { return peer.nodes.IsOwner("127.0.0.3"); }));
    char answer[512];
    udp::endpoint from;
    const std::size_t n = sender.receive_from(asio::buffer(answer), from);
    EXPECT_EQ(Opened(std::string(answer, n)).rfind("ACK_FIND\t127.0.0.2:", 0), 0u);
    peer.nodes.DetachOwner("127.0.0.3");
    sender.send_to(asio::buffer(good), to);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(peer.nodes.IsOwned());
    ASSERT_TRUE(WaitForText(Srv(), "[远程数据]--127.0.0.3--FIND重复的数据包,已丢弃"));
    const std::string srv = Text(Srv());
    EXPECT_EQ(Count(srv, "[远程数据]--127.0.0.3--FIND认证失败,已丢弃"), 2u) << srv;
    EXPECT_NE(srv.find("[远程数据]--127.0.0.3--FIND时间超出窗口,已丢弃"), std::string::npos) << srv;
}

// From the wire: raw connections from the owner. Only a packet sealed with the key reaches the
// manager, once; the public data's credentials cannot be read off the wire, and credentials sealed
// for another project are refused.
TEST_F(Sessions, FromTheWireOnlyPacketsSealedWithTheKeyReachTheManager)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    std::string archive;
    ASSERT_TRUE(CTCPSessionMng::Serialize(Plain(PACKET_BLOCK_TASK), archive));
    const std::string task = Packet(PACKET_BLOCK_TASK);
    std::string changed = Packet(PACKET_BLOCK_TASK);
    changed[changed.size() / 2] ^= 1;
    const std::string strangers = MakeSeal(L"another cluster's key")->SealPacket(archive);
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;  // the line it leaves, or null when it reaches the manager
    };
    const Case cases[] = {
        {"the archive alone", archive, "数据包格式不合法"}, {"sealed with another key", strangers, "数据包认证失败"},
        {"a byte changed", changed, "数据包认证失败"},      {"sealed", task, nullptr},
        {"sent again", task, "数据包重复的数据包"},
    };
    for (const Case& c : cases) ASSERT_TRUE(Deliver("127.0.0.9", c.bytes)) << c.name;
    // The log is written every two seconds: its lines are waited for once every packet is in, each
    // after the one before it.
    std::size_t at = 0;
    for (const Case& c : cases) {
        if (!c.line) continue;
        const std::string line = std::string("[远程数据]--127.0.0.9--") + c.line + ",已丢弃";
        std::size_t found = std::string::npos;
        for (int i = 0; i < 200 && (found = Text(Srv()).find(line, at)) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(found, std::string::npos) << c.name;
        at = found + line.size();
    }
    EXPECT_EQ(scheduler_.Events(), (std::vector<std::string>{"task 7 127.0.0.9"}));

    // Public data: the account and its digest are not on the wire in any form the archive writes.
    const std::string pub = Packet(PACKET_PUBLIC_DATA);
    for (const std::string& secret :
         {std::string("0192023a7bbd73250516f069df18b500"), os::text::ToUtf16Le(L"0192023a7bbd73250516f069df18b500"),
          os::text::ToUtf16Le(L"user")})
        EXPECT_EQ(pub.find(secret), std::string::npos);
    ASSERT_TRUE(Deliver("127.0.0.9", pub));
    ASSERT_TRUE(scheduler_.WaitFor(2));
    EXPECT_EQ(scheduler_.lastServers[1], CString(L"user"));
    EXPECT_EQ(scheduler_.lastServers[2], CString(L"0192023a7bbd73250516f069df18b500"));

    // Credentials lifted from another project's packet into this one's.
    CTCPPacket forged = Plain(PACKET_PUBLIC_DATA), donor = Plain(PACKET_PUBLIC_DATA);
    donor.nProjId = 8;
    const auto seal = MakeSeal();
    ASSERT_TRUE(SealCredentials(*seal, donor));
    forged.strCredentials = donor.strCredentials;
    std::string forgedArchive;
    ASSERT_TRUE(CTCPSessionMng::Serialize(forged, forgedArchive));
    ASSERT_TRUE(Deliver("127.0.0.9", seal->SealPacket(forgedArchive)));
    ASSERT_TRUE(WaitForText(Srv(), "[远程数据]--127.0.0.9--账号信息无法解密,已丢弃"));
    EXPECT_EQ(scheduler_.Events().size(), 2u);
}

// An envelope that opens around no readable archive is no packet: the line of the unreadable archive,
// nothing for the manager, the record freed; the archive's own error goes to the standard output as
// its code and its text, and an empty archive has none.
TEST_F(Sessions, ASealedEnvelopeAroundNoArchiveIsNoPacket)
{
    nodes_->SetOwner("127.0.0.9", 1, 2);
    const auto seal = MakeSeal();
    const std::string unreadable = "22 serialization::archive 9 0 0 x";
    TextArchive::ArchiveError error;
    CTCPPacket ignored;
    ASSERT_FALSE(TextArchive::LoadFromText(unreadable, ignored, &error));
    const struct {
        const char* name;
        std::string body;
        std::string printed;
    } cases[] = {
        {"empty", "", ""},
        {"unreadable", unreadable, std::to_string(error.code) + "\n" + error.message + "\n"},
    };
    std::size_t lines = 0;
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        const bool delivered = Deliver("127.0.0.9", seal->SealPacket(c.body));
        ++lines;
        const bool logged = WaitForTexts(Srv(), std::vector<std::string>(lines, "[Error]--反序列化通信对象!"));
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(delivered) << c.name;
        ASSERT_TRUE(logged) << c.name;
        EXPECT_EQ(printed, c.printed) << c.name;
    }
    EXPECT_TRUE(scheduler_.Events().empty());
    EXPECT_TRUE(Eventually([&] { return tcp_->SessionsInUse() == 0; }));
}

// Without the cluster key (or with one too short) the sessions refuse to send and take nothing, and
// a FIND goes nowhere.
TEST_F(Cluster, WithoutAClusterKeyNothingIsSentOrTaken)
{
    for (const wchar_t* key : {L"", L"short key"}) {
        Set(L"SOCKET", L"CLUSTERKEY", key);
        CResourceNodeMng nodes(GetSchedulerCfgPath());
        CTCPSessionMng tcp(GetSchedulerCfgPath(), nodes);
        CUDPSessionMng udp(GetSchedulerCfgPath(), nodes, nullptr);
        EXPECT_FALSE(tcp.IsRemoteMode());
        EXPECT_FALSE(tcp.KeyProblem().IsEmpty());
        nodes.AddNode("127.0.0.1", 1, 4);
        std::string address;
        EXPECT_FALSE(tcp.DispatchBlock(ProjectWork(), ClusterBlock(), address));
        EXPECT_FALSE(tcp.SendNodeExit("127.0.0.1", 1));
        EXPECT_TRUE(nodes.HasNode("127.0.0.1"));  // no connection was tried
        EXPECT_FALSE(udp.OnFind(Sealed("FIND\t1.1\t127.0.0.1:1\t127.0.0.1:2"), "127.0.0.1"));
        EXPECT_FALSE(nodes.IsOwned());
    }
}

// A key written by hand is sealed for this user in place the first time it is read, and reads the
// same afterwards.
TEST_F(Cluster, AClusterKeyWrittenByHandIsStoredSealed)
{
    CString problem;
    EXPECT_EQ(cluster::ClusterSeal::ReadKey(GetSchedulerCfgPath(), problem), os::text::ToUtf8(kTestClusterKey));
    const CString stored = os::GetPrivateProfileString(L"SOCKET", L"CLUSTERKEY", L"", GetSchedulerCfgPath(), 1024);
    EXPECT_NE(stored, CString(kTestClusterKey));
    EXPECT_EQ(Text(U(GetSchedulerCfgPath())).find(os::text::ToUtf8(kTestClusterKey)), std::string::npos);
    EXPECT_EQ(cluster::ClusterSeal::ReadKey(GetSchedulerCfgPath(), problem), os::text::ToUtf8(kTestClusterKey));
}

// The public data carry the owner's enterprise, and a served project's service calls name it (the
// manager keeps the packet's four texts as the project's): an account of two enterprises is answered
// by the server. Without the enterprise, as the packets were before, the same account is refused.
TEST_F(Sessions, AServedProjectOfAnAccountOfTwoEnterprisesIsAnsweredByTheServer)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    auto key = [&](int series) {
        const std::string md5 = ServerTestKit::QueryStore(
            server.DbPath(), "SELECT md5 FROM project WHERE id = (SELECT MAX(id) FROM project WHERE serial_id = " +
                                 std::to_string(series) + " AND removed = 0)");
        return W(md5.substr(0, 32));
    };
    nodes_->SetOwner("127.0.0.9", 1, 2);
    // "estimator" is a member of 1001 and 1002; series 1 and 2 are 1001's.
    CTCPPacket pub = Plain(PACKET_PUBLIC_DATA);
    pub.nProjId = 1;
    pub.strProjKey = key(1);
    pub.strServer1 = W(server.BaseUrl());
    pub.strServer2 = L"estimator";
    pub.strServer3 = L"aa9023dd60534ce7013efb7784693f46";  // MD5 of "estimator123"
    pub.strServer4 = L"1001";
    std::string bytes;
    ASSERT_TRUE(tcp_->SealPacket(pub, bytes));
    ASSERT_TRUE(Deliver("127.0.0.9", bytes));
    ASSERT_TRUE(scheduler_.WaitFor(1));
    const std::vector<CString> served = scheduler_.lastServers;
    ASSERT_EQ(served.size(), 4u);
    EXPECT_EQ(served[3], CString(L"1001"));

    SvcExtract_Serv::IExtractWebServ* web = SvcExtract_Serv::GetExtractWebInterface();
    int status = -9;
    ASSERT_TRUE(web->SetProjServerInfo({1, pub.strProjKey, served[0], served[1], served[2], served[3]}));
    EXPECT_TRUE(web->getExtractStatus(1, pub.strProjKey, status));
    EXPECT_NE(status, -9);
    ASSERT_TRUE(web->SetProjServerInfo({2, key(2), served[0], served[1], served[2], CString()}));
    EXPECT_FALSE(web->getExtractStatus(2, key(2), status));
}
