// The report control's setup: the program run twice over an installation root of the test's own,
// a missing first library and a read-only target folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ReportInstall.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/ReadOnlyFolder.h"
#include "TestKit/TempFolder.h"
#include "os/Registry.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

using namespace reportsetup;

std::string Registered(const wchar_t* name)
{
    std::wstring value;
    return os::registry::GetString(kRegistration, name, value) ? os::text::ToUtf8(value) : "(none)";
}

class ReportSetup : public ::testing::Test {
protected:
    void SetUp() override { os::registry::SetRegistryFolder(os::text::FromUtf8(folder.Path() + "config/registry")); }
    void TearDown() override { os::registry::SetRegistryFolder(L""); }
    void Write(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    TestKit::TempFolder folder{"report-setup"};
};

}  // namespace

TEST_F(ReportSetup, TwoRunsInstallBothLibrariesAndRegisterThemWithoutAMessage)
{
    const std::string build = TestKit::InstallTree::BuildDir(), root = folder.Path() + "programs/";
    const std::string target = root + "TavrelSoftDlls/";
    const std::vector<std::string> env = {"KVX_PROGRAMS_DIR=" + root, "KVX_CONFIG_DIR=" + folder.Path() + "config",
                                          "PATH=/usr/bin:/bin"};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 1) Write(target + "libgrdes50.so", "an older control");
        const auto result = TestKit::RunProgramWithMessages(build + "ReportSetup", {}, env);
        EXPECT_TRUE(result.Succeeded());
        EXPECT_EQ(result.output, "");
        EXPECT_TRUE(TestKit::FileBytes(target + "libgrdes50.so") == TestKit::FileBytes(build + "libReportView.so"));
        EXPECT_TRUE(TestKit::FileBytes(target + "libgregn50.so") == TestKit::FileBytes(build + "libReportKit.so"));
        EXPECT_EQ(Registered(L"grdes50.dll"), target + "libgrdes50.so");
        EXPECT_EQ(Registered(L"gregn50.dll"), target + "libgregn50.so");
    }
    // Without the variable the root is the installation's, two levels above the program folder.
    EXPECT_EQ(ProgramsRoot(L"/opt/kvx/inst/bin/"), L"/opt/kvx/");
}

TEST_F(ReportSetup, AMissingFirstLibraryIsReportedAndTheSecondStillInstalled)
{
    const std::string source = folder.Path() + "bin/", root = folder.Path() + "programs/";
    Write(source + "libReportKit.so", "engine");
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"grdes50.dll复制失败，请重新安装！", uikit::IDOK);
    InstallReportControl(os::text::FromUtf8(source), os::text::FromUtf8(root));
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_FALSE(std::filesystem::exists(root + "TavrelSoftDlls/libgrdes50.so"));
    EXPECT_EQ(TestKit::FileBytes(root + "TavrelSoftDlls/libgregn50.so"), "engine");
    EXPECT_EQ(Registered(L"grdes50.dll"), "(none)");
    EXPECT_EQ(Registered(L"gregn50.dll"), root + "TavrelSoftDlls/libgregn50.so");
}

TEST_F(ReportSetup, AReadOnlyTargetKeepsTheOldFileByteForByte)
{
    const std::string source = folder.Path() + "bin/", root = folder.Path() + "programs/",
                      target = root + "TavrelSoftDlls/";
    Write(source + "libReportView.so", "viewer");
    Write(source + "libReportKit.so", "engine");
    Write(target + "libgrdes50.so", std::string("old\0viewer", 10));
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"grdes50.dll复制失败，请重新安装！", uikit::IDOK)
        .ExpectBox(L"gregn50.dll复制失败，请重新安装！", uikit::IDOK);
    {
        TestKit::ReadOnlyFolder readOnly(target);
        InstallReportControl(os::text::FromUtf8(source), os::text::FromUtf8(root));
    }
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(TestKit::FileBytes(target + "libgrdes50.so"), std::string("old\0viewer", 10));
    EXPECT_FALSE(std::filesystem::exists(target + "libgregn50.so"));
    EXPECT_EQ(Registered(L"grdes50.dll"), "(none)");
}
