#pragma once

// The checks of a step frame's library reads ahead of its bill and norm step (DimsCommon::LibrariesAhead),
// over the scripted tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "DimsScriptKit/FrameRun.h"
#include "DimsScriptKit/ScriptedTools.h"

namespace DimsScripted {

// The bill and norm step's lines, from its begin line to its end line; empty without both.
inline std::vector<CString> BillQuotaStepLines(const FrameRun& run)
{
    const auto from = std::find(run.lines.begin(), run.lines.end(), L"[开始]处理清单定额数据");
    const auto to = std::find(from, run.lines.end(), L"[结束]处理清单定额数据");
    return to == run.lines.end() ? std::vector<CString>() : std::vector<CString>(from, to + 1);
}

// A run with its 3D step (`ahead`: the libraries read ahead, `downloads` of them downloaded) against one
// without (`atItsTurn`: read at the step's turn): the step comes after the 3D step's lines, its lines are
// the same, and the step took the downloads read ahead (they were not made again).
inline void ExpectStepLinesAsAtItsTurn(const FrameRun& ahead, const FrameRun& atItsTurn, int downloadsAhead,
                                       int downloads)
{
    EXPECT_EQ(downloadsAhead, downloads / 2) << "each download ahead taken by the step";
    EXPECT_TRUE(std::find(ahead.lines.begin(), ahead.lines.end(), L"[结束]生成Hoops三维应用信息") <
                std::find(ahead.lines.begin(), ahead.lines.end(), L"[开始]处理清单定额数据"));
    EXPECT_FALSE(BillQuotaStepLines(ahead).empty());
    EXPECT_EQ(BillQuotaStepLines(ahead), BillQuotaStepLines(atItsTurn));
}

// One case of ExpectReadsAheadStopAtA3DFailureOrPause, its frame ended (its run over) on return.
template <class Frame, class Input>
void ExpectReadsAheadStop(Script& s, Input input, bool refusedCase, bool pauseIn3D, const CString& pauseAt, int refused,
                          int pauseSeen, int afterPause, KVX_PROCESS_RESULT pausedStep)
{
    const bool atTheStep = !refusedCase && !pauseIn3D;
    {
        Frame frame;  // alive at the checks: its end would stop what goes on
        PausingAt<Frame> recorder(frame, pauseAt);
        if (pauseIn3D) {
            s.onDownload = [&frame] { frame.Pause(); };
            s.uploadAfterDownload = pauseSeen;
            s.uploadAfterNoDownload = afterPause;
        } else if (refusedCase) {
            s.failingKinds = {refused};
            s.uploadAfterDownload = refused;
        } else {
            s.uploadAfterDownload = afterPause;  // the download begun before the step
        }
        const FrameRun run = RunFrame(frame, input(), recorder);
        ASSERT_TRUE(run.delivered);
        EXPECT_EQ(run.ret.nRet, refusedCase ? PROCESS_R_FAILED : pauseIn3D ? PROCESS_R_PAUSED : pausedStep);
        EXPECT_EQ(run.Has(L"[开始]处理清单定额数据"), atTheStep);
        std::lock_guard<std::mutex> hold(s.lock);
        EXPECT_EQ(s.downloads, 1) << "the bill library was being downloaded ahead, and only that";
        EXPECT_EQ(s.downloading, 0) << "no download goes on after the result";
        EXPECT_EQ(s.cancelledDownloads, 1);
        if (pauseIn3D) {
            EXPECT_EQ(s.downloadingAtUpload, 0);
        }
    }
}

// A 3D step that fails (the upload of `refused` refused), a pause during the 3D step or one while the bill
// and norm step waits for the bill library (at its line `fetching`), while the bill library's download
// ahead is held: the download ends (a pause's at once: before the upload of `afterPause` when the pause is
// asked as the download begins, the upload of `pauseSeen` waiting for that), the step downloads nothing of
// its own, and no download goes on once the result is out. `reset` puts the script back, `input` gives the
// run's input; `pausedStep` is the module's report of a step the pause made fail. The programs started
// ahead for the run (the drawing export's, the export enabled) are ended once the run is over.
template <class Frame, class Reset, class Input>
void ExpectReadsAheadStopAtA3DFailureOrPause(Script& s, Reset reset, Input input, int refused, int pauseSeen,
                                             int afterPause, const CString& fetching, KVX_PROCESS_RESULT pausedStep)
{
    enum Case { kRefused, kPauseIn3D, kPauseAtTheStep };
    for (const Case c : {kRefused, kPauseIn3D, kPauseAtTheStep}) {
        SCOPED_TRACE(c == kRefused     ? "an upload refused"
                     : c == kPauseIn3D ? "a pause in the 3D step"
                                       : "a pause at the step");
        reset();
        s.localBill = false;
        s.holdDownload = true;
        s.exportEnabled = true;
        ExpectReadsAheadStop<Frame>(s, input, c == kRefused, c == kPauseIn3D,
                                    c == kPauseAtTheStep ? fetching : CString(L"-"), refused, pauseSeen, afterPause,
                                    pausedStep);
        EXPECT_EQ(s.parkedSnapshots, 0) << "the snapshot's program started ahead is left after the run";
        EXPECT_EQ(s.parkedBatches, 0) << "the export's program started ahead is left after the run";
    }
}

}  // namespace DimsScripted
