// Downloads against PlatformServer on loopback: two mirrors, a corrupting mirror, a missing and a
// stalling mirror, and a download killed half-way that resumes from its break-point file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "ServerTestKit/ServerProcess.h"
#include "SwarmTestUtil.h"
#include "net/HttpSocket.h"
#include "os/Process.h"
#include "store/BPFileMng.h"

using namespace swarm_test;

namespace {

constexpr long long kBigFile = 64LL << 20;
constexpr int kBlockSize = 1 << 20;

// A loopback relay in front of a server that passes the server's bytes on only up to a budget and
// then holds every connection silent until opened: a download that cannot finish before the test
// lets it.
class GatedRelay {
public:
    GatedRelay(int serverPort, long long budget) : m_serverPort(serverPort), m_budget(budget)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_listener, 16) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
        m_acceptor = std::thread([this] { Accept(); });
    }
    ~GatedRelay()
    {
        m_stopping = true;
        m_acceptor.join();
        for (auto& t : m_pipes)
            t.join();
        ::close(m_listener);
    }
    int Port() const { return m_port; }
    void Open() { m_budget = std::numeric_limits<long long>::max(); }
    // The budget is spent: every byte passed on so far is all the client gets until Open.
    bool Spent() const { return m_budget <= 0; }

private:
    void Accept()
    {
        while (!m_stopping) {
            pollfd pfd {m_listener, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr {};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(static_cast<uint16_t>(m_serverPort));
            if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                ::close(server);
                ::close(client);
                continue;
            }
            m_pipes.emplace_back([this, client, server] { Pipe(client, server); });
        }
    }
    void Pipe(int client, int server)
    {
        char buffer[16384];
        while (!m_stopping) {
            const bool mayPass = m_budget > 0;
            pollfd pfd[2] = {{client, POLLIN, 0}, {server, static_cast<short>(mayPass ? POLLIN : 0), 0}};
            if (::poll(pfd, 2, 20) <= 0)
                continue;
            if (pfd[0].revents) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0 || ::send(server, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                    break;
            }
            if (pfd[1].revents) {
                const size_t want = static_cast<size_t>(std::min<long long>(sizeof buffer, m_budget.load()));
                const ssize_t n = ::read(server, buffer, want);
                if (n <= 0 || ::send(client, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                    break;
                m_budget -= n;
            }
        }
        ::close(client);
        ::close(server);
    }

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<long long> m_budget;
    std::atomic<bool> m_stopping {false};
    std::thread m_acceptor;
    std::vector<std::thread> m_pipes;
};

class DownloadScenarioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_store = new TempDir;
        MakeFile(s_store->Sub("big.bin"), kBigFile, 11);
        MakeFile(s_store->Sub("small.bin"), 5 * kBlockSize + 12345, 12);
        s_bigTable = new std::string(BlockTable(s_store->Sub("big.bin"), kBlockSize));
        s_smallTable = new std::string(BlockTable(s_store->Sub("small.bin"), kBlockSize));
        ServerTestKit::ServerProcessOptions options;
        options.seedDemo = false;
        options.testSwitches = true;
        options.storeDir = s_store->Path();
        options.extraArgs = {"--test-stall-ms", "5000", "--test-corrupt-count", "1"};
        s_server = new ServerTestKit::ServerProcess(options);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        delete s_bigTable;
        delete s_smallTable;
        delete s_store;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        engine_ = GetEngine();
        engine_->SetShareDir(work_.WSub("Shared"));
        CP2SPConfig::Instance()->SetHttpReceiveTimeout(kReceiveTimeoutMs);
    }
    void TearDown() override { ReleaseEngine(); }

    P2SP_DL::IP2SPTask* Create(const std::string& id, const std::string& table, const std::vector<std::string>& mirrors,
                               const std::string& file)
    {
        P2SP_DL::P2SPTaskInfo info;
        info.strTaskID = W(id);
        info.strFinalFullPath = work_.WSub(id + ".out");
        info.pBlockInfo = NewBuffer(table);
        info.nBlockInfoLen = static_cast<int>(table.size());
        for (const auto& prefix : mirrors)
            info.lstMirrors.push_back(W(s_server->FileUrl(file, prefix)));
        return engine_->CreateTask(info);
    }

    std::string Out(const std::string& id) const { return work_.Sub(id + ".out"); }

    static constexpr int kReceiveTimeoutMs = 400;
    static TempDir* s_store;
    static std::string* s_bigTable;
    static std::string* s_smallTable;
    static ServerTestKit::ServerProcess* s_server;
    TempDir work_;
    CP2SPDownload* engine_ = nullptr;
};

