// The edition of civil-works projects, on project folders written at test time.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ProjectEdition.h"
#include "ProjectTestKit/PackageFixtures.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace ProjectTestKit;
using LOCAL_STORE::GetCivilProjEdition;
namespace fs = std::filesystem;

namespace {

// Gives a test a temporary folder that holds both the configuration folder and one project folder.
// The tests write the version file, the archive or the database there, then ask for the edition
// through Edition().
class ProjectEdition : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a folder
        // that could not be made.
        ASSERT_TRUE(tmp_.Ok());
        // The inspection's temporary folder lies under the configuration folder.
        config_ = tmp_.Path() + "config";
        ASSERT_EQ(::setenv("KVX_CONFIG_DIR", config_.c_str(), 1), 0);
        // The Chinese name takes the path through the UTF-8 conversion in Edition(), and it turns
        // up again in the log text checked below.
        folder_ = tmp_.Path() + "住宅楼";
        fs::create_directories(folder_);
    }
    // The variable belongs to the whole process. Left set, it would still name this test's folder
    // while later tests run.
    void TearDown() override { ::unsetenv("KVX_CONFIG_DIR"); }

    // These tests write no .wkp file: the path serves to name the folder, and the answer comes
    // from the files beside it.
    int Edition() const { return GetCivilProjEdition(os::text::FromUtf8(folder_ + "/住宅楼.wkp")); }
    // Both stores of the edition, disagreeing, so the result shows which was read.
    void WriteBoth(const std::wstring& version)
    {
        // A failed ASSERT returns from this helper alone; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(WriteProjInfo(folder_, version));
        ASSERT_TRUE(WriteEditionArchive(folder_, EditionXml(L"清单版")));  // 1
        ASSERT_TRUE(WriteProjectModeDatabase(folder_, {1}));               // 2
    }

    TestKit::TempFolder tmp_{"kvx-inspection"};
    std::string config_, folder_;
};

// The limit is 23.0.0: 22.5.9 lies below it and reads the archive, 23.0.0 itself already reads the
// database. Missing parts count as zero, so 23.1 compares as 23.1.0, and text without a number
// counts as 0, which is below the limit.
TEST_F(ProjectEdition, VersionChoosesTheArchiveOrTheDatabase)
{
    struct Case {
        const wchar_t* version;
        int expected;  // 1 archive, 2 database
    };
    const Case cases[] = {
        {L"23.0.0", 2},    {L"22.5.9", 1},   {L"23.1", 2},          // 23.1.0
        {L"24", 2},                                                 // 24.0.0
        {L"22", 1},        {L" 23.0.0 ", 2}, {L"\" 23.0.0 \"", 2},  // blanks inside the quotes
        {L"abc", 1},                                                // number 0
        {L"\"   \"", 1},                                            // blanks only: number 0
        {L"23.0.1234", 2},
    };
    // The rounds share one folder, so WriteBoth has to replace the files of the round before.
    for (const Case& c : cases) {
        WriteBoth(c.version);
        EXPECT_EQ(Edition(), c.expected) << os::text::ToUtf8(c.version);
    }
    // Nothing of the archive is left behind.
    EXPECT_TRUE(!fs::exists(config_ + "/apptemp") || fs::is_empty(config_ + "/apptemp"));
}

// Here both stores would answer 1, so a 0 can come from nothing but the missing version. An empty
// version differs from the quoted blanks of the test above, which count as number 0 and still lead
// to the archive.
TEST_F(ProjectEdition, NoVersionNoEdition)
{
    ASSERT_TRUE(WriteEditionArchive(folder_, EditionXml(L"清单版")));
    ASSERT_TRUE(WriteProjectModeDatabase(folder_, {0}));
    EXPECT_EQ(Edition(), 0);  // no ProjInfo.ini
    ASSERT_TRUE(WriteProjInfo(folder_, L""));
    EXPECT_EQ(Edition(), 0);
    ASSERT_TRUE(WriteProjInfo(folder_, L"23.0.0"));
    EXPECT_EQ(Edition(), 1);
}

