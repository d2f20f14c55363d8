#pragma once

// A preprocessing module's frame run in process without a server (a GoogleTest header: test programs
// only): its project key is registered nowhere, so the check-code fetch fails.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

// A start ahead of a later stage's programs that is still under way when the run is done (their spawns,
// slow on a loaded machine) does not hold the result back: set as a frame's start ahead, it lasts until the
// result is out (at most 5 s) and a little beyond.
struct StartAheadUntilTheResult {
    static inline std::atomic<bool> resultOut{false};
    static inline std::atomic<bool> sawTheResult{false};
    static inline std::atomic<bool> ended{false};
    static void Run()
    {
        for (int i = 0; i < 500 && !resultOut; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // still under way once the result is out
        sawTheResult = resultOut.load();
        ended = true;
    }
};

// A `Frame` whose start ahead is StartAheadUntilTheResult::Run reports while it runs, and the frame's end
// waits for it, so the stage that follows on the worker (which comes only after the worker has ended the
// module) finds what it parked.
template <class Frame>
void ExpectTheResultBeforeTheStartAheadsEnd()
{
    StartAheadUntilTheResult::resultOut = false;
    StartAheadUntilTheResult::sawTheResult = false;
    StartAheadUntilTheResult::ended = false;
    {
        Frame frame;
        StatusAskingRecorder recorder;
        const tagProcessRet ret = RunWithoutServer(frame, recorder, false);
        StartAheadUntilTheResult::resultOut = true;
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(recorder.statusAtResult, S_IDLE);
    }
    EXPECT_TRUE(StartAheadUntilTheResult::ended);
    EXPECT_TRUE(StartAheadUntilTheResult::sawTheResult);
}

}  // namespace ModuleTestKit