TempDir* DownloadScenarioTest::s_store = nullptr;
std::string* DownloadScenarioTest::s_bigTable = nullptr;
std::string* DownloadScenarioTest::s_smallTable = nullptr;
ServerTestKit::ServerProcess* DownloadScenarioTest::s_server = nullptr;

TEST_F(DownloadScenarioTest, BigFileFromTwoMirrorsArrivesWhole)
{
    P2SP_DL::IP2SPTask* task = Create("big1", *s_bigTable, {"/mirror1", "/mirror2"}, "big.bin");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_STOPPED);
    EXPECT_EQ(task->GetTotalSize(), kBigFile);
    ASSERT_EQ(task->Start(), 1);
    EXPECT_EQ(task->Start(), 1);
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(task->GetDownloadedSize(), kBigFile);
    const std::string out = ReadAll(Out("big1"));
    ASSERT_EQ(out.size(), static_cast<size_t>(kBigFile));
    EXPECT_EQ(ReadAll(s_store->Sub("big.bin")) == out, true);
    // The finished file stays in the shared folder as the shared copy; the break-point file is gone.
    const std::string md5 = os::text::ToUtf8(MD5OfBuffer(out.data(), out.size()));
    struct stat st {};
    EXPECT_EQ(stat(work_.Sub("Shared/big1" + md5 + ".shr").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kBigFile);
    EXPECT_NE(stat(work_.Sub("Shared/big1" + md5 + ".bp").c_str(), &st), 0);
    EXPECT_NE(stat(work_.Sub("Shared/big1" + md5 + ".p2sp").c_str(), &st), 0);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FINISHED);
}

TEST_F(DownloadScenarioTest, StopThenStartGoesOn)
{
    // The relay passes a quarter of the file and then holds: the download is surely unfinished
    // when it is stopped. Its held connections are no failure of the mirror.
    CP2SPConfig::Instance()->SetHttpReceiveTimeout(60000);
    GatedRelay relay(s_server->Port(), kBigFile / 4);
    ASSERT_GT(relay.Port(), 0);
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"stopstart";
    info.strFinalFullPath = work_.WSub("stopstart.out");
    info.pBlockInfo = NewBuffer(*s_bigTable);
    info.nBlockInfoLen = static_cast<int>(s_bigTable->size());
    info.lstMirrors.push_back(CString::Formatted(L"http://127.0.0.1:%d/mirror1/big.bin", relay.Port()));
    P2SP_DL::IP2SPTask* task = engine_->CreateTask(info);
    ASSERT_NE(task, nullptr);
    task->Start();
    for (int i = 0; i < 20000 && !(relay.Spent() && task->GetDownloadedSize() > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(relay.Spent());
    // Stop ends every thread of the task cooperatively and waits for them.
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_STOPPED);
    const long long stoppedAt = task->GetDownloadedSize();
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, kBigFile / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(task->GetDownloadedSize(), stoppedAt);

    relay.Open();
    const long long before = CHttpSocket::TotalBytesReceived();
    EXPECT_EQ(task->Start(), 1);
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(ReadAll(Out("stopstart")), ReadAll(s_store->Sub("big.bin")));
    // It went on from where it stopped instead of starting over.
    EXPECT_LT(CHttpSocket::TotalBytesReceived() - before, kBigFile - stoppedAt / 2);
}

TEST_F(DownloadScenarioTest, CorruptBlockIsDetectedAndFetchedAgain)
{
    // The corrupting mirror spoils its first answer; the block is refused and fetched again.
    P2SP_DL::IP2SPTask* task = Create("corrupt", *s_smallTable, {"/test/corrupt"}, "small.bin");
    ASSERT_NE(task, nullptr);
    const long long before = CHttpSocket::TotalBytesReceived();
    task->Start();
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(ReadAll(Out("corrupt")), ReadAll(s_store->Sub("small.bin")));
    // One block came twice.
    EXPECT_GT(CHttpSocket::TotalBytesReceived() - before, 5LL * kBlockSize + 12345);
}

TEST_F(DownloadScenarioTest, MissingOrStallingMirrorFailsOver)
{
    for (const char* bad : {"/test/missing", "/test/stall"}) {
        SCOPED_TRACE(bad);
        const std::string id = std::string("failover") + (bad[6] == 'm' ? "404" : "stall");
        P2SP_DL::IP2SPTask* task = Create(id, *s_smallTable, {bad, "/mirror1"}, "small.bin");
        ASSERT_NE(task, nullptr);
        task->Start();
        ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
        EXPECT_EQ(ReadAll(Out(id)), ReadAll(s_store->Sub("small.bin")));
        engine_->DeleteTask(W(id));
    }
}

TEST_F(DownloadScenarioTest, OnlyBadMirrorsFailTheTask)
{
    P2SP_DL::IP2SPTask* task = Create("allbad", *s_smallTable, {"/test/missing"}, "small.bin");
    ASSERT_NE(task, nullptr);
    task->Start();
    EXPECT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FAILED);
}

