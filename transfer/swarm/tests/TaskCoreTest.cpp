// The task core's thread bookkeeping.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Log4C.h"
#include "P2SPTaskCore.h"
#include "SwarmTestUtil.h"
#include "TestKit/TempFolder.h"
#include "Threads.h"
#include "store/P2SPTaskProgress.h"

using namespace swarm_test;

namespace {

// A mirror that takes connections and never answers: its readers wait in it until the task stops.
class SilentMirror : public LoopbackListener {
public:
    CString Url(const wchar_t* path) const { return CString::Formatted(L"http://127.0.0.1:%d/%s", Port(), path); }
};

// A task core over a file of `blocks` blocks of 1000 bytes, its break-point file made and its
// progress ready, as a task's initialisation leaves it.
std::unique_ptr<P2SPTaskCore> ReadyCore(const TempDir& work, const std::string& id, int blocks)
{
    GetEngine()->SetShareDir(work.WSub("Shared"));
    MakeFile(work.Sub(id + ".src"), blocks * 1000LL, 3);
    const std::string table = BlockTable(work.Sub(id + ".src"), 1000);
    auto core = std::make_unique<P2SPTaskCore>(W(id), work.WSub(id + ".out"));
    EXPECT_FALSE(core->CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size())).IsEmpty());
    EXPECT_TRUE(core->GetProgress()->Initialize());
    return core;
}

// Peer threads asked for while none can start are refused, and one can start once they can: the
// process ends with 0 then. It ends at once, with the started thread still running on the core.
[[noreturn]] void ExitWithFailedStartsHoldingNoSlot()
{
    TempDir work;
    CP2SPConfig::Instance()->SetShareDir(work.WSub("Shared"));
    P2SPTaskCore core(L"slots", work.WSub("slots.out"));
    P2SPLog(L"[INFO]: The log writer runs before the limit.");
    int refused = 0;
    const int slots = CP2SPConfig::Instance()->GetMaxPeerThreads();
    NoRoomForThreads limit;
    if (limit.Held()) {
        for (int i = 0; i < 20 * slots && refused < slots; ++i) refused += core.AddPeerThread() ? 0 : 1;
        limit.Release();
    }
    // The C library may give a new thread the stack of one that has ended, which needs no new
    // address space, so some may start (more on an idle machine, where threads end sooner): the
    // loop goes on until as many starts as there are slots have failed. A slot kept by each would
    // leave none.
    std::_Exit(refused >= slots && core.AddPeerThread() ? 0 : 1);
}

}  // namespace

// A reader thread that cannot start (here no address space is left for its stack) holds no peer
// slot: every slot is free again once threads can start. The limit is the whole process's, so the
// test runs in a process of its own.
TEST(TaskCoreTest, PeerThreadThatCannotStartHoldsNoSlot)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const TestKit::ChildTempFolder childTemp;  // the child ends without its destructors
    EXPECT_EXIT(ExitWithFailedStartsHoldingNoSlot(), ::testing::ExitedWithCode(0), "");
}

// Every worker of the engine starts through one routine, which names the thread in the engine log
// before it runs.
TEST(TaskCoreTest, WorkerThreadNamesItselfInTheLog)
{
    const std::string path = os::text::ToUtf8(GetLog4C()->GetPath());
    unsigned tag = 0;
    std::thread worker = StartWorkerThread([&tag] { tag = CurrentThreadTag(); }, L"worker-test");
    ASSERT_TRUE(worker.joinable());
    worker.join();
    ReleaseLog4C();  // what is queued reaches the file
    const CString line = CString::Formatted(L"[INFO]: Thread-0x%x for worker-test is startup!", tag);
    EXPECT_NE(ReadAll(path).find(os::text::ToGbk(line)), std::string::npos);
}

// Each mirror gets two readers as the task starts, no more than the blocks left (a reader without
// a block would only wait); a task without mirrors starts none: its readers come from the peer
// tester. A second start while it runs starts nothing.
TEST(TaskCoreTest, MirrorsGetTwoReadersEachUpToTheBlocksLeft)
{
    SilentMirror mirror;
    ASSERT_GT(mirror.Port(), 0);
    const struct {
        int mirrors, blocks, readers;
    } cases[] = {{0, 6, 0}, {1, 6, 2}, {3, 6, 6}, {3, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mirrors << " mirrors, " << c.blocks << " blocks");
        TempDir work;
        auto core = ReadyCore(work, "readers", c.blocks);
        std::list<CString> mirrors;
        for (const wchar_t* path : {L"a", L"b", L"c"})
            if (static_cast<int>(mirrors.size()) < c.mirrors) mirrors.push_back(mirror.Url(path));
        core->SetMirrors(mirrors);
        ASSERT_TRUE(core->Start());
        EXPECT_EQ(core->ReaderThreadCount(), c.readers);
        ASSERT_TRUE(core->Start());
        EXPECT_EQ(core->ReaderThreadCount(), c.readers);
        core->Stop();
        core.reset();
        ReleaseEngine();
    }
}

// The peer readers' counter stops at its ceiling: with 20 peer readers running, another is not
// started.
TEST(TaskCoreTest, NoMorePeerReadersThanTheCeiling)
{
    SilentMirror mirror;
    TempDir work;
    // One block, held by the mirror's reader: the peer readers find none and wait.
    auto core = ReadyCore(work, "ceiling", 1);
    core->SetMirrors({mirror.Url(L"f")});
    ASSERT_TRUE(core->Start());
    ASSERT_EQ(core->ReaderThreadCount(), 1);
    const int ceiling = CP2SPConfig::Instance()->GetMaxPeerThreads();
    for (int i = 0; i < ceiling; ++i) ASSERT_TRUE(core->AddPeerThread()) << i;
    EXPECT_FALSE(core->AddPeerThread());
    EXPECT_EQ(core->ReaderThreadCount(), 1 + ceiling);
    core->Stop();
    core.reset();
    ReleaseEngine();
}

// A core that is not running only notes that it is stopping.
TEST(TaskCoreTest, StoppingAStoppedCoreOnlySaysSo)
{
    TempDir work;
    auto core = ReadyCore(work, "stopped", 2);
    const EngineLogTail log;
    EXPECT_TRUE(core->Stop());
    const std::string added = log.Added();
    EXPECT_NE(added.find("[INFO]: P2SP task is stopping..."), std::string::npos);
    EXPECT_EQ(added.find("[INFO]: P2SP task is stopped."), std::string::npos);
    core.reset();
    ReleaseEngine();
}
