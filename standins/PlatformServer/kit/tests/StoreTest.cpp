#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "PlatformServer/Store.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/StoreRelay.h"
#include "ServerTestKit/TestStore.h"

namespace fs = std::filesystem;
using namespace platform_server;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/StoreTest-XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = ServerTestKit::NewTestStore((dir_ / "store.db").string());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string path_;
};

// The rows of t as a read of this thread sees them, -1 when the read failed.
std::int64_t ReadCount(Store& store)
{
    auto use = store.Read();
    Statement s(store, "SELECT COUNT(*) FROM t");
    return s.Step() ? s.Int(0) : -1;
}

const std::vector<Migration> kFirst = {
    {1, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
};
const std::vector<Migration> kSecond = {
    {1, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
    {2, "ALTER TABLE t ADD COLUMN note TEXT NOT NULL DEFAULT 'n'"},
};

TEST_F(StoreTest, NewFileGetsTheWholeSchemaAndReopensUnchanged)
{
    std::string error;
    {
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
        if (ServerTestKit::TestOnPostgresql())
            EXPECT_EQ(
                ServerTestKit::QueryStore(path_, "SELECT COUNT(*) FROM pg_tables WHERE tablename = 'schema_version'"),
                "0;");
        else EXPECT_FALSE(fs::exists(path_));
    }
    std::string error;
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
    const std::vector<Migration> broken = {
        kFirst[0],
        {2, "CREATE TABLE u (x INTEGER); THIS IS NOT SQL"},
    };
    Store store;
    EXPECT_FALSE(store.Open(path_, broken, error));
    EXPECT_NE(error.find("schema step 2"), std::string::npos) << error;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    EXPECT_EQ(store.SchemaVersion(), 1);
    auto lock = store.Write();
    Statement s(store, "SELECT COUNT(*) FROM u");
    EXPECT_FALSE(s.Step() || s.Ok());  // the half-done step was rolled back: no table u
}

TEST_F(StoreTest, RefusesAFileFromANewerServer)
{
    std::string error;
    {
        Store v2;
        ASSERT_TRUE(v2.Open(path_, kSecond, error)) << error;
    }
    Store v1;
    EXPECT_FALSE(v1.Open(path_, kFirst, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_F(StoreTest, BoundValuesAreNeverSql)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    const std::string hostile = "x'); DROP TABLE t; --";
    auto lock = store.Write();
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES (?)").Bind(1, hostile).Run());
    Statement s(store, "SELECT name FROM t WHERE name = ?");
    s.Bind(1, hostile);
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Text(0), hostile);
}

// A text bound without a copy, the statement reset and bound again for each of several values, finds each one's
// row; the same text's statement taken again from the connection's cache reads its own binding.
TEST_F(StoreTest, AKeptTextIsReadForEachBindingOfAStatementRunAgain)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    auto lock = store.Write();
    const std::vector<std::string> names = {"甲", "a name longer than any short text kept in place", ""};
    for (const std::string& name : names)
        ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES (?)").BindKept(1, name).Run());
    {
        Statement s(store, "SELECT id FROM t WHERE name = ?");
        for (std::size_t i = 0; i < names.size(); ++i) {
            s.Reset();
            s.BindKept(1, names[i]);
            ASSERT_TRUE(s.Step()) << i;
            EXPECT_EQ(s.Int(0), static_cast<std::int64_t>(i) + 1);
            EXPECT_FALSE(s.Step());
        }
    }
    Statement again(store, "SELECT id FROM t WHERE name = ?");
    again.Bind(1, std::string("甲"));
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Int(0), 1);
}

// Reads go to a connection of their own thread and see every committed write; a read within a
// write sees the write's own changes before they are committed; a write inside a read of the same
// thread goes to the write connection.
TEST_F(StoreTest, ReadsSeeCommittedWritesAndAWriteSeesItsOwn)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    auto count = [&store] { return ReadCount(store); };
    {
        Store::Transaction change(store);
        ASSERT_TRUE(change.Open());
        ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('a')").Run());
        EXPECT_EQ(count(), 1);  // on the write connection, inside the transaction
        std::int64_t elsewhere = -1;
        std::thread([&] { elsewhere = count(); }).join();
        EXPECT_EQ(elsewhere, 0);  // not committed yet
        ASSERT_TRUE(change.Commit());
    }
    EXPECT_EQ(count(), 1);
    std::int64_t elsewhere = -1;
    std::thread([&] { elsewhere = count(); }).join();
    EXPECT_EQ(elsewhere, 1);
    {
        auto read = store.Read();
        Statement before(store, "SELECT COUNT(*) FROM t");
        ASSERT_TRUE(before.Step());
        auto write = store.Write();
        EXPECT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('b')").Run());
    }
    EXPECT_EQ(count(), 2);
    // The same statement text twice at once: each gets a statement of its own.
    auto use = store.Read();
    Statement outer(store, "SELECT name FROM t ORDER BY id");
    ASSERT_TRUE(outer.Step());
    Statement inner(store, "SELECT name FROM t ORDER BY id");
    ASSERT_TRUE(inner.Step() && inner.Step());
    EXPECT_EQ(outer.Text(0), "a");
    EXPECT_EQ(inner.Text(0), "b");
}

