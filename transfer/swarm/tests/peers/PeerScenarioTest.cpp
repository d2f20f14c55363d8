// Several engines, each in a process of its own (SwarmPeerNode), share a file through the peer
// exchange of PlatformServer on loopback. Two setups: engines on one public address that each
// report a local address of their own (the same-network path), and engines whose sockets are
// bound to those addresses (each its own public address: the relayed FIN_HOLE).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <memory>

#include "ServerTestKit/ServerProcess.h"
#include "SwarmNodeProcess.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"

using namespace swarm_test;

namespace {

constexpr long long kFileSize = 16LL << 20;
constexpr int kBlockSize = 1 << 20;

class PeerScenarioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_store = new TempDir;
        MakeFile(s_store->Sub("file.bin"), kFileSize, 21);
        s_table = new std::string(BlockTable(s_store->Sub("file.bin"), kBlockSize));
        const std::string data = ReadAll(s_store->Sub("file.bin"));
        s_md5 = new std::string(os::text::ToUtf8(MD5OfBuffer(data.data(), data.size())));
        ServerTestKit::ServerProcessOptions options;
        options.seedDemo = false;
        options.peerExchange = true;
        options.storeDir = s_store->Path();
        s_server = new ServerTestKit::ServerProcess(options);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        delete s_table;
        delete s_md5;
        delete s_store;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        std::ofstream(work_.Sub("file.table"), std::ios::binary) << *s_table;
    }

    // Options of an engine at 127.0.0.`n`, bound to it in the bound setup.
    std::vector<std::string> Engine(int n, bool bound, const std::string& share)
    {
        std::vector<std::string> args = {"--share",  work_.Sub(share),
                                         "--server", s_server->PeerExchangeAddress(),
                                         "--local",  "127.0.0." + std::to_string(n)};
        if (bound) args.push_back("--bind");
        return args;
    }
    std::unique_ptr<Node> Seeder(int n, bool bound, std::vector<std::string> extra = {})
    {
        auto args = Engine(n, bound, "share" + std::to_string(n));
        args.insert(args.end(), {"--seed", s_store->Sub("file.bin"), "--seed-id", "seed" + std::to_string(n),
                                 "--block-size", std::to_string(kBlockSize)});
        args.insert(args.end(), extra.begin(), extra.end());
        auto node = std::make_unique<Node>(work_, "seed" + std::to_string(n), args);
        EXPECT_TRUE(node->Ok());
        EXPECT_EQ(node->WaitFor("ready"), "ready");
        return node;
    }
    std::unique_ptr<Node> Downloader(int n, bool bound, std::vector<std::string> extra = {})
    {
        auto args = Engine(n, bound, "share" + std::to_string(n));
        args.insert(args.end(),
                    {"--download", work_.Sub("file.table"), "--task", "down", "--out", work_.Sub("out.bin")});
        args.insert(args.end(), extra.begin(), extra.end());
        auto node = std::make_unique<Node>(work_, "down" + std::to_string(n), args);
        EXPECT_TRUE(node->Ok());
        return node;
    }
    std::string Done() const { return "done " + std::to_string(P2SP_DL::P2SP_STATE_FINISHED) + " " + *s_md5; }
    // The downloader's outcome once it has released its engine (its log lines are then written).
    static std::string Finished(Node& down)
    {
        const std::string done = down.WaitFor("done");
        down.WaitFor("released");
        if (done.empty()) ADD_FAILURE() << "the downloader ended without an outcome: " << down.Story();
        return done;
    }
    // What the engine processes write to their shared log while it lives. The log starts again
    // once it outgrows its limit, and a download between peers on different networks writes
    // megabytes: so it is followed as it grows (each process appends every two seconds), not read
    // once at the end, and a new file is followed from its start.
    class LogWatch {
    public:
        LogWatch() : path_(os::text::ToUtf8(os::GetLogFolder()) + "log4cp2sp.log")
        {
            Poll(true);
            thread_ = std::thread([this] {
                while (!stop_) {
                    Poll(false);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        }
        ~LogWatch() { Stop(); }
        // The lines written since the watch began.
        const std::string& Text()
        {
            Stop();
            Poll(false);
            return text_;
        }

    private:
        void Stop()
        {
            stop_ = true;
            if (thread_.joinable()) thread_.join();
        }
        void Poll(bool skip)
        {
            struct stat st {};
            if (::stat(path_.c_str(), &st) != 0) return;
            if (st.st_ino != inode_ || static_cast<std::size_t>(st.st_size) < offset_) {
                inode_ = st.st_ino;
                offset_ = 0;
            }
            std::ifstream in(path_, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(offset_));
            const std::string added((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            offset_ += added.size();
            if (!skip) text_ += added;
        }

        std::string path_;
        std::string text_;
        std::size_t offset_ = 0;
        ino_t inode_ = 0;
        std::atomic<bool> stop_{false};
        std::thread thread_;
    };

    static TempDir* s_store;
    static std::string* s_table;
    static std::string* s_md5;
    static ServerTestKit::ServerProcess* s_server;
    TempDir work_;
};

TempDir* PeerScenarioTest::s_store = nullptr;
std::string* PeerScenarioTest::s_table = nullptr;
std::string* PeerScenarioTest::s_md5 = nullptr;
ServerTestKit::ServerProcess* PeerScenarioTest::s_server = nullptr;

}  // namespace

TEST_F(PeerScenarioTest, SeederOnTheSameNetworkGivesTheWholeFile)
{
    auto seeder = Seeder(2, false);
    LogWatch watch;
    auto down = Downloader(3, false);
    EXPECT_EQ(Finished(*down), Done());
    // Every engine thread has ended once the engine is released.
    EXPECT_EQ(down->WaitFor("released"), "released 1");
    EXPECT_EQ(down->Exit(), 0);
    const std::string& log = watch.Text();
    EXPECT_NE(log.find("Recv [P2P_TRASH] packet ok"), std::string::npos);
    EXPECT_NE(log.find("read 40960 bytes"), std::string::npos);
}

TEST_F(PeerScenarioTest, BoundEnginesMeetThroughTheRelayedHole)
{
    auto seeder = Seeder(2, true);
    LogWatch watch;
    auto down = Downloader(3, true);
    EXPECT_EQ(Finished(*down), Done());
    const std::string& log = watch.Text();
    EXPECT_NE(log.find("Recv [FIN_HOLE] packet ok"), std::string::npos);
    EXPECT_NE(log.find("read 1000 bytes"), std::string::npos);
}

TEST_F(PeerScenarioTest, TwoHalfSeedersCompleteADownloadTogether)
{
    std::string odd, even;
    for (int id = 1; id <= kFileSize / kBlockSize; ++id)
        (id % 2 ? odd : even) += (id % 2 ? odd : even).empty() ? std::to_string(id) : "," + std::to_string(id);
    auto first = Seeder(2, false, {"--blocks", odd});
    auto second = Seeder(4, false, {"--blocks", even});
    auto down = Downloader(3, false);
    EXPECT_EQ(Finished(*down), Done());
}

TEST_F(PeerScenarioTest, ADownloadCompletesBesideALyingSeeder)
{
    for (const char* lie : {"flip", "fd", "offset"}) {
        SCOPED_TRACE(lie);
        auto liar = Seeder(5, false, {"--lie", lie});
        auto honest = Seeder(2, false);
        auto down = Downloader(3, false);
        EXPECT_EQ(Finished(*down), Done());
        // Whether the liar is met at all depends on which peer the downloader asks first, and an
        // "FD" liar is asked again for a few seconds, by which time the honest seeder may have
        // delivered the file: that a liar is dropped at its lie is shown where it is the only
        // source (DownloadFromALiarAloneFails). Here the whole file arrives whatever it was told.
        down.reset();
        liar.reset();
        honest.reset();
        for (const char* name : {"out.bin", "down3.status", "seed5.status", "seed2.status"})
            std::remove(work_.Sub(name).c_str());
        std::system(("rm -rf '" + work_.Sub("share3") + "'").c_str());
    }
}

// A download whose only source lies has no source left once the liar is black-listed: it fails
// when it has been without one for its budget (the node's own bound is far longer), and its data
// file leaves the shared folder.
TEST_F(PeerScenarioTest, DownloadFromALiarAloneFails)
{
    for (const char* lie : {"flip", "fd", "offset"}) {
        SCOPED_TRACE(lie);
        auto liar = Seeder(5, false, {"--lie", lie});
        auto down = Downloader(3, false, {"--budget", "2000", "--seconds", "100"});
        const std::string done = Finished(*down);
        EXPECT_EQ(done.substr(0, done.rfind(' ')), "done " + std::to_string(P2SP_DL::P2SP_STATE_FAILED))
            << down->Story();
        const std::string black = down->WaitFor("black");
        EXPECT_GE(std::atoi(black.c_str() + std::min<std::size_t>(black.size(), 6)), 1) << black;
        EXPECT_FALSE(std::filesystem::exists(work_.Sub("share3/down" + *s_md5 + ".p2sp")));
        EXPECT_FALSE(std::filesystem::exists(work_.Sub("out.bin")));
        down.reset();
        liar.reset();
        for (const char* name : {"down3.status", "seed5.status"}) std::remove(work_.Sub(name).c_str());
        std::system(("rm -rf '" + work_.Sub("share3") + "'").c_str());
    }
}

TEST_F(PeerScenarioTest, MirrorAndPeersTogether)
{
    auto seeder = Seeder(2, false);
    auto down = Downloader(3, false, {"--mirror", s_server->FileUrl("file.bin")});
    EXPECT_EQ(Finished(*down), Done());
}

TEST_F(PeerScenarioTest, KilledDownloaderResumesFromPeersOnly)
{
    // A slow seeder, so the half-way point is seen and the kill lands in the middle of the download
    // (at full speed the file can be finished between two looks, and a finished task is not resumed).
    auto seeder = Seeder(2, false, {"--answer-delay", "2"});
    const std::string list = work_.Sub("tasks.xml");
    {
        auto down = Downloader(3, false, {"--task-list", list, "--kill-at", "50"});
        EXPECT_EQ(down->Exit(60000), 128 + SIGKILL);
    }
    auto again = Downloader(3, false, {"--task-list", list, "--resume"});
    EXPECT_EQ(again->WaitFor("done"), Done()) << again->Story();
}
