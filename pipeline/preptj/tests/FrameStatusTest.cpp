// The frame in process, without a server: the start ahead of the common stage's programs against the result.
#include <gtest/gtest.h>

#include "ModuleTestKit/FrameWithoutServer.h"
#include "PrepTJFrame.h"

namespace {

// A start ahead still under way when the run is done does not hold its result back.
struct FrameWithSlowAhead : PrepTJ::CPrepTJFrame {
    FrameWithSlowAhead() { SetStartAhead(ModuleTestKit::StartAheadUntilTheResult::Run); }
};

TEST(PrepTJFrameStatus, TheResultDoesNotWaitForTheStartAheadAndTheFramesEndDoes)
{
    ModuleTestKit::ExpectTheResultBeforeTheStartAheadsEnd<FrameWithSlowAhead>();
}

}  // namespace
