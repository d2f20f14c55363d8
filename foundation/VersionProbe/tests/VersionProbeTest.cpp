// The version probe on package files written at test time.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ProjectTestKit/PackageFixtures.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "VersionProbe/VersionProbe.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"

using namespace ProjectTestKit;
namespace fs = std::filesystem;

namespace {

CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }

// The probe's log as text (GBK on disk).
CString ProbeLog()
{
    std::string bytes;
    os::ReadFile(os::GetLogFolder() + L"VersionProbe.log", bytes);
    return os::text::FromGbk(bytes);
}

// The "]" before and the line end after make this match a whole message, not a part of a longer
// one. The search covers the entire log, so callers put the path of their own folder into the
// message.
bool Logged(const CString& message) { return ProbeLog().Find(L"]" + message + L"\r\n") >= 0; }

// Gives each test a project folder whose name has a space and non-ASCII characters, so every path
// also exercises the conversion between UTF-8 and CString. The probe is the library's static
// object and is not deleted here.
class VersionProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.Ok());
        folder_ = tmp_.Path() + "工程 A";
        fs::create_directories(folder_);
        probe_ = GetVersionProbe();
        ASSERT_NE(probe_, nullptr);
    }
    CString Folder() const { return W(folder_); }
    TestKit::TempFolder tmp_{"kvx-versionprobe"};
    std::string folder_;
    PROJ_VER::IVersionProbe* probe_ = nullptr;
};

// Pins down how versions compare: piece by piece as numbers, with missing pieces counted as zero.
// 23.1 stands for 23.1.0 and beats 23.0.5; 21.5.10 beats 21.5.9 although it sorts lower as text.
// 22.1 and 22.1.0 are equal as numbers, so text order decides and the shorter one is returned as
// written.
TEST_F(VersionProbe, CostProjectTakesTheNewestOfItsVersions)
{
    struct Case {
        const char* what;
        std::optional<std::wstring> create, edite;
        const wchar_t* expected;  // nullptr: false with "-版本号为空"
    };
    const Case cases[] = {
        {"create and two edits", L"21.0.3", L"21.0.5-22.1.0", L"22.1.0"},
        {"two pieces count as three", L"23.1", L"23.0.5", L"23.1"},
        {"one piece counts as three", L"24", L"23.9.9-23.0.0", L"24"},
        {"ten beyond nine", std::nullopt, L"21.5.9-21.5.10", L"21.5.10"},
        {"equal numbers: first in text order", L"22.1", L"22.1.0", L"22.1"},
        {"edit of one dash", std::nullopt, L"-", nullptr},
        {"no version at all", std::nullopt, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteCostProjectFile(folder_, CostProjectText(c.create, c.edite))) << c.what;
        // Starts non-empty so that the failing cases prove the probe clears its output and does
        // not merely leave it alone.
        CString version = L"stale";
        const bool ok = probe_->GetVersion(1, Folder(), version);
        if (c.expected) {
            EXPECT_TRUE(ok) << c.what;
            EXPECT_EQ(version, c.expected) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_TRUE(version.IsEmpty()) << c.what;
        }
    }
    EXPECT_TRUE(Logged(Folder() + L"/project.ys-版本号为空"));
}

TEST_F(VersionProbe, CostProjectReadsOnlyItsHead)
{
    // The 520 filler characters push CreateVersion past the part of the file that the probe reads.
    // The attribute is well formed, so only its position can make the call fail.
    const std::wstring late = L"<造价工程 Note=\"" + std::wstring(520, L'x') + L"\" CreateVersion=\"21.0.3\">";
    ASSERT_TRUE(WriteCostProjectFile(folder_, late));
    CString version;
    EXPECT_FALSE(probe_->GetVersion(1, Folder(), version));
    EXPECT_TRUE(version.IsEmpty());

    // The same call on a missing file also gives false, but with a message of its own, which keeps
    // an unreadable project apart from one without a version.
    fs::remove(folder_ + "/project.ys");
    EXPECT_FALSE(probe_->GetVersion(1, Folder(), version));
    EXPECT_TRUE(Logged(Folder() + L"/project.ys-文件打开失败"));
}

