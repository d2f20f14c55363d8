// Downloads against PlatformServer on loopback: two mirrors, a corrupting mirror, a missing and a
// stalling mirror, and a download killed half-way that resumes from its break-point file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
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

#include "Log4C.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/TlsFront.h"
#include "SwarmTestUtil.h"
#include "TestKit/LoopbackHttp.h"
#include "net/HttpSocket.h"
#include "os/Process.h"
#include "store/BPFileMng.h"

using namespace swarm_test;

namespace {

constexpr long long kBigFile = 64LL << 20;
constexpr int kBlockSize = 1 << 20;

std::string Attribute(const std::string& table, const std::string& name)
{
    const size_t at = table.find(name + "=\"") + name.size() + 2;
    return table.substr(at, table.find('"', at) - at);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A loopback relay in front of a server that passes the server's bytes on only up to a budget and
// then holds every connection silent until opened: a download that cannot finish before the test
// lets it.
class GatedRelay {
public:
    GatedRelay(int serverPort, long long budget) : m_serverPort(serverPort), m_budget(budget)
    {
        m_acceptor = std::thread([this] { Accept(); });
    }
    ~GatedRelay()
    {
        m_stopping = true;
        m_acceptor.join();
        for (auto& t : m_pipes) t.join();
    }
    int Port() const { return m_listener.Port(); }
    void Open() { m_budget = std::numeric_limits<long long>::max(); }
    // The budget is spent: every byte passed on so far is all the client gets until Open.
    bool Spent() const { return m_budget <= 0; }

private:
    void Accept()
    {
        while (!m_stopping) {
            pollfd pfd{m_listener.Fd(), POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0) continue;
            const int client = ::accept4(m_listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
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
            if (::poll(pfd, 2, 20) <= 0) continue;
            if (pfd[0].revents) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0 || ::send(server, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
            }
            if (pfd[1].revents) {
                const size_t want = static_cast<size_t>(std::min<long long>(sizeof buffer, m_budget.load()));
                const ssize_t n = ::read(server, buffer, want);
                if (n <= 0 || ::send(client, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
                m_budget -= n;
            }
        }
        ::close(client);
        ::close(server);
    }

    int m_serverPort;
    LoopbackListener m_listener;
    std::atomic<long long> m_budget;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_pipes;
};

class DownloadScenarioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ServerTestKit::TrustedCa();  // before the process's first TLS context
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
        std::vector<std::string> urls;
        for (const auto& prefix : mirrors) urls.push_back(s_server->FileUrl(file, prefix));
        return CreateFrom(id, table, urls);
    }
    P2SP_DL::IP2SPTask* CreateFrom(const std::string& id, const std::string& table,
                                   const std::vector<std::string>& urls)
    {
        P2SP_DL::P2SPTaskInfo info;
        info.strTaskID = W(id);
        info.strFinalFullPath = work_.WSub(id + ".out");
        info.pBlockInfo = NewBuffer(table);
        info.nBlockInfoLen = static_cast<int>(table.size());
        for (const auto& url : urls) info.lstMirrors.push_back(W(url));
        return engine_->CreateTask(info);
    }

    std::string Out(const std::string& id) const { return work_.Sub(id + ".out"); }
    // The task's data file in the shared folder, named by the table's file digest.
    std::string DataFile(const std::string& id, const std::string& table) const
    {
        return work_.Sub("Shared/" + id + Attribute(table, "FileMD5") + ".p2sp");
    }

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
    const EngineLogTail log;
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
    // The second Start made no start thread of its own.
    EXPECT_EQ(EngineLogTail::Count(log.Added(), "for p2sp task start is startup! Task ID: big1\r\n"), 1);
    // The line names the start thread, not the caller's.
    const std::string caller =
        os::text::ToUtf8(CString::Formatted(L"Thread-0x%x for p2sp task start", CurrentThreadTag()));
    EXPECT_EQ(EngineLogTail::Count(log.Added(), caller), 0);
    // A notice set on a task that has ended is told at once.
    EXPECT_EQ(WaitForTask(task, std::chrono::seconds(0)), P2SP_DL::P2SP_STATE_FINISHED);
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
    // A stop is no end: a waiter on the end notice goes on waiting.
    EXPECT_EQ(WaitForTask(task, std::chrono::seconds(0)), SwarmTestKit::kNoEndNotice);
    const long long stoppedAt = task->GetDownloadedSize();
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, kBigFile / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(task->GetDownloadedSize(), stoppedAt);

    const long long before = CHttpSocket::TotalBytesReceived();
    EXPECT_EQ(task->Start(), 1);
    // A new start thread runs the task again: it is downloading before the relay lets a byte through.
    int state = task->GetState();
    for (int i = 0; i < 5000 && state != P2SP_DL::P2SP_STATE_DOWNLOADING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state = task->GetState();
    }
    EXPECT_EQ(state, P2SP_DL::P2SP_STATE_DOWNLOADING);
    relay.Open();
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

// A mirror that sends half of what it is asked for and then falls silent: the bytes its reader had
// received before the read failed are kept, so the block goes on from there on the other mirror
// and no byte is fetched twice. (The cut read counts against the mirror, as every failed fetch.)
TEST_F(DownloadScenarioTest, BytesReceivedBeforeAReadFailsAreKept)
{
    // The stalling mirror is listed last, so the sorted list gives it the first readers.
    const EngineLogTail log;
    P2SP_DL::IP2SPTask* task = Create("halfkept", *s_smallTable, {"/mirror1", "/test/stall"}, "small.bin");
    ASSERT_NE(task, nullptr);
    const long long before = CHttpSocket::TotalBytesReceived();
    task->Start();
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(ReadAll(Out("halfkept")), ReadAll(s_store->Sub("small.bin")));
    EXPECT_LT(CHttpSocket::TotalBytesReceived() - before, 5LL * kBlockSize + 12345 + 64 * 1024);
    task->Stop();
    const std::string added = log.Added();
    EXPECT_NE(added.find("/test/stall/small.bin' (short body)"), std::string::npos);
}

TEST_F(DownloadScenarioTest, OnlyBadMirrorsFailTheTask)
{
    P2SP_DL::IP2SPTask* task = Create("allbad", *s_smallTable, {"/test/missing"}, "small.bin");
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(Exists(DataFile("allbad", *s_smallTable)));
    task->Start();
    EXPECT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FAILED);
    // A failed download leaves nothing in the shared folder for peers to read.
    EXPECT_FALSE(Exists(DataFile("allbad", *s_smallTable)));
}

// Mirrors at https:// addresses, behind the balancer that ends TLS: the blocks come in range requests over TLS
// and the file arrives whole; mirrors whose certificate the system does not trust, or that name another host,
// give no byte (the engine's log says why) and the task fails as with any bad mirror.
TEST_F(DownloadScenarioTest, MirrorsOverTlsServeOnlyWhenTheirCertificatePasses)
{
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ServerTestKit::TlsFronts fronts({"127.0.0.1:" + std::to_string(s_server->Port())});
    ASSERT_TRUE(fronts.Ok()) << fronts.error;
    P2SP_DL::IP2SPTask* task =
        CreateFrom("tls", *s_smallTable,
                   {fronts.trusted->Root() + "/mirror1/small.bin", fronts.trusted->Root() + "/mirror2/small.bin"});
    ASSERT_NE(task, nullptr);
    task->Start();
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_TRUE(ReadAll(Out("tls")) == ReadAll(s_store->Sub("small.bin")));

    const EngineLogTail log;
    task =
        CreateFrom("tlsbad", *s_smallTable,
                   {fronts.untrusted->Root() + "/mirror1/small.bin", fronts.misnamed->Root() + "/mirror1/small.bin"});
    ASSERT_NE(task, nullptr);
    task->Start();
    EXPECT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_FALSE(Exists(Out("tlsbad")) && !ReadAll(Out("tlsbad")).empty());
    const std::string added = log.Added();
    EXPECT_NE(added.find("certificate verify failed: unable to get local issuer certificate"), std::string::npos);
    EXPECT_NE(added.find("certificate verify failed: IP address mismatch"), std::string::npos);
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
    const LoopbackListener silent(SOCK_NONBLOCK);
    ASSERT_GT(silent.Port(), 0);
    const int listener = silent.Fd();
    std::vector<int> accepted;
    // Takes connections until `count` more are there (bounded).
    auto acceptMore = [&](size_t count) {
        const size_t want = accepted.size() + count;
        for (int i = 0; i < 100 && accepted.size() < want; ++i) {
            pollfd pfd{listener, POLLIN, 0};
            if (::poll(&pfd, 1, 50) > 0) {
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) accepted.push_back(fd);
            }
        }
        return accepted.size() >= want;
    };
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"silent";
    info.strFinalFullPath = work_.WSub("silent.out");
    info.pBlockInfo = NewBuffer(*s_smallTable);
    info.nBlockInfoLen = static_cast<int>(s_smallTable->size());
    info.lstMirrors.push_back(CString::Formatted(L"http://127.0.0.1:%d/small.bin", silent.Port()));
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
    for (int fd : accepted) ::close(fd);
}

TEST_F(DownloadScenarioTest, DownloadKilledHalfWayResumes)
{
    const std::string tablePath = work_.Sub("big.table");
    std::ofstream(tablePath, std::ios::binary) << *s_bigTable;
    const std::string share = work_.Sub("Shared");
    const std::string list = work_.Sub("P2SPTask.xml");
    os::process::ProcessId pid = 0;
    ASSERT_TRUE(
        os::process::Start(W(std::string(KVX_BIN_DIR) + "/SwarmDownloadChild"),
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

// The block table with one change made to its text.
std::string Edited(std::string table, const std::string& from, const std::string& to)
{
    const size_t at = table.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) table.replace(at, from.size(), to);
    return table;
}

// The text of block `id`'s item.
std::string Item(const std::string& table, int id)
{
    const size_t at = table.find("<BlockItem><BlockId>" + std::to_string(id) + "</BlockId>");
    return table.substr(at, table.find("</BlockItem>", at) + 12 - at);
}

TEST_F(DownloadScenarioTest, TablesThatCannotBeDownloadedAreRefusedAtOnce)
{
    const std::string& t = *s_smallTable;  // six blocks
    const std::string item2 = Item(t, 2), item6 = Item(t, 6);
    const std::string md5of2 = item2.substr(item2.find("<BlockMD5>"), 53);
    const std::string blockSize = "BlockSize=\"" + Attribute(t, "BlockSize");
    struct Case {
        const char* name;
        std::string table;
    } cases[] = {
        {"zero block size", Edited(t, blockSize, "BlockSize=\"0")},
        {"negative block size", Edited(t, blockSize, "BlockSize=\"-5")},
        {"missing digest", Edited(t, md5of2, "")},
        {"digest not hex", Edited(t, md5of2, "<BlockMD5>" + std::string(32, 'g') + "</BlockMD5>")},
        {"id twice", Edited(t, item2, Edited(item2, "<BlockId>2<", "<BlockId>3<"))},
        {"id out of range", Edited(t, item6, Edited(item6, "<BlockId>6<", "<BlockId>7<"))},
        {"missing block", Edited(t, item6, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Create("badtable", c.table, {"/mirror1"}, "small.bin"), nullptr);
        // Nothing of the task stays in the shared folder.
        std::string leftovers;
        if (DIR* d = opendir(work_.Sub("Shared").c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') leftovers += e->d_name;
            closedir(d);
        }
        EXPECT_EQ(leftovers, "");
    }
    // Digests in capitals are digests all the same.
    std::string upper = t;
    for (int id = 1; id <= 6; ++id) {
        const size_t at = upper.find("<BlockMD5>", upper.find("<BlockId>" + std::to_string(id) + "<")) + 10;
        for (size_t i = at; i < at + 32; ++i)
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    }
    P2SP_DL::IP2SPTask* task = Create("upper", upper, {"/mirror1"}, "small.bin");
    ASSERT_NE(task, nullptr);
    task->Start();
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(ReadAll(Out("upper")), ReadAll(s_store->Sub("small.bin")));
}

// A table the file can never meet ends failed, with the reason in the engine log, instead of
// fetching the same block for ever; nothing appears at the final path.
TEST_F(DownloadScenarioTest, TablesTheFileCannotMeetEndFailed)
{
    const std::string& t = *s_smallTable;
    const std::string size = Attribute(t, "FileSize");
    const std::string item3 = Item(t, 3);
    const size_t digestAt = item3.find("<BlockMD5>") + 10;
    std::string wrong3 = item3;
    wrong3[digestAt] = wrong3[digestAt] == '0' ? '1' : '0';
    struct Case {
        const char* id;
        std::string table;
    } cases[] = {
        {"wrongdigest", Edited(t, item3, wrong3)},
        {"sizeless", Edited(t, "FileSize=\"" + size, "FileSize=\"" + std::to_string(std::stoll(size) - 1))},
        {"sizemore", Edited(t, "FileSize=\"" + size, "FileSize=\"" + std::to_string(std::stoll(size) + 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        P2SP_DL::IP2SPTask* task = Create(c.id, c.table, {"/mirror1"}, "small.bin");
        ASSERT_NE(task, nullptr);
        task->Start();
        EXPECT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FAILED);
        EXPECT_EQ(task->Stop(), 1);
        EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FAILED);
        EXPECT_FALSE(Exists(Out(c.id)));
        EXPECT_FALSE(Exists(DataFile(c.id, c.table)));
    }
    const std::string logPath = os::text::ToUtf8(GetLog4C()->GetPath());
    ReleaseLog4C();  // what is queued reaches the file
    const std::string log = ReadAll(logPath);
    for (const Case& c : cases)
        EXPECT_NE(log.find(std::string("of task ") + c.id + " failed 3 times on every source, the task is given up!"),
                  std::string::npos)
            << c.id;
}

// Blocks that all match a file digest that does not: the task has failed, and says so from then
// on, also once it is stopped and started again.
TEST_F(DownloadScenarioTest, AFileDigestThatNeverMatchesFailsTheTaskForGood)
{
    const std::string& t = *s_smallTable;
    std::string digest = Attribute(t, "FileMD5");
    const std::string right = digest;
    digest[0] = digest[0] == '0' ? '1' : '0';
    P2SP_DL::IP2SPTask* task =
        Create("wholewrong", Edited(t, "FileMD5=\"" + right, "FileMD5=\"" + digest), {"/mirror1"}, "small.bin");
    ASSERT_NE(task, nullptr);
    task->Start();
    EXPECT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_EQ(task->Start(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_FALSE(Exists(Out("wholewrong")));
}

TEST_F(DownloadScenarioTest, MirrorCorruptingEveryAnswerFailsTheTask)
{
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.testSwitches = true;
    options.storeDir = s_store->Path();
    options.extraArgs = {"--test-corrupt-count", "-1"};
    ServerTestKit::ServerProcess corrupting(options);
    ASSERT_TRUE(corrupting.Ok()) << corrupting.Error();
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"corruptall";
    info.strFinalFullPath = W(Out("corruptall"));
    info.pBlockInfo = NewBuffer(*s_bigTable);
    info.nBlockInfoLen = static_cast<int>(s_bigTable->size());
    info.lstMirrors.push_back(W(corrupting.FileUrl("big.bin", "/test/corrupt")));
    P2SP_DL::IP2SPTask* task = engine_->CreateTask(info);
    ASSERT_NE(task, nullptr);
    const long long before = CHttpSocket::TotalBytesReceived();
    task->Start();
    EXPECT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_FALSE(Exists(Out("corruptall")));
    EXPECT_FALSE(Exists(Out("corruptall") + ".p2sp.part"));
    EXPECT_FALSE(Exists(DataFile("corruptall", *s_bigTable)));
    // Given up after a few blocks, not after fetching the file over and over.
    EXPECT_LT(CHttpSocket::TotalBytesReceived() - before, kBigFile / 4);
}

TEST_F(DownloadScenarioTest, MirrorRestartedForASecondDoesNotFailTheTask)
{
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.storeDir = s_store->Path();
    auto mirror = std::make_unique<ServerTestKit::ServerProcess>(options);
    ASSERT_TRUE(mirror->Ok()) << mirror->Error();
    const int port = mirror->Port();
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"restart";
    info.strFinalFullPath = W(Out("restart"));
    info.pBlockInfo = NewBuffer(*s_bigTable);
    info.nBlockInfoLen = static_cast<int>(s_bigTable->size());
    info.lstMirrors.push_back(W(mirror->FileUrl("big.bin", "/mirror1")));
    P2SP_DL::IP2SPTask* task = engine_->CreateTask(info);
    ASSERT_NE(task, nullptr);
    task->Start();
    for (int i = 0; i < 200000 && task->GetDownloadedSize() <= 0; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    mirror->Kill();
    ASSERT_LT(task->GetDownloadedSize(), kBigFile) << "the download should have been running when the mirror went";
    // The mirror is away for a second (the time a restart takes), then back on the same port.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    options.extraArgs = {"--port", std::to_string(port)};
    mirror = std::make_unique<ServerTestKit::ServerProcess>(options);
    ASSERT_TRUE(mirror->Ok()) << mirror->Error();
    ASSERT_EQ(mirror->Port(), port);
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(ReadAll(Out("restart")), ReadAll(s_store->Sub("big.bin")));
}

TEST_F(DownloadScenarioTest, MirrorThatStaysDownFailsTheTaskAfterTheBudget)
{
    CP2SPConfig::Instance()->SetUnreachableBudget(1500);
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"down";
    info.strFinalFullPath = W(Out("down"));
    info.pBlockInfo = NewBuffer(*s_smallTable);
    info.nBlockInfoLen = static_cast<int>(s_smallTable->size());
    info.lstMirrors.push_back(CString::Formatted(L"http://127.0.0.1:%d/small.bin", TestKit::ClosedLoopbackPort()));
    P2SP_DL::IP2SPTask* task = engine_->CreateTask(info);
    ASSERT_NE(task, nullptr);
    task->Start();
    EXPECT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FAILED);
    EXPECT_FALSE(Exists(Out("down")));
}

// A task taken up again from the task list keeps its stored mirrors and takes the ones the caller
// gives now: a stored mirror that no longer answers does not fail it.
TEST_F(DownloadScenarioTest, ResumedTaskUsesTheMirrorsItIsGiven)
{
    const std::string list = work_.Sub("P2SPTask.xml");
    const CString dead = CString::Formatted(L"http://127.0.0.1:%d/small.bin", TestKit::ClosedLoopbackPort());
    ASSERT_EQ(engine_->SetTaskListFile(W(list)), 1);
    P2SP_DL::P2SPTaskInfo stored;
    stored.strTaskID = L"resumed";
    stored.strFinalFullPath = W(Out("resumed"));
    stored.pBlockInfo = NewBuffer(*s_smallTable);
    stored.nBlockInfoLen = static_cast<int>(s_smallTable->size());
    stored.lstMirrors.push_back(dead);
    ASSERT_NE(engine_->CreateTask(stored), nullptr);
    ReleaseEngine();

    engine_ = GetEngine();
    engine_->SetShareDir(work_.WSub("Shared"));
    ASSERT_EQ(engine_->SetTaskListFile(W(list)), 1);
    P2SP_DL::IP2SPTask* task = engine_->FindTask(L"resumed");
    ASSERT_NE(task, nullptr);
    P2SP_DL::IP2SPTask* again = Create("resumed", *s_smallTable, {"/mirror1"}, "small.bin");
    EXPECT_EQ(again, task);
    EXPECT_NE(ReadAll(list).find(s_server->FileUrl("small.bin", "/mirror1")), std::string::npos);
    task->Start();
    ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(ReadAll(Out("resumed")), ReadAll(s_store->Sub("small.bin")));
}

// A block stalled on a silent mirror goes to an idle one within seconds, long before the silent
// mirror's receive time-out.
TEST_F(DownloadScenarioTest, BlocksStalledOnOneMirrorMoveToAnIdleOne)
{
    CP2SPConfig::Instance()->SetHttpReceiveTimeout(600000);
    const LoopbackListener silent;  // takes connections (the kernel does) and never answers
    ASSERT_GT(silent.Port(), 0);
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"stalled";
    info.strFinalFullPath = W(Out("stalled"));
    info.pBlockInfo = NewBuffer(*s_smallTable);
    info.nBlockInfoLen = static_cast<int>(s_smallTable->size());
    info.lstMirrors.push_back(CString::Formatted(L"http://127.0.0.1:%d/small.bin", silent.Port()));
    info.lstMirrors.push_back(W(s_server->FileUrl("small.bin", "/mirror1")));
    P2SP_DL::IP2SPTask* task = engine_->CreateTask(info);
    ASSERT_NE(task, nullptr);
    task->Start();
    EXPECT_EQ(WaitForTask(task, std::chrono::seconds(60)), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(ReadAll(Out("stalled")), ReadAll(s_store->Sub("small.bin")));
}

}  // namespace
