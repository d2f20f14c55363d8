#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestKit/FileBytes.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

namespace {

std::string Program() { return std::string(KVX_BIN_DIR) + "/AttrAxisDump"; }

}  // namespace

class AttrAxisDumpTest : public ::testing::Test {
protected:
    // The fixture packages of every discipline, generated once.
    static void SetUpTestSuite()
    {
        temp_ = new TestKit::TempFolder("attraxisdump");
        generated_ = TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                         {"--kind", "all", "--out", temp_->Path()}, {})
                         .Succeeded();
    }
    static void TearDownTestSuite()
    {
        delete temp_;
        temp_ = nullptr;
    }
    static std::string Package(const std::string& kind) { return temp_->Path() + kind + "/tree/Project.qvim"; }

    static TestKit::TempFolder* temp_;
    static bool generated_;
};

TestKit::TempFolder* AttrAxisDumpTest::temp_ = nullptr;
bool AttrAxisDumpTest::generated_ = false;

// Each fixture package, dumped with the installed configuration, equals its golden text: per floor
// the catalogue keys with their texts and the section categories (Revit: template and component
// records), the crossings of the fixture grids; then the floor elevations.
TEST_F(AttrAxisDumpTest, FixturePackagesMatchTheirGoldenDumps)
{
    ASSERT_TRUE(generated_);
    for (const char* kind : {"tj", "az", "gj", "revit"}) {
        SCOPED_TRACE(kind);
        const TestKit::ProgramRun run = TestKit::RunProgram(Program(), {"--discipline", kind, Package(kind)}, {});
        ASSERT_TRUE(run.Succeeded()) << run.exitCode;
        const std::string golden = std::string(KVX_TEST_DATA_DIR) + "/" + kind + ".dump";
        if (std::getenv("KVX_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << run.output;
        EXPECT_EQ(run.output, TestKit::FileBytes(golden));
    }
}

TEST_F(AttrAxisDumpTest, BadArgumentsAndPackages)
{
    ASSERT_TRUE(generated_);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    } const cases[] = {
        {"no discipline", {Package("tj")}, 2},
        {"unknown discipline", {"--discipline", "zj", Package("tj")}, 2},
        {"no package", {"--discipline", "tj"}, 2},
        {"missing package", {"--discipline", "tj", temp_->Path() + "none.qvim"}, 1},
        {"model of another discipline", {"--discipline", "az", Package("tj")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestKit::RunProgram(Program(), c.args, {}).exitCode, c.exitCode);
    }
}
