// One engine in a long-running process: many downloads through it, and a file past 2 GiB (sizes
// beyond 32 bits) in the test's process and in an engine process of its own whose memory is
// watched, against PlatformServer on loopback.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <vector>

#include "AutoLock.h"
#include "ServerTestKit/ServerProcess.h"
#include "SwarmNodeProcess.h"

using namespace swarm_test;

namespace {

// A sparse file of `size` bytes with the given bytes marked, so it costs no disk.
void MakeSparseFile(const std::string& path, long long size, const std::vector<long long>& marks)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    for (size_t i = 0; i < marks.size(); ++i) {
        const char c = static_cast<char>(0x41 + i);
        ASSERT_EQ(::pwrite(fd, &c, 1, marks[i]), 1);
    }
    ::close(fd);
}

class EngineScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_store = new TempDir;
        MakeFile(s_store->Sub("tiny.bin"), 3 * kTinyBlock - 100, 21);
        ServerTestKit::ServerProcessOptions options;
        options.seedDemo = false;
        options.storeDir = s_store->Path();
        s_server = new ServerTestKit::ServerProcess(options);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        delete s_store;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        engine_ = GetEngine();
        engine_->SetShareDir(work_.WSub("Shared"));
    }
    void TearDown() override { ReleaseEngine(); }

    P2SP_DL::IP2SPTask* Create(const CString& id, const std::string& table, const std::string& file)
    {
        P2SP_DL::P2SPTaskInfo info;
        info.strTaskID = id;
        info.strFinalFullPath = work_.WSub(os::text::ToUtf8(id) + ".out");
        info.pBlockInfo = NewBuffer(table);
        info.nBlockInfoLen = static_cast<int>(table.size());
        info.lstMirrors.push_back(W(s_server->FileUrl(file, "/mirror1")));
        return engine_->CreateTask(info);
    }

    static constexpr int kTinyBlock = 4096;
    static TempDir* s_store;
    static ServerTestKit::ServerProcess* s_server;
    TempDir work_;
    CP2SPDownload* engine_ = nullptr;
};

TempDir* EngineScaleTest::s_store = nullptr;
ServerTestKit::ServerProcess* EngineScaleTest::s_server = nullptr;

// Every download uses several lock names of its own (task id, file digests); once it is done and
// deleted they may not keep descriptors piling up, nor lock files once the engine is released.
TEST_F(EngineScaleTest, ManyDownloadsKeepDescriptorsFlat)
{
    const std::string table = BlockTable(s_store->Sub("tiny.bin"), kTinyBlock);
    const std::string expected = ReadAll(s_store->Sub("tiny.bin"));
    const CString prefix = CString::Formatted(L"scale%d_", static_cast<int>(::getpid()));
    int warm = 0;
    for (int i = 0; i < 300; ++i) {
        if (i == 20) warm = OpenDescriptors();  // the log, the task list and the like are open by now
        const CString id = prefix + CString::Formatted(L"%d", i);
        P2SP_DL::IP2SPTask* task = Create(id, table, "tiny.bin");
        ASSERT_NE(task, nullptr) << i;
        task->Start();
        ASSERT_EQ(WaitForTask(task), P2SP_DL::P2SP_STATE_FINISHED) << i;
        ASSERT_EQ(ReadAll(work_.Sub(os::text::ToUtf8(id) + ".out")), expected) << i;
        engine_->DeleteTask(id);
    }
    EXPECT_LE(OpenDescriptors(), warm + 4);
    ReleaseEngine();  // closes the few names kept open after their last use
    EXPECT_EQ(LockFilesNaming(prefix), 0);
}

// A file of 3 GiB: sizes, offsets, ranges and the data file are 64-bit. The file is
// sparse with a few marked bytes around the 2 GiB line, so it costs no disk on the server's side.
TEST_F(EngineScaleTest, FileOfThreeGiBArrivesWhole)
{
    constexpr long long kSize = 3LL << 30;
    const std::vector<long long> marks = {0, (1LL << 31) - 1, 1LL << 31, (1LL << 31) + 4095, kSize - 1};
    const std::string source = s_store->Sub("huge.bin");
    MakeSparseFile(source, kSize, marks);
    const std::string table = BlockTable(source, 16 << 20);
    P2SP_DL::IP2SPTask* task = Create(L"huge", table, "huge.bin");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetTotalSize64(), kSize);
    EXPECT_EQ(task->GetTotalSize(), std::numeric_limits<int>::max());
    task->Start();
    ASSERT_EQ(WaitForTask(task, std::chrono::seconds(400)), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(task->GetDownloadedSize64(), kSize);

    const std::string out = work_.Sub("huge.out");
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kSize);
    const int fd = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (size_t i = 0; i < marks.size(); ++i) {
        char c = 0;
        EXPECT_EQ(::pread(fd, &c, 1, marks[i]), 1);
        EXPECT_EQ(c, static_cast<char>(0x41 + i)) << marks[i];
    }
    ::close(fd);
    // The whole file against the table's digest, apart from the engine's own check.
    EXPECT_EQ(BlockTable(out, 16 << 20), table);
    engine_->DeleteTask(L"huge");
    ::unlink(source.c_str());
}

// The engine keeps a bounded window of the file in memory: verified pieces go to the data file and
// leave it, so a file larger than the memory downloads. The download runs in an engine process of
// its own, which reports its peak resident memory (VmHWM).
TEST_F(EngineScaleTest, FileOfThreeGiBDownloadsInBoundedMemory)
{
    constexpr long long kSize = 3LL << 30;
    constexpr long long kPeakBoundKb = 256 << 10;
    const std::string source = s_store->Sub("sparse.bin");
    MakeSparseFile(source, kSize, {7, kSize / 2, kSize - 2});
    const std::string table = BlockTable(source, 16 << 20);
    const std::size_t at = table.find("FileMD5=\"") + 9;
    const std::string md5 = table.substr(at, 32);
    std::ofstream(work_.Sub("sparse.table"), std::ios::binary) << table;

    Node node(work_, "memory",
              {"--share", work_.Sub("NodeShared"), "--download", work_.Sub("sparse.table"), "--task", "memory", "--out",
               work_.Sub("memory.out"), "--mirror", s_server->FileUrl("sparse.bin", "/mirror1"), "--mirror",
               s_server->FileUrl("sparse.bin", "/mirror2"), "--seconds", "400"});
    ASSERT_TRUE(node.Ok());
    const std::string done = node.WaitFor("done", 450);
    EXPECT_EQ(done, "done " + std::to_string(P2SP_DL::P2SP_STATE_FINISHED) + " " + md5) << node.Story();
    const std::string peak = node.WaitFor("peak", 5);
    ASSERT_FALSE(peak.empty()) << node.Story();
    const long long peakKb = std::atoll(peak.c_str() + 5);
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, kPeakBoundKb) << "peak resident memory of the downloading process";
    node.Kill();
    ::unlink(source.c_str());
}

}  // namespace
