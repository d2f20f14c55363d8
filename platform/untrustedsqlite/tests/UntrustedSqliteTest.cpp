// Hostile files against the untrusted open: what a reader finds for the tables it names, that the
// file's views and triggers do not run, that a statement that would run for ever is stopped by the
// step budget with a clear error, that a file with generated, hidden or virtual parts is refused at
// the open, and that no value, statement or row is read past the reader's lengths.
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

// A connection opened for its upgrade and then handed to a reader: once made read-only it writes nothing
// and the file's triggers are off, as a read-only open's; before, it writes (so the check sees the change).
TEST_F(UntrustedSqlite, AnUpgradeConnectionMadeReadOnlyWritesNothing)
{
    struct Case {
        bool readOnly;
        const char* items;  // rows of "items" after the DELETE
        int triggers;       // the connection's trigger setting
    } cases[] = {{false, "0", 1}, {true, "1", 0}};
    for (const Case& c : cases) {
        std::filesystem::remove(path_);
        Make(
            "CREATE TABLE items(n); INSERT INTO items VALUES (1); CREATE TABLE gone(n);"
            "CREATE TRIGGER t AFTER DELETE ON items BEGIN INSERT INTO gone VALUES (old.n); END;");
        std::string error;
        sqlite3* db = untrusted_sqlite::Open(path_, error, {}, untrusted_sqlite::Access::Upgrade);
        ASSERT_NE(db, nullptr) << error;
        if (c.readOnly) {
            EXPECT_TRUE(untrusted_sqlite::ToReadOnly(db));
        }
        const int deleted = sqlite3_exec(db, "DELETE FROM items", nullptr, nullptr, nullptr);
        EXPECT_EQ(deleted == SQLITE_OK, !c.readOnly) << c.readOnly;
        EXPECT_EQ(One(db, "SELECT count(*) FROM items"), c.items) << c.readOnly;
        int triggers = -1;
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &triggers);
        EXPECT_EQ(triggers, c.triggers) << c.readOnly;
        untrusted_sqlite::Close(db);
    }
}

