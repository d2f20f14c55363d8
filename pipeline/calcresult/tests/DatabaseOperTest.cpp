#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "TestKit/TempFolder.h"
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

class DatabaseOperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CQVDMDatabaseOper::SetLockWait(200);
        ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(File("CalResult.mdb"), 5));
    }
    void TearDown() override
    {
        CQVDMDatabaseOper::SetLockWait(300000);
        SetCurrentDbVersion(2);
    }
    std::string File(const char* name) const { return dir_.Path() + name; }
    static CString W(const std::string& s) { return CString(os::text::FromUtf8(s)); }

    TestKit::TempFolder dir_{"calresult"};
    CQVDMDatabaseOper db_;
};

// A child process that holds the database lock until it is killed.
pid_t HoldDatabaseLock(int& readyFd)
{
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        os::NamedLock lock(L"QVDM_TAVRELTJ_DB_OPER");
        char c = lock.Acquire() ? 'y' : 'n';
        ssize_t ignored = write(ready[1], &c, 1);
        (void)ignored;
        for (;;) pause();
    }
    close(ready[1]);
    readyFd = ready[0];
    return child;
}

}  // namespace

// Operations take again the connection the last one gave back; each sees the file as it is when it
// begins, whatever happened to it in between.
TEST_F(DatabaseOperTest, EachOperationSeesTheFileAsItIsNow)
{
    const std::string path = File("CalResult.mdb");
    ASSERT_TRUE(db_.Open(W(path), true));
    int version = -1;
    ASSERT_TRUE(QVResultTestKit::RunSql(path, "UPDATE VersionTable SET VersionNumber=4"));
    EXPECT_TRUE(db_.ReadDbVersion(version));
    EXPECT_EQ(version, 4);  // written by another connection

    std::filesystem::remove(path);
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(path, 5));
    EXPECT_TRUE(db_.ReadDbVersion(version));
    EXPECT_EQ(version, 5);  // another file at the path, not the removed one still open

    std::ofstream(path) << "this is no database, only some text that is long enough to have a page of it";
    EXPECT_FALSE(db_.ReadDbVersion(version));  // overwritten in place

    // A database in write-ahead-log mode: its connection goes after each operation, so no change
    // stays in the log beside the file.
    std::filesystem::remove(path);
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(path, 5));
    ASSERT_TRUE(QVResultTestKit::RunSql(path, "PRAGMA journal_mode=WAL"));
    EXPECT_TRUE(db_.ExecuteAllOrNone({L"UPDATE VersionTable SET VersionNumber=4"}));
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_TRUE(db_.ReadDbVersion(version));
    EXPECT_EQ(version, 4);
}

TEST_F(DatabaseOperTest, OpenChoosesFileAndTables)
{
    ASSERT_TRUE(db_.Open(W(File("CalResult.mdb")), true));
    EXPECT_EQ(CurrentDbVersion(), 5);
    EXPECT_EQ(db_.Tables().ResultMapping, L"ResultMappingTable_QD");
    EXPECT_FALSE(db_.Open(W(File("missing.mdb")), false));  // keeps the file and the tables
    EXPECT_EQ(db_.Tables().Eng, L"EngTable_QD");
    EXPECT_EQ(db_.DatabasePath(), W(File("CalResult.mdb")));

    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(File("v4.mdb"), 4));
    ASSERT_TRUE(db_.Open(W(File("v4.mdb")), false));
    EXPECT_EQ(CurrentDbVersion(), 4);
    EXPECT_EQ(db_.Tables().Eng, L"EngTable_DE");

    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(File("empty.mdb"), 5));
    ASSERT_TRUE(QVResultTestKit::RunSql(File("empty.mdb"), "DELETE FROM VersionTable"));
    EXPECT_FALSE(db_.Open(W(File("empty.mdb")), true));  // switched, then failed
    EXPECT_EQ(db_.Tables().Eng, L"EngTable_QD");
    EXPECT_EQ(db_.DatabasePath(), W(File("empty.mdb")));

    std::ofstream(File("text.mdb")) << "this is no database, only some text that is long enough to have a page of it";
    EXPECT_FALSE(db_.Open(W(File("text.mdb")), true));
    EXPECT_EQ(CurrentDbVersion(), 4);
}