// The mark changes with every commit, through the store or from another connection, and with
// nothing else (reads, a write rolled back); another open of the same file has its own.
TEST_F(StoreTest, TheChangeMarkFollowsEveryCommitWhoeverMakesIt)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    if (ServerTestKit::TestOnPostgresql()) {
        // No mark on PostgreSQL: nothing is kept on one.
        Store::ChangeMark mark;
        EXPECT_FALSE(store.ReadChangeMark(mark));
        return;
    }
    auto markNow = [&store] {
        Store::ChangeMark mark;
        EXPECT_TRUE(store.ReadChangeMark(mark));
        return mark;
    };
    const Store::ChangeMark opened = markNow();
    {
        auto use = store.Read();
        Statement s(store, "SELECT COUNT(*) FROM t");
        ASSERT_TRUE(s.Step());
    }
    EXPECT_TRUE(markNow() == opened);
    {
        Store::Transaction change(store);
        ASSERT_TRUE(change.Open() && Statement(store, "INSERT INTO t (name) VALUES ('gone')").Run());
    }
    EXPECT_TRUE(markNow() == opened);
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('a')").Run());
    const Store::ChangeMark written = markNow();
    EXPECT_FALSE(written == opened);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "UPDATE t SET name = 'b'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_FALSE(markNow() == written);

    const Store::ChangeMark before = markNow();
    store.Close();
    Store::ChangeMark closed;
    EXPECT_FALSE(store.ReadChangeMark(closed));
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    EXPECT_FALSE(markNow() == before);
}

// A snapshot's statements read one state of the file, whatever is committed meanwhile (by another thread or by a
// write of its own thread inside it), and its change mark is the one of before its reads; after it the reads see
// the commits again, and a snapshot inside another Use reads as that Use does.
TEST_F(StoreTest, ASnapshotReadsOneStateAndItsMarkIsOfBeforeIt)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('a')").Run());
    auto count = [&store] {
        Statement s(store, "SELECT COUNT(*) FROM t");
        return s.Step() ? s.Int(0) : -1;
    };
    auto insert = [&store] { return Statement(store, "INSERT INTO t (name) VALUES ('b')").Run(); };
    // PostgreSQL has no mark (nothing is kept on one): the snapshot alone.
    const bool marked = !ServerTestKit::TestOnPostgresql();
    Store::ChangeMark before, inside, after;
    EXPECT_EQ(store.ReadChangeMark(before), marked);
    {
        auto snapshot = store.Snapshot();
        EXPECT_EQ(count(), 1);
        bool inserted = false;
        std::thread([&] { inserted = insert(); }).join();
        EXPECT_TRUE(inserted);
        {
            auto write = store.Write();
            EXPECT_TRUE(insert());
        }
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(store.ReadChangeMark(inside), marked);
        EXPECT_TRUE(!marked || inside == before);
    }
    EXPECT_EQ(store.ReadChangeMark(after), marked);
    EXPECT_TRUE(!marked || !(after == before));
    {
        auto read = store.Read();
        EXPECT_EQ(count(), 3);
    }
    {
        // Inside a write: the write connection, which sees the write's own rows.
        Store::Transaction change(store);
        ASSERT_TRUE(change.Open() && insert());
        auto snapshot = store.Snapshot();
        EXPECT_EQ(count(), 4);
    }
    auto snapshot = store.Snapshot();
    EXPECT_EQ(count(), 3);
}

// A process killed in the middle of a write leaves a sound file with that write wholly out and
// every earlier write wholly in. The write is large enough to spill pages to the log before it
// commits.
TEST_F(StoreTest, AWriteCutShortBySigkillIsWhollyOut)
{
    constexpr int kCommitted = 3, kRowsPerWrite = 2000;
    const std::vector<Migration> steps = {
        {1,
         "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
         "CREATE TABLE tally (writes INTEGER NOT NULL); INSERT INTO tally VALUES (0)"}};
    int inWrite[2];
    ASSERT_EQ(::pipe(inWrite), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(inWrite[0]);
        std::string error;
        Store store;
        if (!store.Open(path_, steps, error)) ::_exit(2);
        auto use = store.Write();
        if (!store.IsPostgresql()) store.Exec("PRAGMA cache_size = 8");
        const std::string padding(200, 'x');
        for (int w = 0;; ++w) {
            Store::Transaction change(store);
            if (!change.Open()) ::_exit(3);
            for (int i = 0; i < kRowsPerWrite; ++i)
                if (!Statement(store, "INSERT INTO t (name) VALUES (?)").Bind(1, padding).Run()) ::_exit(4);
            if (w == kCommitted) {
                // In the middle of a write: say so and wait to be killed.
                if (::write(inWrite[1], "w", 1) != 1) ::_exit(5);
                ::pause();
            }
            if (!Statement(store, "UPDATE tally SET writes = writes + 1").Run() || !change.Commit()) ::_exit(6);
        }
    }
    ::close(inWrite[1]);
    char mark = 0;
    const bool reached = ::read(inWrite[0], &mark, 1) == 1;
    ::close(inWrite[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(reached) << "the writer ended early with status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, steps, error)) << error;
    auto use = store.Read();
    if (!store.IsPostgresql()) {
        EXPECT_GT(fs::file_size(path_ + "-wal"), 0u);
        Statement check(store, "PRAGMA integrity_check");
        ASSERT_TRUE(check.Step());
        EXPECT_EQ(check.Text(0), "ok");
    }
    Statement rows(store, "SELECT (SELECT COUNT(*) FROM t), (SELECT writes FROM tally)");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), kCommitted * kRowsPerWrite);
    EXPECT_EQ(rows.Int(1), kCommitted);
}

}  // namespace