// The kind passed in is not the product number in the table: kind 2 reads product 1, kind 3
// product 0 and kind 4 product 2. Product 1 has two rows, and the expected 5.2.0 shows that the
// first one counts, not the greater 9.9.9.
TEST_F(VersionProbe, ModelPackageGivesTheVersionOfEachProduct)
{
    ASSERT_TRUE(
        WriteModelPackage(folder_ + "/Model.QVIM", "Model.ld",
                          {{0, "3.0", "4.1.0"}, {1, "3.0", "5.2.0"}, {1, "3.0", "9.9.9"}, {2, "3.0", "3.3.0"}}));
    // The working directory belongs to the whole process, so it is compared before and after the
    // calls: unpacking must not leave it changed for other code.
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    const std::pair<int, const wchar_t*> cases[] = {{2, L"5.2.0"}, {3, L"4.1.0"}, {4, L"3.3.0"}};
    for (const auto& [kind, expected] : cases) {
        CString version;
        EXPECT_TRUE(probe_->GetVersion(kind, Folder(), version)) << kind;
        EXPECT_EQ(version, expected) << kind;
    }
    char after[4096];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    // The unpack folder stays.
    EXPECT_TRUE(fs::exists(folder_ + "/QvimForLD/Model.ld"));
    EXPECT_FALSE(fs::exists(folder_ + "/QvimForLD/model.xml"));

    // Kinds outside the table unpack and give false without a word about the kind.
    CString version;
    for (int kind : {0, 5, -1}) EXPECT_FALSE(probe_->GetVersion(kind, Folder(), version)) << kind;
    // Messages about the database begin with its path and a dash. The search spans the log, so
    // this also shows that the three successful reads above wrote no such line.
    EXPECT_LT(ProbeLog().Find(Folder() + L"/QvimForLD/Model.ld-"), 0);
}

// Shows that true does not promise a version. A row whose version is empty, NULL or the column's
// own name gives true with an empty string, and the log line tells why; only a missing row for the
// product gives false. Callers must therefore test the string as well.
TEST_F(VersionProbe, ModelVersionRowsAndTheirLogLines)
{
    const CString db = Folder() + L"/QvimForLD/m.ld";
    struct Case {
        const char* what;
        std::vector<ModelVersionRow> rows;
        bool ok;
        const wchar_t* logEnd;  // nullptr: no line
    };
    const Case cases[] = {
        {"no row of the product", {{0, "3.0", "4.1.0"}}, false, L"-获取版本号失败"},
        {"empty version", {{1, "3.0", ""}}, true, L"-版本号为空"},
        {"null version", {{1, "3.0", std::nullopt}}, true, L"-版本号为空"},
        {"the column name", {{1, "3.0", "ProductVersion"}}, true, L"-版本号为ProductVersion"},
    };
    for (const Case& c : cases) {
        // The unpack folder outlives a call, so without this a case could meet the package or
        // database of the case before.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ASSERT_TRUE(WriteModelPackage(folder_ + "/a.qvim", "m.ld", c.rows)) << c.what;
        CString version = L"stale";
        EXPECT_EQ(probe_->GetVersion(2, Folder(), version), c.ok) << c.what;
        EXPECT_TRUE(version.IsEmpty()) << c.what;
        EXPECT_TRUE(Logged(db + c.logEnd)) << c.what;
    }
}

