/*
 * Checks the sibling library's exported entries and the upgrade of older databases to version 3.
 * The library is loaded at run time with dlopen, while the upgrade runs through a
 * CQVDMDatabaseOper in this program. Each database starts as an empty version-3 file that SQL
 * turns into an older one; after CheckDatabaseVersion its tables are inspected by separate
 * queries.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>

#include "QVResultTestKit/ResultDatabase.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "database/DatabaseOper.h"
#include "director/Director.h"
#include "os/TextCodec.h"

using QVResultTestKit::QueryRows;
using QVResultTestKit::RunSql;

namespace {

CString W(const std::string& s) { return CString(os::text::FromUtf8(s)); }

// The names are pasted into the statement, so they must hold no quotes. An unknown table gives no
// rows and therefore false, like a missing column.
bool HasColumn(const std::string& db, const std::string& table, const std::string& column)
{
    return !QueryRows(db, "SELECT name FROM pragma_table_info('" + table + "') WHERE name='" + column + "'").empty();
}

}  // namespace

// The sibling library exports its own pair of entries and not those of QVResultBase.
TEST(VersionOneLibrary, Exports)
{
    // RTLD_NOW reports unresolved symbols here and not at a first call; RTLD_LOCAL keeps the
    // library's symbols from serving later loads.
    void* lib = dlopen((std::string(KVX_BIN_DIR) + "/libQVResultBase1.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Get = QVCALDBINTERFACE_V1::IQVDMDirector* (*)();
    auto get = reinterpret_cast<Get>(dlsym(lib, "GetIDMDirector_V1"));
    ASSERT_NE(get, nullptr);
    QVCALDBINTERFACE_V1::IQVDMDirector* director = get();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(get(), director);
    EXPECT_EQ(director->GetComTool(), director->GetComTool());
    EXPECT_NE(dlsym(lib, "ExportDBToHaveDetailByMod_V1"), nullptr);
    // dlsym on a handle also searches the libraries it depends on, so null rules out an export
    // there as well.
    EXPECT_EQ(dlsym(lib, "GetIDMDirector"), nullptr);
    EXPECT_EQ(dlsym(lib, "ExportDBToHaveDetailByMod"), nullptr);
}

// Databases below version 3 gain the components' AddInfoItems (versions 0 and 1) and the number 3;
// a database of version 3 is left byte for byte.
TEST(VersionOneDatabase, UpgradeToVersion3)
{
    struct Case {
        int version;
        bool withAddInfo;
    };
    // Versions 1 and 0 lose the column from both tables first; version 2 keeps it, so there only
    // the number may change.
    for (const Case& c : {Case{1, false}, Case{0, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(c.version);
        TestKit::TempFolder dir("calresult-v1");
        const std::string db = dir.Path() + "CalResult.mdb";
        ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(db, 3));
        std::string sql = "UPDATE VersionTable SET VersionNumber=" + std::to_string(c.version) + ";";
        if (!c.withAddInfo)
            sql +=
                "ALTER TABLE ComponentTable_QD DROP COLUMN AddInfoItems; ALTER TABLE ComponentTable_DE DROP COLUMN "
                "AddInfoItems;";
        ASSERT_TRUE(RunSql(db, sql));
        // Read before Open, so the comparison for version 3 covers opening the file as well as the
        // check.
        const std::string before = TestKit::FileBytes(db);

        CQVDMDatabaseOper oper;
        ASSERT_TRUE(oper.Open(W(db), true));
        EXPECT_TRUE(oper.CheckDatabaseVersion());
        EXPECT_EQ(QueryRows(db, "SELECT VersionNumber FROM VersionTable"), std::vector<std::string>{"3"});
        EXPECT_TRUE(HasColumn(db, "ComponentTable_QD", "AddInfoItems"));
        EXPECT_TRUE(HasColumn(db, "ComponentTable_DE", "AddInfoItems"));
        if (c.version == 3) {
            EXPECT_EQ(TestKit::FileBytes(db), before);
        }
    }
}

// A failed step leaves the file as it was: neither column added nor the number written.
TEST(VersionOneDatabase, FailedUpgradeChangesNothing)
{
    TestKit::TempFolder dir("calresult-v1");
    const std::string db = dir.Path() + "CalResult.mdb";
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(db, 3));
    // Only the bill table lacks the column. Adding it there can succeed while adding it to the
    // norm table must fail, which makes a partial upgrade visible.
    ASSERT_TRUE(
        RunSql(db, "UPDATE VersionTable SET VersionNumber=1; ALTER TABLE ComponentTable_QD DROP COLUMN AddInfoItems;"));
    CQVDMDatabaseOper oper;
    ASSERT_TRUE(oper.Open(W(db), true));
    EXPECT_FALSE(oper.CheckDatabaseVersion());  // the norm table has the column already
    EXPECT_EQ(QueryRows(db, "SELECT VersionNumber FROM VersionTable"), std::vector<std::string>{"1"});
    EXPECT_FALSE(HasColumn(db, "ComponentTable_QD", "AddInfoItems"));
}