// A results database from elsewhere whose version table is a view that recurses for ever: the
// file's query is not run, and the open fails at once.
TEST_F(DatabaseOperTest, AVersionTableThatIsAViewIsNotRun)
{
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(File("view.mdb"), 5));
    ASSERT_TRUE(QVResultTestKit::RunSql(File("view.mdb"),
                                        "DROP TABLE VersionTable; CREATE VIEW VersionTable AS WITH RECURSIVE r(n) AS "
                                        "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n AS VersionNumber FROM r "
                                        "ORDER BY n DESC"));
    EXPECT_FALSE(db_.Open(W(File("view.mdb")), true));
}

// Results databases from elsewhere that would pass as done with no results, or cost gigabytes: each
// fails its open or its load, with a text naming the file and what of it is refused; a good copy of the
// same results loads them all.
TEST_F(DatabaseOperTest, HostileResultsFailTheirOpenOrLoadWithTheFileNamed)
{
    CalResultSet saved = QVResultTestKit::GenerateResultSet(QVResultTestKit::GeneratorOptions{});
    ASSERT_TRUE(db_.Open(W(File("CalResult.mdb")), true));
    ASSERT_TRUE(db_.SaveResultData(saved));
    using QVResultTestKit::Hostility;
    struct Case {
        const char* name;
        std::optional<Hostility> how;
        bool opens;
        std::string error;  // before ": <file>"
    } cases[] = {
        {"good.mdb", std::nullopt, true, ""},
        {"view.mdb", Hostility::RecursiveResultView, false, "ResultTable_QD is a view, not a table"},
        {"generated.mdb", Hostility::GeneratedFloorColumn, false, "FloorTable_QD.EngFloor is a generated column"},
        {"long.mdb", Hostility::LongResultText, true,
         "a value or statement past the reader's lengths (values 1048576 bytes, statements 1048576 bytes): string "
         "or blob too big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(File("CalResult.mdb"), File(c.name));
        std::string error;
        if (c.how) {
            ASSERT_TRUE(QVResultTestKit::MakeHostile(File(c.name), *c.how, &error)) << error;
        }
        CQVDMDatabaseOper db;
        testing::internal::CaptureStderr();  // the message box of a file that does not open
        ASSERT_EQ(db.Open(W(File(c.name)), true), c.opens);
        testing::internal::GetCapturedStderr();
        CalResultSet loaded;
        if (c.opens) {
            EXPECT_EQ(db.LoadFloorResults({}, L"", L"", loaded, true), c.error.empty());
        }
        EXPECT_EQ(loaded.Entries.size(), c.error.empty() ? saved.Entries.size() : 0u);
        EXPECT_EQ(os::text::ToUtf8(db.GetLastErrorText()), c.error.empty() ? "" : c.error + ": " + File(c.name));
    }
}

TEST_F(DatabaseOperTest, StatementsAndTheirFailures)
{
    ASSERT_TRUE(db_.Open(W(File("CalResult.mdb")), true));
    dblink::ConnectionPtr conn;
    ASSERT_TRUE(db_.Connect(conn));
    EXPECT_TRUE(db_.ExecuteSql(*conn, L"INSERT INTO FloorTable_QD ([EngFloor]) VALUES ('1F');"));
    EXPECT_EQ(db_.GetLastInsertId(*conn), 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db_.ExecuteSql(*conn, L"DELETE * FROM Nowhere;"));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.rfind("DELETE * FROM Nowhere;no such table: Nowhere", 0), 0u) << output;
    EXPECT_EQ(db_.OpenRecordset(*conn, L"SELECT * FROM Nowhere"), nullptr);
    db_.CloseConnection(conn);
    EXPECT_EQ(conn, nullptr);
    ASSERT_TRUE(db_.Connect(conn));
    conn->Close();
    EXPECT_EQ(db_.GetLastInsertId(*conn), -1);  // the query cannot be opened
    db_.CloseConnection(conn);

    EXPECT_TRUE(db_.WriteDbVersion(7));
    int version = 0;
    EXPECT_TRUE(db_.ReadDbVersion(version));
    EXPECT_EQ(version, 7);
    EXPECT_TRUE(db_.NeedsUpgrade(4));
    EXPECT_FALSE(db_.NeedsUpgrade(5));
}

