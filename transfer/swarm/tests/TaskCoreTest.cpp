// The task core's thread bookkeeping.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Log4C.h"
#include "P2SPTaskCore.h"
#include "SwarmTestUtil.h"
#include "TestKit/TempFolder.h"
#include "Threads.h"

using namespace swarm_test;

namespace {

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