// Walks through the three stages at which a package can fail, each with its own message: no
// package found, the archive does not unpack, and the archive holds no database. The folder is not
// emptied between stages, so each step builds on the files of the last.
TEST_F(VersionProbe, PackagesThatCannotBeRead)
{
    CString version;
    // Only names with "qvim" after their start are packages.
    ASSERT_TRUE(WriteModelPackage(folder_ + "/qvim", "m.ld", {{1, "3.0", "1.0.0"}}));
    // This name has a second "qvim" further on, yet it is still expected not to count: the match
    // at its very start decides.
    ASSERT_TRUE(WriteModelPackage(folder_ + "/qvim.qvim", "m.ld", {{1, "3.0", "1.0.0"}}));
    EXPECT_FALSE(probe_->GetVersion(2, Folder(), version));
    EXPECT_TRUE(Logged(Folder() + L"-旧版本（查找qvim文件失败）"));

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // probe looks.
    std::ofstream(folder_ + "/b.qvim") << "not an archive";
    EXPECT_FALSE(probe_->GetVersion(2, Folder(), version));
    EXPECT_TRUE(Logged(Folder() + L"/b.qvim-旧版本（qvim解压失败）"));

    // Replaces the broken file with a sound archive, which moves the failure on to the search for
    // a database.
    ASSERT_TRUE(TestKit::WriteZip(folder_ + "/b.qvim", {{"model.xml", "<model/>"}}));
    EXPECT_FALSE(probe_->GetVersion(2, Folder(), version));
    EXPECT_TRUE(Logged(Folder() + L"/b.qvim-旧版本（没有ld数据库文件）"));
}

// A package from elsewhere whose version table is a view that recurses for ever: the file's own query
// is not run, and the probe answers at once.
TEST_F(VersionProbe, AVersionTableThatIsAViewIsNotRun)
{
    // Built beside the project folder, not in it, so the probe can reach the database only through
    // the package.
    const std::string dbFile = tmp_.Path() + "m.ld";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile.c_str(), &db), SQLITE_OK);
    // The view offers the column names of the real table and rows for product 1, the product kind
    // 2 asks for. A probe that ran it would find a plausible version such as 5.0.1, so the false
    // below shows the view was refused.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE VIEW \"QVIMModel_Version\" AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                           "SELECT n + 1 FROM r) SELECT 1 AS \"ProductID\", '3.0' AS \"QVIMVersion\", "
                           "'5.0.' || n AS \"ProductVersion\" FROM r",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(W(dbFile), bytes));
    ASSERT_TRUE(TestKit::WriteZip(folder_ + "/v.qvim", {{"m.ld", bytes}}));
    CString version = L"stale";
    EXPECT_FALSE(probe_->GetVersion(2, Folder(), version));
    EXPECT_TRUE(version.IsEmpty());
}

TEST_F(VersionProbe, DatabaseErrorIsFalseWithItsText)
{
    // A database whose table page is overwritten: the query fails as corrupt.
    const std::string dbFile = tmp_.Path() + "m.ld";
    ASSERT_TRUE(WriteModelDatabase(dbFile, {{1, "3.0", "5.0.0"}}));
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(W(dbFile), bytes));
    // Guards the fill below, which writes 64 bytes from offset 4096 and would run past the end of
    // a shorter buffer.
    ASSERT_GT(bytes.size(), 4096u + 64u);
    // With 4096-byte pages this offset starts the second page. The first page, with the file
    // header and the schema, stays intact, so the file still looks like a database and the damage
    // shows when the table is read.
    std::fill(bytes.begin() + 4096, bytes.begin() + 4096 + 64, '\xFF');
    ASSERT_TRUE(TestKit::WriteZip(folder_ + "/c.qvim", {{"m.ld", bytes}}));

    CString version = L"stale";
    EXPECT_FALSE(probe_->GetVersion(2, Folder(), version));
    EXPECT_TRUE(version.IsEmpty());
    // This is SQLite's own text for SQLITE_CORRUPT, so the log has to carry the database's message
    // and not a general one.
    EXPECT_TRUE(Logged(Folder() + L"/QvimForLD/m.ld-database disk image is malformed"));
}

}  // namespace
