/*
 * Exercises opening, upgrading and binding against real database files in a temporary folder made
 * for each test and removed after it. Most tests open a file with one list of steps, close it by
 * leaving a block, and open it again with another list to see what the file kept.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "PlatformServer/Store.h"

namespace fs = std::filesystem;
using namespace platform_server;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/StoreTest-XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = (dir_ / "store.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string path_;
};

const std::vector<Migration> kFirst = {
    {1, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
};
// Step 1 repeats the one above, so a file made with that list can go on to step 2. The default
// value is what lets a NOT NULL column be added to a table with rows.
const std::vector<Migration> kSecond = {
    {1, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
    {2, "ALTER TABLE t ADD COLUMN note TEXT NOT NULL DEFAULT 'n'"},
};

TEST_F(StoreTest, NewFileGetsTheWholeSchemaAndReopensUnchanged)
{
    std::string error;
    {
        // Leaving the block closes this store, so the second one reads what reached the file.
        Store store;
        ASSERT_TRUE(store.Open(path_, kSecond, error)) << error;
        EXPECT_EQ(store.SchemaVersion(), 2);
        auto lock = store.Write();
        Statement s(store, "INSERT INTO t (name) VALUES (?)");
        ASSERT_TRUE(s.Bind(1, std::string("演示")).Run());
    }
    Store again;
    ASSERT_TRUE(again.Open(path_, kSecond, error)) << error;
    EXPECT_EQ(again.SchemaVersion(), 2);
    auto lock = again.Write();
    Statement s(again, "SELECT name, note FROM t");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Text(0), "演示");
    EXPECT_EQ(s.Text(1), "n");
}

TEST_F(StoreTest, StepsOutOfOrderAreRefusedBeforeTheFileIsTouched)
{
    // One list starts at 0, one repeats a number and one goes backwards.
    const std::vector<std::vector<Migration>> bad = {
        {{0, "CREATE TABLE t (id INTEGER)"}},
        {{1, "CREATE TABLE t (id INTEGER)"}, {1, "CREATE TABLE u (id INTEGER)"}},
        {{2, "CREATE TABLE t (id INTEGER)"}, {1, "CREATE TABLE u (id INTEGER)"}},
    };
    for (const auto& steps : bad) {
        std::string error;
        EXPECT_FALSE(CheckMigrations(steps, error));
        EXPECT_NE(error.find("unique and increasing"), std::string::npos) << error;
        Store store;
        EXPECT_FALSE(store.Open(path_, steps, error));
        // Open would create a missing file, so its absence shows that the steps were checked
        // first.
        EXPECT_FALSE(fs::exists(path_));
    }
    std::string error;
    // Gaps between numbers and an empty list are both valid.
    EXPECT_TRUE(CheckMigrations({{1, ""}, {2, ""}, {5, ""}}, error));
    EXPECT_TRUE(CheckMigrations({}, error));
}

TEST_F(StoreTest, LaterStepsUpgradeAnOlderFileAndKeepItsRows)
{
    std::string error;
    {
        Store v1;
        ASSERT_TRUE(v1.Open(path_, kFirst, error)) << error;
        EXPECT_EQ(v1.SchemaVersion(), 1);
        auto lock = v1.Write();
        ASSERT_TRUE(Statement(v1, "INSERT INTO t (name) VALUES ('kept')").Run());
    }
    Store v2;
    ASSERT_TRUE(v2.Open(path_, kSecond, error)) << error;
    EXPECT_EQ(v2.SchemaVersion(), 2);
    auto lock = v2.Write();
    Statement s(v2, "SELECT name, note FROM t");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Text(0), "kept");
    EXPECT_EQ(s.Text(1), "n");
}

TEST_F(StoreTest, AFailingStepChangesNothing)
{
    std::string error;
    {
        Store v1;
        ASSERT_TRUE(v1.Open(path_, kFirst, error)) << error;
    }
    // The first statement of step 2 is valid and creates a table before the second fails, so the
    // rollback has something to undo.
    const std::vector<Migration> broken = {
        kFirst[0],
        {2, "CREATE TABLE u (x INTEGER); THIS IS NOT SQL"},
    };
    Store store;
    EXPECT_FALSE(store.Open(path_, broken, error));
    EXPECT_NE(error.find("schema step 2"), std::string::npos) << error;
    // This reopening also proves the version stayed at 1: a file recorded at 2 would be refused as
    // newer. It reuses the object whose Open has just failed.
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    EXPECT_EQ(store.SchemaVersion(), 1);
    auto lock = store.Write();
    Statement s(store, "SELECT 1 FROM sqlite_master WHERE name = 'u'");
    EXPECT_FALSE(s.Step());  // the half-done step was rolled back
}

TEST_F(StoreTest, RefusesAFileFromANewerServer)
{
    std::string error;
    {
        Store v2;
        ASSERT_TRUE(v2.Open(path_, kSecond, error)) << error;
    }
    Store v1;
    // The file records 2 while the newest step given here is 1.
    EXPECT_FALSE(v1.Open(path_, kFirst, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_F(StoreTest, BoundValuesAreNeverSql)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    // Pasted into the SQL text, this value would end the literal and drop the table; bound, it
    // must come back unchanged from both the insert and the comparison.
    const std::string hostile = "x'); DROP TABLE t; --";
    auto lock = store.Write();
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES (?)").Bind(1, hostile).Run());
    Statement s(store, "SELECT name FROM t WHERE name = ?");
    s.Bind(1, hostile);
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Text(0), hostile);
}

}  // namespace
