// The worker's pipe end in this process, against the scheduler's two pipe ends: the order in which its
// messages reach the scheduler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Crunch/CommWire.h"
#include "Crunch/ProcComm.h"
#include "Journal/QXLog.h"
#include "TestKit/PipePair.h"
#include "TestKit/TempFolder.h"
#include "comm/CrunchComm.h"
#include "log/WorkerLog.h"

namespace {

namespace np = os::pipe;
using Crunch::CCrunchComm;

// The scheduler's ends of a worker's pipes, and the worker's end connected to them.
struct SchedulerEnds {
    SchedulerEnds()
    {
        if (!toWorker || !fromWorker) return;
        auto connecting = std::async(std::launch::async, [this] { return comm->Connect(toName, fromName); });
        connected = np::WaitForConnects({toWorker.get(), fromWorker.get()}, 10000);
        connected = connecting.get() && connected;
    }

    // Every message the scheduler's end receives until the pipe breaks.
    std::future<std::vector<Crunch::wire::Received>> ReceiveAll()
    {
        return std::async(std::launch::async, [this] {
            Crunch::wire::Receiver receiver(
                [this](void* buffer, std::size_t size) { return fromWorker->Read(buffer, size); });
            std::vector<Crunch::wire::Received> got;
            for (;;) {
                Crunch::wire::Received message = receiver.Receive();
                if (message.broken) return got;
                got.push_back(std::move(message));
            }
        });
    }

    const CString toName = TestKit::NewPipeName();
    const CString fromName = TestKit::NewPipeName();
    std::unique_ptr<np::NamedPipe> toWorker = np::NamedPipe::Create(toName);
    std::unique_ptr<np::NamedPipe> fromWorker = np::NamedPipe::Create(fromName);
    std::unique_ptr<CCrunchComm> comm = std::make_unique<CCrunchComm>();
    bool connected = false;
};

// Lines long enough that sending one takes far longer than queueing all of them, and together more than the
// socket holds unread.
std::vector<CString> ProgressLines()
{
    std::vector<CString> lines;
    for (int i = 0; i < 24; ++i) lines.push_back(CString::Formatted(L"第%d步", i) + CString(12000, L'进'));
    return lines;
}

TEST(CrunchComm, EveryMessageGoesAfterTheProgressLinesCalledBeforeIt)
{
    // The worker's folders (log, messages) in a folder of the test's own.
    TestKit::TempFolder temp("crunch-comm");
    ASSERT_TRUE(temp.Ok());
    setenv("KVX_SERVER_DIR", temp.Path().c_str(), 1);
    tagProcessRet result;
    result.nRet = PROCESS_R_SUCCESS;
    result.eStage = STAGE_PREPROCESS;
    result.nProjId = 7;
    result.strProjKey = L"项目";
    struct Case {
        const char* what;
        std::function<void(CCrunchComm&)> send;
        const wchar_t* type;
    };
    const Case cases[] = {
        {"the module's result", [&](CCrunchComm& c) { c.SetProcessRet(result); }, PROC_COMM::CT_Ret_Result},
        {"an error code", [](CCrunchComm& c) { c.SendErrorCode(L"03050004"); }, PROC_COMM::CT_Ret_ErrorCode},
        {"the current status", [](CCrunchComm& c) { c.SendCurStatus({}); }, PROC_COMM::CT_Ret_CurStatus},
        {"the end", [](CCrunchComm& c) { c.SendEnd(); }, PROC_COMM::CT_End},
    };
    const std::vector<CString> lines = ProgressLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SchedulerEnds ends;
        ASSERT_TRUE(ends.connected);
        auto received = ends.ReceiveAll();
        for (const CString& line : lines) ends.comm->OnProcStatus(7, L"项目", line);
        c.send(*ends.comm);
        // More lines after it: the end of the watch sends what is queued before the pipes close.
        for (const CString& line : lines) ends.comm->OnProcStatus(8, L"下一个", line);
        ends.comm->EndWatch();
        const std::vector<Crunch::wire::Received> got = received.get();
        ASSERT_EQ(got.size(), 2 * lines.size() + 1);
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (i == lines.size()) {
                EXPECT_EQ(got[i].type, c.type) << i;
                continue;
            }
            ASSERT_EQ(got[i].type, PROC_COMM::CT_Ret_ProcStatus) << i;
            PROC_COMM::Ret_ProcStatus status;
            ASSERT_TRUE(TextArchive::LoadFromText(got[i].content, status)) << i;
            const bool first = i < lines.size();
            EXPECT_EQ(status.nProjId, first ? 7 : 8) << i;
            EXPECT_EQ(status.strProjKey, first ? L"项目" : L"下一个") << i;
            EXPECT_EQ(status.strInfo, lines[first ? i : i - lines.size() - 1]) << i;
        }
    }
    GetQXLogMng()->FlushAll();
    Crunch::ReleaseWorkerLog();
    unsetenv("KVX_SERVER_DIR");
}

}  // namespace
