#include <gtest/gtest.h>

#include "FerryApp.h"
#include "TestKit/InstallTree.h"

// Without a display the program says so on one line of standard error and fails.
TEST(FerryProgram, WithoutADisplayWritesOneLineAndFails)
{
    TestKit::InstallTree tree("kvx-ferry");
    ASSERT_TRUE(tree.Ok());
    ASSERT_TRUE(tree.CopyFromBuild("Ferry"));
    const TestKit::ProgramRun run =
        TestKit::RunProgram("/bin/sh", {"-c", "\"$0\" 2>&1", tree.ExeDir() + "Ferry"},
                            {std::string("LD_LIBRARY_PATH=") + KVX_BIN_DIR, "PATH=/usr/bin:/bin"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, Ferry::kNoDisplayLine);
    EXPECT_EQ(run.output.rfind("Ferry needs a display", 0), 0u);
}
