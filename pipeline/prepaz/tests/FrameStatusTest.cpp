// The frame in process, without a server: what a failed check-code fetch reports, a pause asked
// before the start, and the start ahead of a later stage's programs against the result.
#include <gtest/gtest.h>

#include "ModuleTestKit/FrameWithoutServer.h"
#include "PrepAZFrame.h"

namespace {

// The module's code, no texts and no data version; a pause asked before the start is dropped by the
// start, so the fetch's failure is reported, not a pause.
TEST(PrepAZFrameStatus, AFailedFetchReportsTheModulesCodeAndAnEarlierPauseIsDropped)
{
    for (const bool pauseFirst : {false, true}) {
        SCOPED_TRACE(pauseFirst ? "paused before the start" : "started");
        PrepAZ::CPrepAZFrame frame;
        ModuleTestKit::StatusAskingRecorder recorder;
        const tagProcessRet ret = ModuleTestKit::RunWithoutServer(frame, recorder, pauseFirst);
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(ret.strErrorCode, L"03050004");
        EXPECT_EQ(ret.strErrorTitle, L"");
        EXPECT_EQ(ret.strErrorText, L"");
        EXPECT_EQ(ret.nExtValue, 0);
        EXPECT_EQ(recorder.statusAtResult, S_IDLE);
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
    }
}

// A start ahead still under way when the run is done does not hold its result back.
struct FrameWithSlowAhead : PrepAZ::CPrepAZFrame {
    FrameWithSlowAhead() { SetStartAhead(ModuleTestKit::StartAheadUntilTheResult::Run); }
};

TEST(PrepAZFrameStatus, TheResultDoesNotWaitForTheStartAheadAndTheFramesEndDoes)
{
    ModuleTestKit::ExpectTheResultBeforeTheStartAheadsEnd<FrameWithSlowAhead>();
}

}  // namespace
