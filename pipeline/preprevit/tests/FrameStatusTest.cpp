// The frame in process, without a server: the status a running frame answers (and its line), and
// idle already when the observer gets the result.
#include <gtest/gtest.h>

#include <atomic>

#include "MainFrame.h"
#include "ModuleTestKit/ModuleTestKit.h"

namespace {

// Asks the frame for its status when the run's first line comes, i.e. while it runs.
struct AskingRecorder : ModuleTestKit::Recorder {
    IKVXBaseModule* frame = nullptr;
    std::atomic<int> statusWhileRunning{0};
    void OnProcStatus(int projId, const CString& projKey, const CString& text) override
    {
        Recorder::OnProcStatus(projId, projKey, text);
        if (text.Find(L"Revit预处理线程开始! ppid:") == 0) statusWhileRunning = frame->GetStatus();
    }
};

TEST(PrepRevitFrameStatus, RunningThenIdleBeforeTheResult)
{
    PrepRevit::CMainFrame frame;
    AskingRecorder recorder;
    recorder.frame = &frame;
    int statusAtResult = -1;
    recorder.onResult = [&](const tagProcessRet&) { statusAtResult = frame.GetStatus(); };
    frame.SetWorkPath(L"/nonexistent-work/");
    frame.SetSchedulerOb(&recorder);
    frame.SetProjectId(9);
    frame.SetProjectMd5(L"nokey");  // never registered: the check-code fetch fails
    ASSERT_TRUE(frame.Start());
    tagProcessRet ret;
    ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(30), ret));
    EXPECT_EQ(recorder.statusWhileRunning, S_RUN);
    const CString query = L"Revit预处理--对象地址:" + CString::Formatted(L"%p", static_cast<void*>(&frame)) +
                          L"--查询状态为运行中################";
    EXPECT_TRUE(recorder.Logged(query));
    EXPECT_EQ(statusAtResult, S_IDLE);
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorText, L"获取验证码失败！");
    EXPECT_EQ(ret.nExtValue, 0);  // no data version without the server
}

}  // namespace