TEST_F(DatabaseOperTest, ConnectionThatCannotOpenIsShown)
{
    uikit::ScriptedPrompter prompter;
    ASSERT_TRUE(db_.Open(W(File("CalResult.mdb")), true));
    std::filesystem::remove(File("CalResult.mdb"));
    int version = 0;
    EXPECT_FALSE(db_.ReadDbVersion(version));
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].Find(L"box:Tavrel土建:"), 0) << os::text::ToUtf8(prompter.Shown()[0]);
}

TEST_F(DatabaseOperTest, ListsAndFilters)
{
    CString out = L"kept";
    EXPECT_FALSE(CQVDMDatabaseOper::BuildTextInList({}, L"ComponentTable_QD", L"CompGUID", out));
    EXPECT_EQ(out, L"kept");
    EXPECT_TRUE(CQVDMDatabaseOper::BuildTextInList({L"g1", L"B'1"}, L"ComponentTable_QD", L"CompGUID", out));
    EXPECT_EQ(out, L"ComponentTable_QD.[CompGUID] IN ('g1','B''1')");
    EXPECT_TRUE(CQVDMDatabaseOper::BuildIntInList({3, -5}, L"T", L"ID", out));
    EXPECT_EQ(out, L"T.[ID] IN (3,-5)");
    const struct {
        const wchar_t* text;
        bool set;
    } filters[] = {{L"", false}, {L"0", false}, {L"-1", false}, {L"00", true}, {L" ", true}, {L"010101001", true}};
    for (const auto& f : filters)
        EXPECT_EQ(CQVDMDatabaseOper::IsFilterValue(f.text), f.set) << os::text::ToUtf8(f.text);
    auto columns = CQVDMDatabaseOper::QualifiedColumns(L"EngTable_DE");
    ASSERT_EQ(columns.size(), 7u);
    EXPECT_EQ(columns[0], L"EngTable_DE.[ID]");
    EXPECT_EQ(columns[1], L"EngTable_DE.[QDCode]");
    EXPECT_EQ(CQVDMDatabaseOper::QualifiedColumns(L"ResultTable_QD").size(), 11u);
    EXPECT_TRUE(CQVDMDatabaseOper::QualifiedColumns(L"VersionTable").empty());
}

// Another process holding the lock makes an operation give up after its wait, touching nothing;
// a holder killed outright frees it. The holding thread may wait for it again inside an operation.
TEST_F(DatabaseOperTest, DatabaseLock)
{
    ASSERT_TRUE(db_.Open(W(File("CalResult.mdb")), true));
    const auto before = std::filesystem::last_write_time(File("CalResult.mdb"));
    int ready = -1;
    const pid_t child = HoldDatabaseLock(ready);
    ASSERT_GT(child, 0);
    char c = 0;
    ASSERT_EQ(read(ready, &c, 1), 1);
    ASSERT_EQ(c, 'y');
    int version = 42;
    EXPECT_FALSE(db_.ReadDbVersion(version));
    EXPECT_EQ(version, 42);
    // Operations with nothing to do succeed without waiting for the lock.
    EXPECT_TRUE(db_.SaveObjectNums({}));
    EXPECT_TRUE(db_.SaveSysVariables({}));
    EXPECT_TRUE(db_.UpdateUserEditResults({}));
    EXPECT_TRUE(db_.DeleteMappingRows({}));
    EXPECT_TRUE(db_.KeepObjectNumFloors({}));
    EXPECT_TRUE(db_.DeleteResultsByKeys(L"", L"", ResultDeleteKeys{L"1F", L"", {{L"g"}}}));  // no quality floor
    EXPECT_EQ(std::filesystem::last_write_time(File("CalResult.mdb")), before);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready);

    CQVDMDatabaseOper::SetLockWait(10000);
    OperationFrame outer(db_);
    ASSERT_TRUE(outer);
    EXPECT_TRUE(db_.ReadDbVersion(version));
    EXPECT_EQ(version, 5);
}
