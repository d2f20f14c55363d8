// Hostile files against the untrusted open: what a reader finds for the tables it names, that the
// file's views and triggers do not run, and that a statement that would run for ever is stopped by
// the step budget with a clear error.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "UntrustedSqlite/UntrustedSqlite.h"

namespace {

class UntrustedSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/UntrustedSqlite-XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = (dir_ / "file.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Make(const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
        sqlite3_free(message);
        sqlite3_close(db);
    }
    // The first column of the statement's only row, or the error text.
    static std::string One(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return untrusted_sqlite::ErrorText(db);
        const int rc = sqlite3_step(stmt);
        std::string out = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                                           : untrusted_sqlite::ErrorText(db);
        sqlite3_finalize(stmt);
        return out;
    }

    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(UntrustedSqlite, TablesAreCheckedAndTheFilesViewsAndTriggersDoNotRun)
{
    Make(
        "CREATE TABLE items(n); INSERT INTO items VALUES (1);"
        "CREATE VIEW chapters AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r;"
        "CREATE TRIGGER t AFTER DELETE ON items BEGIN INSERT INTO items VALUES (2); END;");
    std::string error;
    sqlite3* db = untrusted_sqlite::Open(path_, error);
    ASSERT_NE(db, nullptr) << error;
    struct Case {
        std::vector<std::string> tables;
        const char* error;  // empty when they are all tables
    } cases[] = {
        {{"items"}, ""},
        {{"ITEMS"}, ""},
        {{"items", "chapters"}, "chapters is a view, not a table"},
        {{"profile"}, "no table profile"},
        {{"t"}, "t is a trigger, not a table"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_EQ(untrusted_sqlite::HasTables(db, c.tables, error), *c.error == '\0') << c.tables.back();
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(One(db, "SELECT count(*) FROM items"), "1");
    const std::string view = One(db, "SELECT count(*) FROM chapters");  // refused, not run
    EXPECT_FALSE(view.empty() || std::isdigit(static_cast<unsigned char>(view[0]))) << view;
    EXPECT_NE(One(db, "DELETE FROM items"), "");
    untrusted_sqlite::Close(db);
}

// The reader's own query over the file's table that would not end: stopped by the budget, with the
// error saying so; the next statement runs with a budget of its own.
TEST_F(UntrustedSqlite, AStatementPastItsStepBudgetIsStopped)
{
    Make("CREATE TABLE items(n); INSERT INTO items VALUES (1);");
    std::string error;
    sqlite3* db = untrusted_sqlite::Open(path_, error, 20'000'000);
    ASSERT_NE(db, nullptr) << error;
    EXPECT_EQ(One(db,
                  "WITH RECURSIVE r(n) AS (SELECT n FROM items UNION ALL SELECT n + 1 FROM r) "
                  "SELECT max(n) FROM r"),
              "the file takes too many steps to read (more than the reader's budget)");
    EXPECT_TRUE(untrusted_sqlite::OverBudget(db));
    // One statement run again and again, together far past the budget: each call counts on its own.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 200000) "
                                 "SELECT max(n) FROM r",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << i << ": " << untrusted_sqlite::ErrorText(db);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 200000);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    untrusted_sqlite::Close(db);
    EXPECT_EQ(untrusted_sqlite::Open((dir_ / "none" / "x.db").string(), error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