// A data file that cannot take the downloaded pieces (here a folder stands where it goes) fails the
// task instead of leaving it downloading for ever.
TEST_F(DownloadScenarioTest, DataThatCannotBeWrittenFailsTheTask)
{
    const std::string data = ReadAll(s_store->Sub("small.bin"));
    const std::string md5 = os::text::ToUtf8(MD5OfBuffer(data.data(), data.size()));
    P2SP_DL::IP2SPTask* task = Create("unwritable", *s_smallTable, {"/mirror1"}, "small.bin");
    ASSERT_NE(task, nullptr);
    const std::string dataFile = work_.Sub("Shared/unwritable" + md5 + ".p2sp");
    unlink(dataFile.c_str());
    ASSERT_EQ(mkdir(dataFile.c_str(), 0700), 0);
    task->Start();
    EXPECT_EQ(WaitForTask(task, std::chrono::seconds(10)), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FAILED);
}

TEST_F(DownloadScenarioTest, StoppingWhileAMirrorIsSilentDoesNotGiveItUp)
{
    // A mirror that takes connections and never answers: the readers wait in it until stopped.
    // Being stopped is no failure of the mirror, however often it happens.
    CP2SPConfig::Instance()->SetHttpReceiveTimeout(60000);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::vector<int> accepted;
    // Takes connections until `count` more are there (bounded).
    auto acceptMore = [&](size_t count) {
        const size_t want = accepted.size() + count;
        for (int i = 0; i < 100 && accepted.size() < want; ++i) {
            pollfd pfd {listener, POLLIN, 0};
            if (::poll(&pfd, 1, 50) > 0) {
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    accepted.push_back(fd);
            }
        }
        return accepted.size() >= want;
    };
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"silent";
    info.strFinalFullPath = work_.WSub("silent.out");
    info.pBlockInfo = NewBuffer(*s_smallTable);
    info.nBlockInfoLen = static_cast<int>(s_smallTable->size());
    info.lstMirrors.push_back(CString::Formatted(L"http://127.0.0.1:%d/small.bin", ntohs(addr.sin_port)));
    P2SP_DL::IP2SPTask* task = engine_->CreateTask(info);
    ASSERT_NE(task, nullptr);
    const size_t readers = static_cast<size_t>(CP2SPConfig::Instance()->GetHttpThreadsPerMirror());
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        task->Start();
        ASSERT_TRUE(acceptMore(readers)) << "the mirror is asked again after a stop";
        EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_DOWNLOADING);
        EXPECT_EQ(task->Stop(), 1);
        EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_STOPPED);
    }
    for (int fd : accepted)
        ::close(fd);
    ::close(listener);
}

TEST_F(DownloadScenarioTest, DownloadKilledHalfWayResumes)
{
    const std::string tablePath = work_.Sub("big.table");
    std::ofstream(tablePath, std::ios::binary) << *s_bigTable;
    const std::string share = work_.Sub("Shared");
    const std::string list = work_.Sub("P2SPTask.xml");
    os::process::ProcessId pid = 0;
    ASSERT_TRUE(os::process::Start(W(std::string(KVX_BIN_DIR) + "/SwarmDownloadChild"),
                                   {W(share), W(list), L"killed", W(Out("killed")), W(tablePath), L"50",
                                    W(s_server->FileUrl("big.bin", "/mirror1")), W(s_server->FileUrl("big.bin", "/mirror2"))},
                                   pid));
    int code = 0;
    ASSERT_EQ(os::process::Wait(pid, 60000, &code), os::process::WaitResult::Exited);
    ASSERT_EQ(code, 128 + SIGKILL) << "the child should have been killed half-way";

    // This process takes the download over from the task list, as a restarted program would.
    engine_->SetShareDir(W(share));
    ASSERT_EQ(engine_->SetTaskListFile(W(list)), 1);
    P2SP_DL::IP2SPTask* task = engine_->FindTask(L"killed");
    ASSERT_NE(task, nullptr);
    EXPECT_GE(task->GetDownloadedSize(), kBigFile * 40 / 100);
    const long long before = CHttpSocket::TotalBytesReceived();
    task->Start();
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    const long long fetched = CHttpSocket::TotalBytesReceived() - before;
    EXPECT_LT(fetched, kBigFile * 60 / 100);
    EXPECT_EQ(ReadAll(Out("killed")), ReadAll(s_store->Sub("big.bin")));
}

}  // namespace