namespace {

// A change that returns early from its scope leaves nothing behind and the connection outside any
// transaction: the next change begins and commits as usual.
TEST_F(StoreTest, ATransactionLeftWithoutCommitRollsBack)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    auto count = [&store] {
        Statement s(store, "SELECT COUNT(*) FROM t");
        return s.Step() ? s.Int(0) : -1;
    };
    auto addThenGiveUp = [&store](bool giveUp) {
        Store::Transaction change(store);
        if (!change.Open()) return false;
        if (!Statement(store, "INSERT INTO t (name) VALUES (?)").BindAll("a").Run()) return false;
        if (giveUp) return false;  // the early return of a failed check
        return change.Commit();
    };
    EXPECT_FALSE(addThenGiveUp(true));
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(addThenGiveUp(false));
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(
        store.InTransaction([&] { return Statement(store, "INSERT INTO t (name) VALUES ('b')").Run() && false; }));
    EXPECT_EQ(count(), 1);
    // A failed statement inside rolls the earlier ones back too; the schema steps go the same way.
    EXPECT_FALSE(store.InTransaction([&] {
        return Statement(store, "INSERT INTO t (name) VALUES ('c')").Run() &&
               Statement(store, "INSERT INTO t (name) VALUES (NULL)").Run();
    }));
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(store.InTransaction([&] { return Statement(store, "INSERT INTO t (name) VALUES ('d')").Run(); }));
    EXPECT_EQ(count(), 2);
}

TEST_F(StoreTest, BindAllBindsEachValueByItsType)
{
    std::string error;
    Store store;
    ASSERT_TRUE(
        store.Open(path_, {{1, "CREATE TABLE v (i INTEGER, r REAL, s TEXT, n TEXT, o INTEGER, p TEXT)"}}, error))
        << error;
    const std::optional<int> some = 7;
    const std::optional<std::string> none;
    ASSERT_TRUE(Statement(store, "INSERT INTO v VALUES (?, ?, ?, ?, ?, ?)")
                    .BindAll(std::int64_t{1} << 40, 2.5, std::string("三"), nullptr, some, none)
                    .Run());
    Statement s(store, store.IsPostgresql() ? "SELECT i, r, s, n IS NULL, o, p IS NULL, 'real' FROM v"
                                            : "SELECT i, r, s, n IS NULL, o, p IS NULL, typeof(r) FROM v");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Int(0), std::int64_t{1} << 40);
    EXPECT_DOUBLE_EQ(s.Double(1), 2.5);
    EXPECT_EQ(s.Text(2), "三");
    EXPECT_EQ(s.Int(3), 1);
    EXPECT_EQ(s.Int(4), 7);
    EXPECT_EQ(s.Int(5), 1);
    EXPECT_EQ(s.Text(6), "real");
}

// An insert of rows several at a time (RowsInsert) writes every row added, in order, with each value of its type,
// whatever the number of rows against its statements' (a full one, and the halves left of 16 down to 1 on
// PostgreSQL); its tail applies to each row (a key met twice within one statement is passed over); a row the table
// refuses fails the insert, and it writes nothing more.
TEST_F(StoreTest, RowsInsertedSeveralAtATimeAreEachWrittenInOrder)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_,
                           {{1,
                             "CREATE TABLE w (k INTEGER NOT NULL, r REAL, s TEXT NOT NULL, o INTEGER, "
                             "UNIQUE (k, s))"}},
                           error))
        << error;
    const auto text = [](std::size_t i) {
        return "第" + std::to_string(i) + " row, a text longer than one kept in place";
    };
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{15}, RowsInsert::kRows - 1,
                                    RowsInsert::kRows, RowsInsert::kRows + 1, 2 * RowsInsert::kRows + 13}) {
        SCOPED_TRACE(count);
        Store::Transaction change(store);
        ASSERT_TRUE(change.Open());
        ASSERT_TRUE(Statement(store, "DELETE FROM w").Run());
        {
            RowsInsert rows(store, "INSERT INTO w (k, r, s, o)", 4, "ON CONFLICT DO NOTHING");
            for (std::size_t i = 0; i < count; ++i) {
                const std::optional<int> o = i % 3 ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
                ASSERT_TRUE(rows.Add(static_cast<std::int64_t>(i), i + 0.5, text(i), o));
                // Every fifth row once more: passed over, as its key is there.
                if (i % 5 == 0) {
                    ASSERT_TRUE(rows.Add(static_cast<std::int64_t>(i), -1.0, text(i), -1));
                }
            }
            ASSERT_TRUE(rows.Finish());
        }
        Statement s(store, "SELECT k, r, s, o IS NULL, o FROM w ORDER BY rowid");
        std::size_t i = 0;
        for (; s.Step(); ++i) {
            EXPECT_EQ(s.Int(0), static_cast<std::int64_t>(i));
            EXPECT_DOUBLE_EQ(s.Double(1), i + 0.5);
            EXPECT_EQ(s.Text(2), text(i));
            EXPECT_EQ(s.Int(3), i % 3 ? 0 : 1);
            if (i % 3) {
                EXPECT_EQ(s.Int(4), static_cast<std::int64_t>(i));
            }
        }
        EXPECT_EQ(i, count);
        ASSERT_TRUE(change.Commit());
    }
    // A NULL where the table takes none: the insert fails, the rows after it are not written.
    Store::Transaction change(store);
    ASSERT_TRUE(change.Open());
    ASSERT_TRUE(Statement(store, "DELETE FROM w").Run());
    RowsInsert rows(store, "INSERT INTO w (k, r, s, o)", 4);
    bool ok = true;
    for (std::size_t i = 0; i < 3 * RowsInsert::kRows && ok; ++i)
        ok = i == 5 ? rows.Add(std::int64_t{5}, 0.0, nullptr, 0)
                    : rows.Add(static_cast<std::int64_t>(i), 0.0, text(i), 0);
    ok = ok && rows.Finish();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(rows.Finish());
}

