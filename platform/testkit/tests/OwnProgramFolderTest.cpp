// A test program run from a program folder of its own, as the tests that write settings files run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestKit/FileBytes.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/ProgramRun.h"
#include "os/ConfigFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

const fs::path kBuild = fs::weakly_canonical(KVX_BIN_DIR);

fs::path Own() { return fs::path(os::text::ToUtf8(os::GetProgramFolder())).parent_path(); }

ino_t Inode(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

TEST(OwnProgramFolder, ProgramsAreTheBuildsAndSettingsAreCopies)
{
    const fs::path own = Own();
    ASSERT_NE(own, kBuild);
    EXPECT_EQ(own.parent_path().filename(), "kvx");
    const std::string program = fs::read_symlink("/proc/self/exe").filename().string();
    EXPECT_EQ(Inode(own / program), Inode(kBuild / program));  // linked, not copied
    EXPECT_TRUE(fs::is_directory(own.parent_path().parent_path() / "data"));
    EXPECT_TRUE(fs::is_empty(own.parent_path().parent_path() / "data"));

    // A settings file written in the own folder leaves the build's as it was, and comes back as built.
    const fs::path settings = own / "config/ClientUI.xml";
    const std::string built = TestKit::FileBytes(kBuild / "config/ClientUI.xml");
    ASSERT_FALSE(built.empty());
    Put(settings, "written by a test");
    EXPECT_EQ(TestKit::FileBytes(kBuild / "config/ClientUI.xml"), built);
    EXPECT_TRUE(TestKit::PutBackAsBuilt(settings.string()));
    EXPECT_EQ(TestKit::FileBytes(settings), built);
    const fs::path config = own / "config";
    for (const auto& entry : fs::recursive_directory_iterator(config))
        if (entry.is_regular_file()) {
            EXPECT_NE(Inode(entry.path()), Inode(kBuild / fs::relative(entry.path(), own)));
        }

    // A file the build has none of goes; a path outside the installation is not touched.
    {
        const TestKit::AsBuiltAfter scratch((config / "written-by-a-test.ini").string());
        Put(config / "written-by-a-test.ini", "x");
    }
    EXPECT_FALSE(fs::exists(config / "written-by-a-test.ini"));
    EXPECT_FALSE(TestKit::PutBackAsBuilt((kBuild / "config/ClientUI.xml").string()));
}

TEST(OwnProgramFolder, DISABLED_Fails) { FAIL() << "as asked"; }

// The program started from the build's folder ends as its run in the own folder did, and the folder
// goes with it.
TEST(OwnProgramFolder, TheRunsStatusIsTheProgramsAndItsFolderGoes)
{
    const std::string program = (kBuild / fs::read_symlink("/proc/self/exe").filename()).string();
    const auto own = [] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(os::TemporaryFolder()))
            if (entry.path().filename().string().rfind("kvx-own-", 0) == 0) ++n;
        return n;
    };
    const int before = own();
    const TestKit::ProgramRun failed = TestKit::RunProgram(
        program, {"--gtest_filter=OwnProgramFolder.DISABLED_Fails", "--gtest_also_run_disabled_tests"},
        {"TMPDIR=" + os::TemporaryFolder()});
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("as asked"), std::string::npos) << failed.output;
    const TestKit::ProgramRun passed =
        TestKit::RunProgram(program, {"--gtest_filter=OwnProgramFolder.ProgramsAreTheBuildsAndSettingsAreCopies"},
                            {"TMPDIR=" + os::TemporaryFolder()});
    EXPECT_EQ(passed.exitCode, 0) << passed.output;
    EXPECT_EQ(own(), before);
}