// The reader's own query over the file's table that would not end: stopped by the budget, with the
// error saying so; the next statement runs with a budget of its own.
TEST_F(UntrustedSqlite, AStatementPastItsStepBudgetIsStopped)
{
    Make("CREATE TABLE items(n); INSERT INTO items VALUES (1);");
    std::string error;
    untrusted_sqlite::Limits limits;
    limits.stepBudget = 20'000'000;
    sqlite3* db = untrusted_sqlite::Open(path_, error, limits);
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

// Each file a reader must not read: refused at the open, with the part that is refused named, before
// any query of the reader's runs (each of them cost gigabytes of a file of kilobytes, or ran the
// file's own code).
TEST_F(UntrustedSqlite, FilesWithGeneratedHiddenOrVirtualPartsAreRefusedAtTheOpen)
{
    struct Case {
        const char* sql;
        const char* error;
    } cases[] = {
        {"CREATE TABLE FloorTable_QD(ID INTEGER PRIMARY KEY, EngFloor TEXT GENERATED ALWAYS AS "
         "(hex(zeroblob(400000000))) VIRTUAL); INSERT INTO FloorTable_QD(ID) VALUES (1);",
         "FloorTable_QD.EngFloor is a generated column"},
        {"CREATE TABLE items(n, t AS (hex(zeroblob(n))) STORED);", "items.t is a generated column"},
        {"CREATE TABLE a(n); CREATE VIRTUAL TABLE docs USING fts5(body);", "docs is a virtual table"},
        {"CREATE TABLE a(n); CREATE VIRTUAL TABLE box USING rtree(id, x0, x1);", "box is a virtual table"},
        // The keyword in any case, in a table after others, and in a statement the file stores as a blob.
        {"CREATE TABLE a(n); CREATE TABLE b(m); CREATE TABLE c(k, g GeNeRaTeD always aS (k * 2) VIRTUAL);",
         "c.g is a generated column"},
        {"CREATE TABLE items(n, t AS (n + 1)); PRAGMA writable_schema = ON;"
         "UPDATE sqlite_schema SET sql = CAST(sql AS BLOB) WHERE name = 'items';",
         "items.t is a generated column"},
        // Names that hold the letters are no generated columns.
        {"CREATE TABLE bases(has_class TEXT, \"AS\" INTEGER, hidden_as TEXT);", ""},
        // Long texts are no part of the schema: they are refused as they are read.
        {"CREATE TABLE items(n TEXT); INSERT INTO items VALUES (hex(zeroblob(2000000)));", ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path_);
        Make(c.sql);
        std::string error;
        sqlite3* db = untrusted_sqlite::Open(path_, error);
        EXPECT_EQ(db == nullptr, *c.error != '\0') << c.sql;
        EXPECT_EQ(error, c.error) << c.sql;
        untrusted_sqlite::Close(db);
        // The same for a file its reader writes too.
        db = untrusted_sqlite::Open(path_, error, {}, untrusted_sqlite::Access::Upgrade);
        EXPECT_EQ(error, c.error) << c.sql;
        untrusted_sqlite::Close(db);
    }
}

// A value longer than the reader takes, a row a sort would build past it, a statement longer than the
// reader's: each call fails with SQLITE_TOOBIG and a text that says so; shorter ones are read.
TEST_F(UntrustedSqlite, ValuesRowsAndStatementsPastTheReadersLengthsFail)
{
    Make(
        "CREATE TABLE items(seq INTEGER PRIMARY KEY, t TEXT, u TEXT);"
        "INSERT INTO items VALUES (1, 'short', 'x'), (2, hex(zeroblob(40000)), 'y'), (3, 'z', hex(zeroblob(30000)));");
    untrusted_sqlite::Limits limits;
    limits.length = 65536;
    limits.sqlLength = 4096;
    std::string error;
    sqlite3* db = untrusted_sqlite::Open(path_, error, limits);
    ASSERT_NE(db, nullptr) << error;
    const std::string tooLong =
        "a value or statement past the reader's lengths (values 65536 bytes, statements 4096 bytes): string or blob "
        "too big";
    struct Case {
        std::string sql;
        std::string answer;
    } cases[] = {
        {"SELECT t FROM items WHERE seq = 1", "short"},
        {"SELECT length(t) FROM items WHERE seq = 2", "80000"},  // read to be measured, so refused
        {"SELECT length(u) FROM items WHERE seq = 3", "60000"},
        {"SELECT u FROM items WHERE seq = 2", "y"},
        {"SELECT t || u FROM items WHERE seq = 3", "z" + std::string(60000, '0')},
        {"SELECT t || u FROM items WHERE seq = 3 ORDER BY u", "z" + std::string(60000, '0')},
        {"SELECT t, u FROM items WHERE seq <> 2 ORDER BY t || u", "z"},  // a row to sort of 120 KB
        {"SELECT '" + std::string(5000, 'a') + "'", ""},
    };
    for (int i : {1, 6, 7}) cases[i].answer = tooLong;
    for (const Case& c : cases) {
        const std::string got = One(db, c.sql.c_str());
        EXPECT_EQ(got.substr(0, 200), c.answer.substr(0, 200)) << c.sql.substr(0, 60);
        EXPECT_EQ(got.size(), c.answer.size()) << c.sql.substr(0, 60);
    }
    untrusted_sqlite::Close(db);
}

// The page cache is the reader's, not the size the file's header asks for.
TEST_F(UntrustedSqlite, TheFilesCacheSizeIsNotTaken)
{
    Make("PRAGMA default_cache_size = 1000000; CREATE TABLE items(n);");
    std::string error;
    sqlite3* db = untrusted_sqlite::Open(path_, error);
    ASSERT_NE(db, nullptr) << error;
    EXPECT_EQ(One(db, "PRAGMA cache_size"), "-2048");
    untrusted_sqlite::Close(db);
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(One(plain, "PRAGMA cache_size"), "1000000");  // what a plain open would have taken
    sqlite3_close(plain);
}

// The process's bound on SQLite's heap: a read past it fails with a text that says so, and the lower
// of two bounds stays.
TEST_F(UntrustedSqlite, AReadPastTheProcessHeapFailsAndSaysSo)
{
    Make("CREATE TABLE items(n); INSERT INTO items VALUES (1);");
    const sqlite3_int64 before = sqlite3_hard_heap_limit64(-1);
    std::string error;
    untrusted_sqlite::Limits limits;
    limits.length = 64 << 20;
    sqlite3* db = untrusted_sqlite::Open(path_, error, limits);
    ASSERT_NE(db, nullptr) << error;
    untrusted_sqlite::BoundProcessHeap(8 << 20);
    untrusted_sqlite::BoundProcessHeap(16 << 20);
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 8 << 20);
    EXPECT_EQ(One(db, "SELECT length(randomblob(n * 33554432)) FROM items"),
              "the file takes more memory to read than the process gives SQLite (8388608 bytes): out of memory");
    sqlite3_hard_heap_limit64(before);
    EXPECT_EQ(One(db, "SELECT length(randomblob(n * 33554432)) FROM items"), "33554432");
    untrusted_sqlite::Close(db);
}

}  // namespace
