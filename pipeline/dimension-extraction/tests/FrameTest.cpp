#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <thread>

#include "DimsCommon/ModuleLog.h"
#include "Journal/QXLog.h"
#include "TestKit/LogText.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"

#include "DimsFlowKit.h"

namespace {

// The lines this thread writes to the module's log while `act` runs, told between two marks by
// the thread id of the first mark's line.
std::vector<std::wstring> OwnLogLinesDuring(const std::function<void()>& act)
{
    QX_LOG::IQXLogFile* log = DimsCommon::OpenModuleLog(L"TjDimensionProcess.log");
    if (!log) {
        ADD_FAILURE() << "no module log";
        return {};
    }
    const CString mark = CString::Formatted(L"frame-test-%d-", static_cast<int>(getpid()));
    log->Write(mark + L"before");
    act();
    log->Write(mark + L"after");
    const std::wstring text =
        TestKit::LogTextWith(os::text::ToUtf8(os::GetLogFolder() + L"TjDimensionProcess.log"), mark + L"after");
    const size_t from = text.rfind(mark + L"before"), to = text.rfind(mark + L"after");
    if (to == std::wstring::npos || from == std::wstring::npos || from > to) {
        ADD_FAILURE() << "the marks are not in the log";
        return {};
    }
    const size_t lineStart = text.rfind(L'\n', from) + 1;
    const size_t tid = text.find(L"TID:", lineStart);
    const std::wstring thread = text.substr(tid, text.find(L' ', tid) - tid + 1);
    std::vector<std::wstring> lines;
    for (size_t at = text.find(thread, from); at < to; at = text.find(thread, at + 1)) {
        const std::wstring line = text.substr(at, text.find(L'\r', at) - at);
        if (line.find(mark) == std::wstring::npos) lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST_F(DimsFlow, FrameBeforeItsFirstStart)
{
    DimsTJ::ModelFrame frame;
    EXPECT_EQ(frame.GetDiscipline(), DISCIPLINE_TJ);
    EXPECT_EQ(frame.GetModuleKind(), STAGE_COMMON);
    // Idle, the frame answers without a line in its log.
    const auto lines = OwnLogLinesDuring([&] {
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
        EXPECT_TRUE(frame.Pause());
    });
    EXPECT_TRUE(lines.empty()) << os::text::ToUtf8(lines.front());
    EXPECT_EQ(frame.Result().nRet, PROCESS_R_NONE);
    IKVXBaseModule* base = &frame;
    EXPECT_TRUE(dynamic_cast<IKVXCommonModule*>(base));
}

TEST_F(DimsFlow, TwoStartsInARowShareNothing)
{
    DimsTJ::ModelFrame frame;
    DimsTestKit::Inputs in = Inputs(false);
    const FlowRun first = Run(Work(in), &frame);
    ASSERT_EQ(first.output.tables.size(), 3u);
    in.previousRegionCode = first.output.checkCodes.at(L"regiondim");
    in.previousItemCode = first.output.checkCodes.at(L"qddedim");
    const FlowRun second = Run(Work(in, "again"), &frame);
    ASSERT_TRUE(second.delivered);
    EXPECT_EQ(second.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(second.output.tables.empty());
    EXPECT_EQ(second.output.checkCodes.size(), 1u);
}

TEST_F(DimsFlow, AStartDuringARunIsRefusedAndTheDestructorWaits)
{
    std::mutex m;
    std::condition_variable cv;
    bool inside = false, release = false;
    DimsTJ::Tools().library.serviceAddress = [&](int, const CString&, int, CString& address) {
        std::unique_lock<std::mutex> hold(m);
        inside = true;
        cv.notify_all();
        cv.wait(hold, [&] { return release; });
        address = L"http://127.0.0.1:1/";
        return true;
    };
    // Before the frame, so it outlives it: a frame left running by a failed check still reports to it.
    ModuleTestKit::Recorder recorder;
    auto frame = std::make_unique<DimsTJ::ModelFrame>();
    frame->SetSchedulerOb(&recorder);
    frame->SetInputData(Work(Inputs(false)));
    ASSERT_TRUE(frame->Start());
    {
        std::unique_lock<std::mutex> hold(m);
        ASSERT_TRUE(cv.wait_for(hold, std::chrono::seconds(30), [&] { return inside; }));
    }
    EXPECT_EQ(frame->GetStatus(), S_RUN);
    EXPECT_FALSE(frame->Start()) << "the run in progress is left alone";
    // The stop is asked before the run goes on: released first, the run could reach its failed
    // connection before the destructor's request.
    frame->Pause();
    {
        std::lock_guard<std::mutex> hold(m);
        release = true;
    }
    cv.notify_all();
    frame.reset();  // asks the run to stop and waits for it
    tagProcessRet ret;
    ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(1), ret));
    EXPECT_EQ(recorder.Results(), 1);
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
}

// A frame destroyed after its run asks no pause: the log gets no "任务暂停" then.
TEST_F(DimsFlow, AFrameDestroyedAfterItsRunAsksNoPause)
{
    const auto lines = OwnLogLinesDuring([&] {
        DimsTJ::ModelFrame frame;
        ASSERT_TRUE(Run(Work(Inputs(false)), &frame).delivered);
    });
    for (const std::wstring& line : lines)
        EXPECT_EQ(line.find(L"任务暂停"), std::wstring::npos) << os::text::ToUtf8(line);
}
