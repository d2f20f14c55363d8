// A task's peer side: the peers the server names, and the two threads that ask and test.
#include <gtest/gtest.h>

#include "P2SPTaskCore.h"
#include "PeerWire/PeerMessage.h"
#include "PeerWire/UdpSocket.h"
#include "SwarmTestUtil.h"
#include "net/P2PClient.h"
#include "net/P2PSessionOnUDP.h"
#include "net/PeerUpdatingSrv.h"
#include "store/P2SPTaskProgress.h"

namespace pw = peerwire;
using namespace swarm_test;

namespace {

// A peer-exchange server played on a thread of its own: it welcomes logins, answers every
// QUERY_RSRC with no peer and counts what it is asked.
class QuietExchange {
public:
    QuietExchange()
    {
        EXPECT_TRUE(m_udp.Open("127.0.0.1", 0));
        m_udp.LocalEndpoint(m_self);
        m_thread = std::thread([this] {
            while (!m_done) {
                char buffer[2048];
                pw::Endpoint from;
                const int n = m_udp.ReceiveFrom(buffer, sizeof buffer, 20, from);
                if (n <= 0) continue;
                const std::string d(buffer, static_cast<std::size_t>(n));
                std::size_t at = 0;
                const int type = pw::GetPacketType(d, at);
                if (type == pw::LOGIN) m_udp.SendTo(from, pw::BuildWelcome(from, "id", 0));
                if (type == pw::QUERY_RSRC) {
                    ++queries;
                    m_udp.SendTo(from, pw::BuildQueryResourceReply({}));
                }
                if (type == pw::MAKE_HOLE) ++holes;
            }
        });
    }
    ~QuietExchange()
    {
        m_done = true;
        m_thread.join();
    }
    CString Text() const { return W(pw::FormatEndpoint(m_self)); }
    std::atomic<int> queries{0}, holes{0};

private:
    pw::UdpSocket m_udp;
    pw::Endpoint m_self;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

P2SPSource NamedPeer(const wchar_t* address)
{
    P2SPSource s;
    s.ParsePeerAddress(address);
    return s;
}

class PeerUpdatingSrvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CP2PClient::SetTimings(400, 100);
        CP2PSessionOnUDP::SetTimings(300, 10000, 300);
        GetEngine()->SetShareDir(work_.WSub("Shared"));
    }
    void TearDown() override
    {
        ReleaseP2PClients();
        CP2PClient::SetTimings(3000, 3000);
        CP2PSessionOnUDP::SetTimings(5000, 60000, 3000);
        CPeerUpdatingSrv::SetTimings(10000, 3000);
        ReleaseEngine();
    }
    // A task core over a file of `size` bytes in blocks of 1000, ready as after its initialisation.
    std::unique_ptr<P2SPTaskCore> Core(const std::string& id, long long size)
    {
        MakeFile(work_.Sub(id + ".src"), size, 3);
        const std::string table = BlockTable(work_.Sub(id + ".src"), 1000);
        auto core = std::make_unique<P2SPTaskCore>(W(id), work_.WSub(id + ".out"));
        EXPECT_FALSE(core->CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size())).IsEmpty());
        EXPECT_TRUE(core->GetProgress()->Initialize());
        return core;
    }
    TempDir work_;
};

}  // namespace

// A peer the server names for several blocks while it waits is filed once and carries the later
// blocks; one already tested learns the block where it is and is not filed again.
TEST_F(PeerUpdatingSrvTest, APeerNamedAgainIsFiledOnce)
{
    auto core = Core("filed", 5000);
    P2SPSourceLists lists;
    CPeerUpdatingSrv service(core.get(), core->GetProgress(), lists);
    const P2SPSource waiting = NamedPeer(L"9.9.9.9:1;10.0.0.1:2");
    for (int block : {1, 2, 3}) service.FilePeers(block, {waiting});
    P2SPSource tested = NamedPeer(L"8.8.8.8:1;10.0.0.2:2");
    tested.SetFinishedBlocks({4});
    lists.InsertSorted(tested);
    service.FilePeers(5, {NamedPeer(L"8.8.8.8:1;10.0.0.2:2")});

    P2SPSource popped;
    ASSERT_TRUE(service.GetWaitingList().Pop(popped));
    EXPECT_EQ(popped.strPublicAddr, L"9.9.9.9");
    EXPECT_EQ(popped.lstFinishedBlocks, (std::list<int>{2, 3}));
    EXPECT_FALSE(service.GetWaitingList().Pop(popped));
    const std::vector<P2SPSource> sorted = lists.Snapshot();
    ASSERT_EQ(sorted.size(), 1u);
    EXPECT_EQ(sorted[0].lstFinishedBlocks, (std::list<int>{4, 5}));
}

// Without a server, or with one whose text cannot be read, nothing starts; a stop of a service
// that never started, or a second stop, is no fault.
TEST_F(PeerUpdatingSrvTest, NoServerNoThreads)
{
    auto core = Core("noserver", 2000);
    P2SPSourceLists lists;
    for (const wchar_t* server : {L"", L"no-port-here"}) {
        SCOPED_TRACE(os::text::ToUtf8(server));
        core->SetP2PServer(server);
        CPeerUpdatingSrv service(core.get(), core->GetProgress(), lists);
        EXPECT_TRUE(service.Stop());
        EXPECT_FALSE(service.Start());
        EXPECT_TRUE(service.Stop());
        EXPECT_TRUE(service.Stop());
    }
}

// A file of no bytes is complete at once: both threads end on their first round, having asked
// nothing.
TEST_F(PeerUpdatingSrvTest, AnEmptyFileEndsBothThreadsAtOnce)
{
    QuietExchange exchange;
    auto core = Core("empty", 0);
    ASSERT_EQ(core->GetProgress()->GetOutcome(), P2SP_OUTCOME_FINISHED);
    core->SetP2PServer(exchange.Text());
    P2SPSourceLists lists;
    CPeerUpdatingSrv service(core.get(), core->GetProgress(), lists);
    ASSERT_TRUE(service.Start());
    EXPECT_TRUE(EngineLogShows("for peer updating will exit as request!"));
    EXPECT_TRUE(EngineLogShows("for peer testing will exit as request!"));
    EXPECT_EQ(exchange.queries, 0);
    EXPECT_TRUE(service.Stop());
}

// The tester with nobody to test only waits (it asks the server for no hole); a peer filed wakes
// it at once, not at the end of its idle pause.
TEST_F(PeerUpdatingSrvTest, ThePeerTesterWaitsIdleUntilAPeerIsFiled)
{
    CPeerUpdatingSrv::SetTimings(60000, 60000);
    QuietExchange exchange;
    auto core = Core("idle", 3000);
    core->SetP2PServer(exchange.Text());
    P2SPSourceLists lists;
    CPeerUpdatingSrv service(core.get(), core->GetProgress(), lists);
    ASSERT_TRUE(service.Start());
    for (int i = 0; i < 200 && exchange.queries < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(exchange.queries, 3);  // one round over the three blocks waited for
    EXPECT_EQ(exchange.holes, 0);
    service.FilePeers(1, {NamedPeer(L"127.0.0.1:9")});
    for (int i = 0; i < 300 && exchange.holes == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(exchange.holes, 0);
    EXPECT_TRUE(service.Stop());
}