// Statements of one parameter each run together (RunEachFor: one round trip on PostgreSQL) run in their order, each
// seeing what those before it did, and any that fails makes the whole false.
TEST_F(StoreTest, StatementsRunEachForOneIdRunInOrderAndFailTogether)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    Store::Transaction change(store);
    ASSERT_TRUE(change.Open());
    EXPECT_TRUE(RunEachFor(store,
                           {"INSERT INTO t (id, name) VALUES (?, 'a')", "UPDATE t SET name = name || 'b' WHERE id = ?",
                            "INSERT INTO t (id, name) SELECT id + 1, name || 'c' FROM t WHERE id = ?"},
                           7));
    {
        Statement s(store, "SELECT id, name FROM t ORDER BY id");
        std::string rows;
        while (s.Step()) rows += std::to_string(s.Int(0)) + "=" + s.Text(1) + ";";
        EXPECT_EQ(rows, "7=ab;8=abc;");
    }
    EXPECT_FALSE(RunEachFor(store, {"DELETE FROM t WHERE id = ?", "INSERT INTO t (id, name) VALUES (?, NULL)"}, 8));
}

// A condition of ids (Store::IdsIn) matches the rows of those ids, however many (one array value on PostgreSQL,
// one value each on SQLite), and the parameter after them is the one BindIds names.
TEST_F(StoreTest, AConditionOfIdsMatchesTheirRowsAndTheParameterAfterThem)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    for (const char* name : {"a", "b", "c", "d", "e"})
        ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES (?)").BindAll(name).Run());
    const struct {
        std::vector<std::int64_t> ids;
        const char* except;  // the parameter after the ids: a name left out
        const char* names;
    } cases[] = {
        {{}, "", ""}, {{3}, "", "c"}, {{3}, "c", ""}, {{5, 1, 3}, "a", "c,e"}, {{2, 99}, "", "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ids.size()) + " ids, but " + c.except);
        auto use = store.Read();
        Statement s(
            store,
            ("SELECT name FROM t WHERE " + store.IdsIn("id", c.ids.size()) + " AND name <> ? ORDER BY id").c_str());
        const int next = s.BindIds(1, c.ids);
        EXPECT_EQ(next, store.IsPostgresql() ? 2 : 1 + static_cast<int>(c.ids.size()));
        s.Bind(next, std::string(c.except));
        std::string names;
        while (s.Step()) names += (names.empty() ? "" : ",") + s.Text(0);
        EXPECT_TRUE(s.Ok());
        EXPECT_EQ(names, c.names);
    }
}

// Statements sent together each read their own rows; one that fails is told by its own step, and neither leaves
// the connection with a statement it believes prepared and is not (the next use of the same texts runs).
TEST_F(StoreTest, StatementsSentTogetherEachReadTheirOwnRows)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES (?)").BindAll(name).Run());
    const struct {
        const char* first;
        bool inSnapshot;
        bool firstRuns;
    } cases[] = {
        // First, while the second text was never prepared: the failure stops what follows it short.
        {"SELECT no_such_column FROM t", true, false}, {"SELECT no_such_column FROM t", false, false},
        {"SELECT COUNT(*) FROM t", false, true},       {"SELECT COUNT(*) FROM t", true, true},
        {"SELECT COUNT(*) FROM t", true, true},  // both prepared now
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + (c.inSnapshot ? ", in a snapshot" : ""));
        {
            auto use = c.inSnapshot ? store.Snapshot() : store.Read();
            Statement first(store, c.first);
            Statement names(store, "SELECT name FROM t WHERE id >= ? ORDER BY id");
            names.BindAll(2);
            Statement::SendTogether({&first, &names});
            EXPECT_EQ(first.Step(), c.firstRuns);
            EXPECT_EQ(first.Ok(), c.firstRuns);
            if (c.firstRuns) {
                EXPECT_EQ(first.Int(0), 3);
            }
            // In a snapshot a failure ends it on PostgreSQL: what follows fails too.
            if (c.firstRuns || !c.inSnapshot) {
                std::string read;
                while (names.Step()) read += names.Text(0);
                EXPECT_TRUE(names.Ok());
                EXPECT_EQ(read, "bc");
            }
        }
        auto use = store.Read();
        Statement after(store, "SELECT name FROM t WHERE id >= ? ORDER BY id");
        ASSERT_TRUE(after.BindAll(3).Step());
        EXPECT_EQ(after.Text(0), "c");
    }
}

