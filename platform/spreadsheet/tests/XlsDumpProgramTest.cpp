// xlsdump run as a person runs it: --help prints the usage and ends with 0; no file is a usage error, said
// in one line.
#include <gtest/gtest.h>

#include "TestKit/ProgramRun.h"

TEST(XlsDumpProgram, HelpPrintsTheUsageAndNoArgumentIsAUsageError)
{
    const std::string program = std::string(KVX_BIN_DIR) + "/xlsdump";
    const TestKit::ProgramRun help = TestKit::RunProgramWithMessages(program, {"--help"}, {});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: xlsdump FILE\n", 0), 0u) << help.output;
    const TestKit::ProgramRun none = TestKit::RunProgramWithMessages(program, {}, {});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.output, "xlsdump: no workbook named (xlsdump --help shows the usage)\n");
}
