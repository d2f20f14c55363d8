#pragma once

// A preprocessing module's frame run in process without a server (a GoogleTest header: test programs
// only): its project key is registered nowhere, so the check-code fetch fails.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "ModuleTestKit/ModuleTestKit.h"

namespace ModuleTestKit {

// The observer of such a run: asks the frame for its status when a line that starts with
// `runningLine` comes (the run's thread is under way then), and again when the result comes.
struct StatusAskingRecorder : Recorder {
    IKVXBaseModule* frame = nullptr;
    CString runningLine;
    std::atomic<int> statusWhileRunning{-1};
    std::atomic<int> statusAtResult{-1};
    void OnProcStatus(int projId, const CString& projKey, const CString& text) override
    {
        Recorder::OnProcStatus(projId, projKey, text);
        if (!runningLine.empty() && text.Find(runningLine) == 0) statusWhileRunning = frame->GetStatus();
    }
};

// Starts `frame` (a module and a preprocessing module) on project 9 and the key "nokey" (a pause
// asked before the start when `pauseFirst`) and gives its one report.
template <class Frame>
tagProcessRet RunWithoutServer(Frame& frame, StatusAskingRecorder& recorder, bool pauseFirst)
{
    recorder.frame = &static_cast<IKVXBaseModule&>(frame);
    recorder.onResult = [&recorder, &frame](const tagProcessRet&) { recorder.statusAtResult = frame.GetStatus(); };
    frame.SetWorkPath(L"/nonexistent-work/");
    frame.SetSchedulerOb(&recorder);
    frame.SetProjectId(9);
    frame.SetProjectMd5(L"nokey");
    if (pauseFirst) {
        EXPECT_TRUE(frame.Pause());
    }
    tagProcessRet ret;
    EXPECT_TRUE(frame.Start());
    EXPECT_TRUE(recorder.WaitResult(std::chrono::seconds(30), ret));
    return ret;
}

}  // namespace ModuleTestKit
