#include <gtest/gtest.h>

#include "KVXClient/ClientApp.h"
#include "TestKit/InstallTree.h"

// Without a display the program says so on one line of standard error and fails.
TEST(ClientProgram, WithoutADisplayWritesOneLineAndFails)
{
    TestKit::InstallTree tree("kvx-client");
    ASSERT_TRUE(tree.Ok());
    ASSERT_TRUE(tree.CopyFromBuild("KVXClient"));
    const TestKit::ProgramRun run = TestKit::RunProgram(
        "/bin/sh", {"-c", "\"$0\" 2>&1", tree.ExeDir() + "KVXClient"},
        {std::string("LD_LIBRARY_PATH=") + KVX_BIN_DIR, "PATH=/usr/bin:/bin"});
    ASSERT_TRUE(run.started);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.output, KVXClient::kNoDisplayLine);
    EXPECT_NE(run.output.find("xvfb-run -a"), std::string::npos);
}