// A transaction's last statements sent with its commit: kept whole when they succeed; when one fails nothing of the
// transaction stays (the commit does not run after it), and the connection is out of the transaction for the next.
TEST_F(StoreTest, StatementsSentWithTheCommitAreKeptWholeOrNotAtAll)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    const auto names = [&store] {
        auto use = store.Read();
        Statement s(store, "SELECT name FROM t ORDER BY id");
        std::string read;
        while (s.Step()) read += s.Text(0) + ";";
        return read;
    };
    const struct {
        const char* second;
        bool kept;
        const char* names;
    } cases[] = {
        {"INSERT INTO t (name) VALUES ('second')", true, "before;first;second;"},
        {"INSERT INTO t (name) VALUES (NULL)", false, ""},
        {"INSERT INTO t (id, name) VALUES (1, 'an id taken')", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        ASSERT_TRUE(Statement(store, "DELETE FROM t").Run());
        const bool kept = store.InTransaction([&] {
            if (!Statement(store, "INSERT INTO t (id, name) VALUES (1, 'before')").Run()) return false;
            Statement first(store, "INSERT INTO t (name) VALUES ('first')");
            Statement second(store, c.second);
            Statement::SendTogether({&first, &second}, Statement::Then::Commit);
            return first.Run() && second.Run();
        });
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(names(), c.names);
        EXPECT_TRUE(
            store.InTransaction([&] { return Statement(store, "INSERT INTO t (name) VALUES ('next')").Run(); }));
        EXPECT_EQ(names(), std::string(c.names) + "next;");
    }
}

// A snapshot's last reads sent with its end each read their rows, and the snapshot is over once they are read: on
// PostgreSQL its connection no longer sits in a transaction (before, the snapshot's end went as a message of its own
// when the Use ended), and on both stores a read after the Use sees what was written meanwhile.
TEST_F(StoreTest, ASnapshotsLastReadsSentWithItsEndReadTheirRowsAndEndIt)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES (?)").BindAll(name).Run());
    // The connections of this database waiting inside a transaction, seen from another thread's connection.
    const auto waitingInTransaction = [&store] {
        std::int64_t waiting = -1;
        std::thread([&] {
            auto use = store.Read();
            Statement s(store,
                        "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                        "state = 'idle in transaction' AND pid <> pg_backend_pid()");
            waiting = s.Step() ? s.Int(0) : -1;
        }).join();
        return waiting;
    };
    {
        auto snapshot = store.Snapshot();
        Statement count(store, "SELECT COUNT(*) FROM t");
        Statement names(store, "SELECT name FROM t WHERE id >= ? ORDER BY id");
        names.BindAll(2);
        Statement::SendTogether({&count, &names}, Statement::Then::Commit);
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(count.Int(0), 3);
        std::string read;
        while (names.Step()) read += names.Text(0);
        EXPECT_TRUE(names.Ok());
        EXPECT_EQ(read, "bc");
        if (ServerTestKit::TestOnPostgresql()) {
            EXPECT_EQ(waitingInTransaction(), 0);
        }
    }
    std::thread([&] { EXPECT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('d')").Run()); }).join();
    EXPECT_EQ(ReadCount(store), 4);
    // The next snapshot of the connection begins afresh.
    auto snapshot = store.Snapshot();
    EXPECT_EQ(ReadCount(store), 4);
}

}  // namespace

// Many threads at once, as a busy server runs them: each write reads a row before it writes (the
// lookup of an upload's enterprise, then its row) or writes in a transaction, while readers read
// all along. No write is refused with "database is locked".
TEST_F(StoreTest, ManyWritersAndReadersAtOnceLoseNoWrite)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('seed')").Run());
    constexpr int kWriters = 8, kReaders = 24, kWrites = 1500;
    std::atomic<bool> writing{true};
    std::atomic<int> failed{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([&] {
            while (writing) {
                auto use = store.Read();
                Statement s(store, "SELECT COUNT(*) FROM t");
                if (!s.Step()) ++failed;
                // A server's reads come at the pace of its callers, not in a loop that leaves the
                // writers no core of a small machine (each PostgreSQL reader is a process of its own).
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&] {
            for (int i = 0; i < kWrites; ++i) {
                if (i % 2) {
                    auto use = store.Write();
                    Statement seed(store, "SELECT id FROM t WHERE name = 'seed'");
                    if (!seed.Step() || !Statement(store, "INSERT INTO t (name) VALUES ('w')").Run()) ++failed;
                } else if (!store.InTransaction(
                               [&] { return Statement(store, "INSERT INTO t (name) VALUES ('t')").Run(); })) {
                    ++failed;
                }
            }
        });
    for (auto& t : writers) t.join();
    writing = false;
    for (auto& t : readers) t.join();
    EXPECT_EQ(failed.load(), 0);
    auto use = store.Read();
    Statement rows(store, "SELECT COUNT(*) FROM t");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), 1 + kWriters * kWrites);
}

