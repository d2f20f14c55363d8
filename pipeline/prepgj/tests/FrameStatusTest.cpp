// The frame in process, without a server: the status it answers before, during and after a run (and
// the line a query while running writes), and what a failed check-code fetch reports.
#include <gtest/gtest.h>

#include "ModuleTestKit/FrameWithoutServer.h"
#include "PrepGJFrame.h"

namespace {

// A pause asked before the start is dropped by the start: the fetch's failure is reported, not a pause.
TEST(PrepGJFrameStatus, AFailedFetchReportsTheModulesCodeWithoutRunningTheLogic)
{
    for (const bool pauseFirst : {false, true}) {
        SCOPED_TRACE(pauseFirst ? "paused before the start" : "started");
        PrepGJ::CPrepGJFrame frame;
        EXPECT_EQ(frame.GetDiscipline(), 3);
        EXPECT_EQ(frame.GetModuleKind(), 1);
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
        ModuleTestKit::StatusAskingRecorder recorder;
        recorder.runningLine = L"[开始]钢筋预处理线程";
        EXPECT_TRUE(recorder.Lines().empty());
        const tagProcessRet ret = ModuleTestKit::RunWithoutServer(frame, recorder, pauseFirst);
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(ret.strErrorCode, L"03050004");
        EXPECT_EQ(ret.strErrorTitle, L"");
        EXPECT_EQ(ret.strErrorText, L"");
        EXPECT_EQ(recorder.statusWhileRunning, S_RUN);
        const CString query = L"钢筋预处理--对象地址:" + CString::Formatted(L"%p", static_cast<void*>(&frame)) +
                              L"--查询状态为运行中##########################";
        EXPECT_TRUE(recorder.Logged(query));
        EXPECT_EQ(recorder.statusAtResult, S_IDLE);
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
        EXPECT_TRUE(recorder.Logged(L"钢筋预处理线程--处理失败通知完成"));
        EXPECT_FALSE(recorder.Logged(L"[开始]读取楼层信息"));  // the logic never ran
        EXPECT_FALSE(recorder.Logged(L"[结束]钢筋预处理线程完成"));
    }
}

}  // namespace
