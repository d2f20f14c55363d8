// `make run` as a user types it on a machine without a display: scripts/run.sh over a build folder
// named relative to where it runs ("build", as the Makefile passes it), its program folder the build's.
// Its lines tell how to sign in (the demo users and their passwords) and name every folder as the user
// named the build folder, relative, none by its absolute path.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The settings run.sh copies into the client it offers, and the program they go with: a shipped-file
// list of these alone packs in a moment.
const char* const kPackedFiles[] = {"KVXClient", "Feedback/QuestionConfig.ini", "config/MemberCentre.ini",
                                    "common/template/urlsettingtmpl.ini", "config/Product.ini"};

}  // namespace

TEST(MakeRun, WithoutADisplayItNamesTheDemoUsersAndEveryFolderRelative)
{
    TestKit::TempFolder checkout("kvx-make-run");
    ASSERT_TRUE(checkout.Ok());
    const fs::path root = checkout.Path();
    const fs::path bin = fs::canonical(KVX_BIN_DIR);
    // The test data folder is <source>/launcher/KVXShell/tests/data.
    const fs::path script =
        fs::path(KVX_TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path() / "scripts/run.sh";
    std::error_code error;
    fs::create_directories(root / "build/kvx");
    fs::create_directory_symlink(bin, root / "build/bin", error);
    ASSERT_FALSE(error) << error.message();
    fs::copy(bin.parent_path().parent_path() / "shell", root / "build/shell",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    ASSERT_FALSE(error) << error.message();
    {
        std::ofstream list(root / "build/kvx/client-files.txt");
        for (const char* file : kPackedFiles) list << file << "\t" << (bin / file).string() << "\n";
    }
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8"};
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "KVX_LOG_DIR"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    auto run = TestKit::StartProgram(
        "/bin/bash", {"-c", "cd '" + root.string() + "' && exec /bin/bash '" + script.string() + "' build"}, env,
        (root / "run.out").string());
    ASSERT_TRUE(run && run->Started());
    // Its last line says how to start the launcher with a display of Xvfb's; then it serves until stopped.
    const bool told = run->WaitForOutput("xvfb-run", 180000);
    const std::string output = run->Output();
    if (!run->Ended()) {
        ::kill(run->Pid(), SIGTERM);
        run->WaitForEnd(10000);
    }
    ASSERT_TRUE(told) << output;
    for (const char* user : {"admin/admin123", "estimator/estimator123"})
        EXPECT_NE(output.find(user), std::string::npos) << user << " not named in:\n" << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find(root.string()), std::string::npos) << "an absolute path: " << line;
    EXPECT_NE(output.find("build/run/config/registry"), std::string::npos) << output;
}