TEST_F(ProjectEdition, EditionFromTheArchive)
{
    // 22.1.5 is below 23.0.0, which keeps every check of this test on the archive.
    ASSERT_TRUE(WriteProjInfo(folder_, L"22.1.5"));
    EXPECT_EQ(Edition(), 0);  // no archive
    struct Case {
        const char* what;
        std::string xml;
        int expected;
    };
    // The bill edition's text gives 1 and other text gives 2, even empty text. A missing
    // attribute, another document element or broken XML gives 0, so "no answer" stays distinct
    // from "the other edition".
    const Case cases[] = {
        {"bill edition", EditionXml(L"清单版"), 1},
        {"other edition", EditionXml(L"定额版"), 2},
        {"empty text", EditionXml(L""), 2},
        {"no attribute", EditionXml(std::nullopt), 0},
        {"other document element", "<工程 ProjType=\"清单版\"/>", 0},
        {"not XML", "<工程数据 ProjType=", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteEditionArchive(folder_, c.xml)) << c.what;
        EXPECT_EQ(Edition(), c.expected) << c.what;
    }
    // The content would give 1, but it sits under another entry name, so it is not found.
    ASSERT_TRUE(TestKit::WriteZip(folder_ + "/tavrelproj.zemv", {{"other.xml", EditionXml(L"清单版")}}));
    EXPECT_EQ(Edition(), 0);
    // A damaged archive: nothing to read, and the temporary folder still goes.
    ASSERT_TRUE(TestKit::WriteZip(folder_ + "/tavrelproj.zemv", {{"../tavrelproj.xml", EditionXml(L"清单版")}}));
    EXPECT_EQ(Edition(), 0);
    EXPECT_TRUE(!fs::exists(config_ + "/apptemp") || fs::is_empty(config_ + "/apptemp"));
}

// The edition is the mode plus one for modes 0 and 1: mode 1 gives 2. Mode 2 is outside that range
// and gives 0, as do an empty table and a missing one.
TEST_F(ProjectEdition, EditionFromTheDatabase)
{
    ASSERT_TRUE(WriteProjInfo(folder_, L"23.0.0"));
    EXPECT_EQ(Edition(), 0);  // no project.ld
    struct Case {
        const char* what;
        std::vector<int> modes;
        bool withTable;
        int expected;
    };
    const Case cases[] = {
        {"mode 0", {0}, true, 1},
        {"mode 1", {1}, true, 2},
        {"mode 2", {2}, true, 0},
        {"empty table", {}, true, 0},
        {"first row counts", {1, 0}, true, 2},
        {"no table", {}, false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteProjectModeDatabase(folder_, c.modes, c.withTable)) << c.what;
        EXPECT_EQ(Edition(), c.expected) << c.what;
    }
    // The unnamed stream closes at the end of this statement, so the text has replaced the
    // database before Edition() opens it.
    std::ofstream(folder_ + "/project.ld") << "not a database";
    EXPECT_EQ(Edition(), 0);

    // Database errors are logged with their text.
    std::string log;
    // The log is GBK text and may hold other lines too, hence the search for parts of it. The
    // first message stems from the "no table" case, the second from the overwritten file.
    os::ReadFile(GetWaypoints()->GetLogDir() + L"local.log", log);
    const CString text = os::text::FromGbk(log);
    const CString file = os::text::FromUtf8(folder_) + L"/project.ld-";
    EXPECT_GE(text.Find(file + L"no such table: pj_projectmode\r\n"), 0);
    EXPECT_GE(text.Find(file + L"file is not a database\r\n"), 0);
}

TEST_F(ProjectEdition, FolderOfTheProjectPath)
{
    WriteBoth(L"23.0.0");
    const CString folder = os::text::FromUtf8(folder_);
    // A trailing slash is dropped before the last part is cut off, so "住宅楼/" leads to the
    // temporary folder above it, while "住宅楼/x.wkp" leads to 住宅楼.
    EXPECT_EQ(GetCivilProjEdition(folder + L"/"), 0);  // the folder's parent holds nothing
    // With the version and the database copied to the parent, the same call now finds them. The
    // archive stays behind, and 23.0.0 does not need it.
    fs::copy(folder_ + "/ProjInfo.ini", tmp_.Path() + "ProjInfo.ini");
    fs::copy(folder_ + "/project.ld", tmp_.Path() + "project.ld");
    EXPECT_EQ(GetCivilProjEdition(folder + L"/"), 2);
    EXPECT_EQ(GetCivilProjEdition(folder + L"/x.wkp"), 2);
}

}  // namespace
