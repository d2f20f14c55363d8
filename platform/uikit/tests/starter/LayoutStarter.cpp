// A screen test program of two tests, the first of which starts the probe program (a cut label) and the
// second nothing: the program a screen test runs to see which of its tests a started program's fault fails
// (AStartedProgramsCutTextFailsTheTestThatStartedIt in UiKitGuiTests). Its one argument is the probe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "KvxTestPaths.h"
// The kit's paths are the probe's folder here, where a test program of the build has them written for it.
#define KVX_BIN_DIR KvxTestBinDir()
#include "TestKit/ProgramRun.h"
#include "TestKit/ScreenTestEnv.h"

namespace {

std::string g_probe;

}  // namespace

extern "C" const char* KvxTestBinDir()
{
    static const std::string folder = g_probe.substr(0, g_probe.rfind('/'));
    return folder.c_str();
}
extern "C" const char* KvxTestDataDir() { return ""; }

TEST(LayoutStarter, StartsAProgramWhoseLabelIsCut)
{
    EXPECT_TRUE(TestKit::RunProgram(g_probe, {}, {std::string("DISPLAY=") + std::getenv("DISPLAY")}).Succeeded());
}

TEST(LayoutStarter, StartsNothing) {}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) return 2;
    g_probe = argv[1];
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("UiKitLayoutStarter"));
    return RUN_ALL_TESTS();
}
