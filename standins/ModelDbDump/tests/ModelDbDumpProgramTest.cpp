// The program run as a person runs it: a package that does not bind is told with the reason the
// database library logged.
#include <gtest/gtest.h>

#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

TEST(ModelDbDumpProgram, APackageThatDoesNotBindIsToldWithTheLoggedReason)
{
    TestKit::TempFolder folder("modeldbdump-cli");
    const std::string missing = folder.Path() + "no-such-package.zip";
    const TestKit::ProgramRun run =
        TestKit::RunProgramWithMessages(std::string(KVX_BIN_DIR) + "/ModelDbDump", {missing}, {"LANG=C.UTF-8"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "ModelDbDump: the package could not be bound: " + missing + "-模型文件不存在\n");
}