// A thread gone quiet closes its reader, but not under a Use that holds it; its next read opens one again,
// which sees what was committed meanwhile.
TEST_F(StoreTest, AClosedReaderIsOpenedAgainByTheNextRead)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('a')").Run());
    auto count = [&store] { return ReadCount(store); };
    std::thread([&] {
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(store.Readers(), 1u);
        {
            auto snapshot = store.Snapshot();
            Statement s(store, "SELECT name FROM t");
            store.CloseReaderOfThisThread();  // held: stays
            ASSERT_TRUE(s.Step());
            EXPECT_EQ(s.Text(0), "a");
        }
        EXPECT_EQ(store.Readers(), 1u);
        store.CloseReaderOfThisThread();
        EXPECT_EQ(store.Readers(), 0u);
        store.CloseReaderOfThisThread();  // none left: nothing to do
        ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('b')").Run());
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(store.Readers(), 1u);
    }).join();
}

// The readers opened ahead serve the threads' first reads: with the file's name gone (no connection can be opened
// any more) two threads' first reads at once each read, on a connection of its own, what was committed after the
// readers were opened; a thread gone quiet leaves the rest, and once the file can be opened again the store opens
// the ones taken again.
TEST_F(StoreTest, TheReadersOpenedAheadServeTheThreadsFirstReadsAndAreOpenedAgain)
{
    if (ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "readers are opened ahead on SQLite stores";
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    store.KeepReadersAhead(3);
    EXPECT_EQ(store.ReadersAhead(), 3u);
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('a')").Run());
    const fs::path away = path_ + ".away";
    fs::rename(path_, away);
    // Each thread holds its read while the other reads (each waits a bounded time: a read that found no reader
    // of its own would hold the write connection, which the other would wait for).
    std::atomic<int> ready{0};
    const auto meet = [&ready](int count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (ready < count && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    };
    std::vector<std::int64_t> counts(2, -1);
    std::vector<std::size_t> readers(2, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            {
                auto use = store.Snapshot();
                counts[i] = ReadCount(store);
                ++ready;
                meet(2);
                readers[i] = store.Readers();
                ++ready;
                meet(4);
            }
            store.CloseReaderOfThisThread();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 1}));
    EXPECT_EQ(readers, (std::vector<std::size_t>{2, 2}));
    EXPECT_EQ(store.Readers(), 0u);
    EXPECT_EQ(store.ReadersAhead(), 1u);
    fs::rename(away, path_);
    for (int i = 0; i < 200 && store.ReadersAhead() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(store.ReadersAhead(), 3u);
}

// A text one thread's reader prepared is prepared on the readers opened ahead by the store's own thread: another
// thread's first read of it (a worker renewed once the server was quiet, or one new to a client's calls) takes it
// prepared. Before, each thread's reader prepared every text again on its call's path.
TEST_F(StoreTest, AThreadsFirstReadOfATextAnotherThreadReadFindsItPrepared)
{
    if (ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "readers are opened ahead on SQLite stores";
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    store.KeepReadersAhead(2);
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('a')").Run());
    const auto readOnANewThread = [&store] {
        std::int64_t count = -1;
        std::thread([&] {
            count = ReadCount(store);
            store.CloseReaderOfThisThread();
        }).join();
        return count;
    };
    EXPECT_EQ(readOnANewThread(), 1);
    EXPECT_EQ(store.ReadsPrepared(), 1u);
    for (int i = 0; i < 500 && !(store.ReadersAheadWarm() && store.ReadersAhead() == 2); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(store.ReadersAheadWarm());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(readOnANewThread(), 1);
        EXPECT_EQ(store.ReadsPrepared(), 1u) << round;
    }
}

namespace {

// A connection's prepared statements: once it has run more texts than it keeps, the ones it runs now stay
// prepared (PostgreSQL lists a connection's prepared statements; a dropped one is deallocated). Before, a full
// cache kept the first texts for good and prepared every later one again at each run.
TEST_F(StoreTest, AConnectionKeepsTheTextsItRunsNowPreparedOnceItHasRunMoreThanItKeeps)
{
    if (!ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "a PostgreSQL connection's prepared statements";
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    auto write = store.Write();
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(Statement(store, ("SELECT " + std::to_string(i)).c_str()).Step());
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Statement(store, "SELECT COUNT(*) FROM t WHERE name <> 'now'").Step());
    Statement listed(store, "SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?");
    ASSERT_TRUE(listed.Bind(1, std::string("%name <> 'now'%")).Step());
    EXPECT_EQ(listed.Int(0), 1);
}

// PostgreSQL restarted under an open store (every connection of it gone): the next read, statement and
// transaction run on new connections, and what was committed before is there. A transaction the restart cut
// short is wholly out, and one that runs again after it is in.
TEST_F(StoreTest, APostgresqlRestartedUnderTheStoreLosesNoCommitAndFailsNoLaterCall)
{
    if (!ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "a PostgreSQL store's connections";
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('before')").Run());
    auto count = [&store] { return ReadCount(store); };
    EXPECT_EQ(count(), 1);
    ServerTestKit::PostgresqlTestServer& postgresql = ServerTestKit::PostgresqlTestServer::Get();
    {
        Store::Transaction cut(store);
        ASSERT_TRUE(cut.Open());
        ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('cut')").Run());
        ASSERT_TRUE(postgresql.Restart()) << postgresql.Error();
        EXPECT_FALSE(Statement(store, "INSERT INTO t (name) VALUES ('cut too')").Run());
        EXPECT_FALSE(cut.Commit());
        EXPECT_TRUE(cut.MayRunAgain());  // its connection went before its commit: nothing of it stayed
    }
    EXPECT_EQ(count(), 1);  // the reader's connection went too
    ASSERT_TRUE(postgresql.Restart()) << postgresql.Error();
    EXPECT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('after')").Run());
    ASSERT_TRUE(postgresql.Restart()) << postgresql.Error();
    EXPECT_TRUE(store.InTransaction([&] { return Statement(store, "INSERT INTO t (name) VALUES ('again')").Run(); }));
    ASSERT_TRUE(postgresql.Restart()) << postgresql.Error();
    {
        auto snapshot = store.Snapshot();
        Statement s(store, "SELECT name FROM t ORDER BY id");
        std::string names;
        while (s.Step()) names += s.Text(0) + ";";
        EXPECT_EQ(names, "before;after;again;");
    }
}

// A PostgreSQL store whose path to its database is cut (the connections closed, new ones refused): a call fails
// within its StoreCall's bound, having tried to connect again meanwhile (before, each statement waited for the
// database the reconnection's whole bound, and each retry again); the calls after it fail at once, trying no
// connection but a probe at most every second; once the path is back a probe finds the database and calls and
// writes go through again.
TEST_F(StoreTest, APostgresqlStoreCutOffFailsWithinTheCallThenAtOnceUntilAProbeFindsItAgain)
{
    if (!ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "a PostgreSQL store's path to its database";
    ServerTestKit::StoreRelay relay;
    ASSERT_TRUE(relay.Ok());
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(relay.Address(path_.substr(path_.rfind('/') + 1)), kFirst, error)) << error;
    ASSERT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('before')").Run());
    auto count = [&store] { return ReadCount(store); };
    EXPECT_EQ(count(), 1);

    relay.Cut();
    const auto start = std::chrono::steady_clock::now();
    {
        const StoreCall call(std::chrono::milliseconds(1500));
        EXPECT_EQ(count(), -1);
        EXPECT_FALSE(StoreCall::MayHaveChanged());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kReconnectMs))
        << "the call waited past its bound";
    const int tried = relay.RefusedConnections();
    EXPECT_GT(tried, 1) << "the call did not try the database again while it waited";
    {
        const StoreCall call(std::chrono::milliseconds(1500));
        EXPECT_EQ(count(), -1);
        EXPECT_FALSE(Statement(store, "INSERT INTO t (name) VALUES ('cut')").Run());
        EXPECT_TRUE(StoreCall::MayHaveChanged());  // an insert was on its way: in doubt for the caller
        EXPECT_FALSE(
            store.InTransaction([&] { return Statement(store, "INSERT INTO t (name) VALUES ('cut')").Run(); }));
    }
    // One probe at most (were the machine so slow that a second passed between the calls).
    EXPECT_LE(relay.RefusedConnections(), tried + 1) << "a database found unreachable was waited for again";

    relay.Lift();
    bool back = false;
    for (int i = 0; i < 50 && !back; ++i) {
        const StoreCall call;
        back = count() == 1;
        if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(back) << "no probe found the database again";
    EXPECT_TRUE(Statement(store, "INSERT INTO t (name) VALUES ('after')").Run());
    EXPECT_TRUE(store.InTransaction([&] { return Statement(store, "INSERT INTO t (name) VALUES ('again')").Run(); }));
    EXPECT_EQ(count(), 3);
}

// Two stores on one PostgreSQL database, as two server processes: a transaction that read a row another one
// changed before it committed loses (a serialization failure) and InTransaction runs it again, which then reads
// the other's change; no change is lost.
TEST_F(StoreTest, APostgresqlTransactionThatLosesToAnotherRunsAgain)
{
    if (!ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "transactions of two processes on one database";
    std::string error;
    Store one, other;
    ASSERT_TRUE(one.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(other.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(Statement(one, "INSERT INTO t (id, name) VALUES (1, '0')").Run());
    int runs = 0;
    const bool kept = one.InTransaction([&] {
        ++runs;
        Statement read(one, "SELECT name FROM t WHERE id = 1");
        if (!read.Step()) return false;
        const int seen = std::stoi(read.Text(0));
        if (runs == 1) {
            // Another process adds its change between this one's read and its write.
            std::thread([&] { EXPECT_TRUE(Statement(other, "UPDATE t SET name = '10' WHERE id = 1").Run()); }).join();
        }
        return Statement(one, "UPDATE t SET name = ? WHERE id = 1").BindAll(std::to_string(seen + 1)).Run();
    });
    EXPECT_TRUE(kept);
    EXPECT_EQ(runs, 2);
    auto use = one.Read();
    Statement s(one, "SELECT name FROM t WHERE id = 1");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Text(0), "11");
}

// Two stores on one PostgreSQL database, as two server processes, each adding a row of its own once it found none
// (as an upload's first block makes its row), the other's change made between the first one's look and its insert:
// serializable, the first loses to the other (their rows' keys lie on one index page, which both looked at) and runs
// again; read committed, it does not. Each keeps its row.
TEST_F(StoreTest, APostgresqlReadCommittedTransactionDoesNotLoseToAnotherOnesNewRow)
{
    if (!ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "transactions of two processes on one database";
    struct Case {
        const char* name;
        Store::Isolation isolation;
        int runs;
    } cases[] = {
        {"serializable", Store::Isolation::Serializable, 2},
        {"read committed", Store::Isolation::ReadCommitted, 1},
    };
    std::string error;
    Store one, other;
    ASSERT_TRUE(one.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(other.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(Statement(one, "INSERT INTO t (id, name) VALUES (100, 'before')").Run());
    const auto none = [](Store& store, int id) {
        Statement look(store, "SELECT name FROM t WHERE id = ?");
        return !look.BindAll(id).Step() && look.Ok();
    };
    const auto add = [](Store& store, int id) {
        return Statement(store, "INSERT INTO t (id, name) VALUES (?, 'added')").BindAll(id).Run();
    };
    int mine = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mine += 2;
        const int theirs = mine + 1;
        int runs = 0;
        const bool kept = one.InTransaction(
            [&] {
                ++runs;
                if (!none(one, mine)) return false;
                if (runs == 1)
                    std::thread([&] {
                        EXPECT_TRUE(other.InTransaction([&] { return none(other, theirs) && add(other, theirs); },
                                                        nullptr, c.isolation));
                    }).join();
                return add(one, mine);
            },
            nullptr, c.isolation);
        EXPECT_TRUE(kept);
        EXPECT_EQ(runs, c.runs);
        auto use = one.Read();
        Statement s(one, "SELECT count(*) FROM t WHERE id = ? OR id = ?");
        ASSERT_TRUE(s.BindAll(mine, theirs).Step());
        EXPECT_EQ(s.Int(0), 2);
    }
}

// Statements failing on many threads at once (each on its own read connection) each leave their line on standard
// error whole: the server's log is read line by line. Each line went out in pieces before, and the pieces of
// several threads came between one another ("PlatformServer: statement failed: PlatformServer: ...").
TEST_F(StoreTest, FailuresOnManyThreadsAtOnceEachLeaveOneWholeLine)
{
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    constexpr int kThreads = 16, kFailures = 100;
    const fs::path log = dir_ / "stderr.txt";
    std::fflush(stderr);
    const int kept = ::dup(2);
    const int to = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(kept, 0);
    ASSERT_GE(to, 0);
    ::dup2(to, 2);
    ::close(to);
    std::atomic<int> failed{0};
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&] {
                for (int k = 0; k < kFailures; ++k) {
                    auto use = store.Read();
                    Statement s(store, "SELECT no_such_column FROM t");
                    if (!s.Step() && !s.Ok()) ++failed;
                }
            });
        for (std::thread& t : threads) t.join();
    }
    std::fflush(stderr);
    ::dup2(kept, 2);
    ::close(kept);
    std::ifstream in(log);
    int lines = 0, whole = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const bool one =
            line.rfind("PlatformServer: ", 0) == 0 && line.find("PlatformServer: ", 1) == std::string::npos;
        if (one) ++whole;
        else if (lines - whole < 3) ADD_FAILURE() << "a line in pieces: " << line;
    }
    EXPECT_EQ(failed, kThreads * kFailures);
    EXPECT_EQ(lines, failed.load());
    EXPECT_EQ(whole, lines);
}

// Two changes of one process at once on PostgreSQL, each a request's: the second runs whole (begun, written,
// committed) while the first is inside its work, on a write connection of its own; both read and raise one
// counter, so the first loses to the second at its write and runs again: neither is lost nor answered as a
// failure. With one write connection a process the second waited for the first to end (the first's wait for it,
// bounded only so that such a store fails instead of hanging, ran out).
TEST_F(StoreTest, TwoChangesOfOneProcessRunAtOnceAndTheOneThatLosesRunsAgain)
{
    if (!ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "a SQLite store keeps one write connection";
    std::string error;
    Store store;
    ASSERT_TRUE(store.Open(path_, kFirst, error)) << error;
    ASSERT_TRUE(Statement(store, "INSERT INTO t (id, name) VALUES (1, '0')").Run());
    const auto raise = [&store](const std::function<void()>& betweenReadAndWrite) {
        Statement read(store, "SELECT name FROM t WHERE id = 1");
        if (!read.Step()) return false;
        const int seen = std::stoi(read.Text(0));
        betweenReadAndWrite();
        return Statement(store, "UPDATE t SET name = ? WHERE id = 1").BindAll(std::to_string(seen + 1)).Run();
    };
    constexpr auto kBound = std::chrono::seconds(30);
    std::mutex mutex;
    std::condition_variable changed;
    bool firstInside = false, secondDone = false, secondRanMeanwhile = false;
    int firstRuns = 0;
    std::thread first([&] {
        EXPECT_TRUE(store.InTransaction([&] {
            return raise([&] {
                if (++firstRuns > 1) return;
                std::unique_lock<std::mutex> lock(mutex);
                firstInside = true;
                changed.notify_all();
                secondRanMeanwhile = changed.wait_for(lock, kBound, [&] { return secondDone; });
            });
        }));
    });
    std::thread second([&] {
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, kBound, [&] { return firstInside; });
        }
        EXPECT_TRUE(store.InTransaction([&] { return raise([] {}); }));
        std::lock_guard<std::mutex> lock(mutex);
        secondDone = true;
        changed.notify_all();
    });
    first.join();
    second.join();
    EXPECT_TRUE(secondRanMeanwhile);
    EXPECT_EQ(firstRuns, 2);
    EXPECT_GE(store.Writers(), 2u);
    auto use = store.Read();
    Statement s(store, "SELECT name FROM t WHERE id = 1");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Text(0), "2");
}

}  // namespace
