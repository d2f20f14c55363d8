#include <gtest/gtest.h>

#include "DbLink/Database.h"
#include "DbTestEnv.h"
#include "os/TextCodec.h"

// The streaming forms of the SQLite connection: forward cursors, prepared statements with bound
// values, the new row's key, and the Access forms they run.
namespace {

class SqliteCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_ = std::make_unique<DbTestEnv>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        file_ = (env_->dir / "CalResult.mdb").string();
        DbTestEnv::Sql(
            file_,
            "CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, [Code] TEXT, [N] INTEGER, [V] FLOAT, [F] BIT);"
            "INSERT INTO t (Code, N, V, F) VALUES ('007', 5, 1.5, -1), ('a''b', NULL, 0, 0), ('x', 3, 2, 1);");
        conn_ = dblink::CreateSqliteConnection();
        conn_->Open(CString(os_path()), L"", L"");
    }
    std::wstring os_path() const { return std::wstring(file_.begin(), file_.end()); }

    std::vector<CString> Column(const CString& sql)
    {
        std::vector<CString> values;
        for (auto c = conn_->OpenCursor(sql); !c->IsEOF(); c->MoveNext())
            values.push_back(c->IsNull(0) ? L"<null>" : c->GetText(0));
        return values;
    }

    std::unique_ptr<DbTestEnv> env_;
    std::string file_;
    dblink::ConnectionPtr conn_;
};

}  // namespace

TEST_F(SqliteCursorTest, CursorReadsColumnsByNameInEveryForm)
{
    auto c = conn_->OpenCursor(L"SELECT TOP 2 * FROM t ORDER BY [ID];");
    ASSERT_FALSE(c->IsEOF());
    EXPECT_EQ(c->GetText(L"code"), L"007");
    EXPECT_EQ(c->GetInt(L"N"), 5);
    EXPECT_DOUBLE_EQ(c->GetDouble(L"V"), 1.5);
    EXPECT_TRUE(c->GetFlag(L"F"));
    EXPECT_FALSE(c->IsNull(L"N"));
    c->MoveNext();
    EXPECT_EQ(c->GetText(L"Code"), L"a'b");
    EXPECT_TRUE(c->IsNull(L"N"));
    EXPECT_EQ(c->GetInt(L"N"), 0);
    EXPECT_EQ(c->GetText(L"N"), L"");
    EXPECT_FALSE(c->GetFlag(L"F"));
    EXPECT_THROW(c->GetText(L"Nope"), dblink::DbError);
    c->MoveNext();
    EXPECT_TRUE(c->IsEOF());
    EXPECT_THROW(c->GetText(0), dblink::DbError);
    c->MoveNext();  // stays at the end
    EXPECT_TRUE(c->IsEOF());

    EXPECT_TRUE(conn_->OpenCursor(L"SELECT * FROM t WHERE ID > 99")->IsEOF());
    EXPECT_THROW(conn_->OpenCursor(L"SELECT * FROM nowhere"), dblink::DbError);
    EXPECT_THROW(conn_->OpenCursor(L"SELECT 1; SELECT 2"), dblink::DbError);
    // A flag written by SQLite's own TRUE (1) reads as true as well.
    EXPECT_EQ(Column(L"SELECT [Code] FROM t WHERE [F]<>0 ORDER BY ID"), (std::vector<CString>{L"007", L"x"}));
}

TEST_F(SqliteCursorTest, PreparedStatementsBindAndGiveTheNewKey)
{
    auto insert = conn_->Prepare(L"INSERT INTO t ([Code], [N], [V], [F]) VALUES (?, ?, ?, ?);");
    conn_->BeginTrans();
    for (int i = 0; i < 3; ++i) {
        insert->BindText(1, CString::Formatted(L"0%d'", i));
        if (i == 1) insert->BindNull(2);
        else insert->BindInt(2, i);
        insert->BindDouble(3, i * 0.5);
        insert->BindFlag(4, i == 2);
        EXPECT_EQ(insert->Execute(), 1);
        EXPECT_EQ(conn_->LastInsertId(), 4 + i);
    }
    conn_->CommitTrans();
    EXPECT_EQ(Column(L"SELECT [Code] & '|' & Nz([N], 'null') & '|' & [F] FROM t WHERE ID > 3"),
              (std::vector<CString>{L"00'|0|0", L"01'|null|0", L"02'|2|-1"}));
    // SELECT @@IDENTITY on the same connection gives the same key.
    auto identity = conn_->OpenCursor(L"SELECT @@IDENTITY AS LastInsertID");
    EXPECT_EQ(identity->GetInt(L"LastInsertID"), 6);

    auto update = conn_->Prepare(L"UPDATE t SET [N]=? WHERE [ID]=?");
    update->BindInt(1, 42);
    update->BindInt(2, 1);
    EXPECT_EQ(update->Execute(), 1);
    update->BindInt(2, 99);
    EXPECT_EQ(update->Execute(), 0);
    EXPECT_EQ(Column(L"SELECT [N] FROM t WHERE ID=1"), (std::vector<CString>{L"42"}));

    EXPECT_THROW(conn_->Prepare(L"INSERT INTO nowhere VALUES (?)"), dblink::DbError);
    EXPECT_THROW(insert->BindInt(9, 1), dblink::DbError);
    auto bad = conn_->Prepare(L"INSERT INTO t ([ID]) VALUES (?)");
    bad->BindInt(1, 1);
    EXPECT_THROW(bad->Execute(), dblink::DbError);  // the key is taken
}

// Keys are never reused, also after the rows with the largest keys were deleted.
TEST_F(SqliteCursorTest, TablesOfTheAccessDialect)
{
    conn_->Execute(
        L"CREATE TABLE SysVariableTable (ID autoincrement(1,1) primary key, [VarName] varchar(100), "
        L"[VarExpression] MEMO, [VarValue] FLOAT, [EngFloor] varchar(100), [Unit] varchar(20) );");
    conn_->Execute(L"INSERT INTO SysVariableTable ([VarName], [VarExpression]) VALUES ('a', '007');");
    conn_->Execute(L"INSERT INTO SysVariableTable ([VarName], [VarExpression]) VALUES ('b', \"0.50\");");
    conn_->Execute(L"DELETE * FROM SysVariableTable WHERE [VarName]='b';");
    conn_->Execute(L"INSERT INTO SysVariableTable ([VarName], [VarExpression]) VALUES ('c', '1e3');");
    EXPECT_EQ(Column(L"SELECT [ID] & ':' & [VarExpression] FROM SysVariableTable ORDER BY ID"),
              (std::vector<CString>{L"1:007", L"3:1e3"}));
    conn_->Execute(L"UPDATE t SET [F]=true WHERE [ID]=2;");
    EXPECT_EQ(Column(L"SELECT [F] FROM t WHERE [F]=TRUE ORDER BY ID"), (std::vector<CString>{L"-1", L"-1"}));
}

// A version-4 code column holds integers; made a text column, its values become texts that read
// back as they were, and texts saved afterwards keep their leading zeros.
TEST_F(SqliteCursorTest, AlterColumnRebuildsTheTable)
{
    conn_->Execute(
        L"CREATE TABLE EngTable_QD (ID autoincrement(1,1) primary key, [QDCode] int DEFAULT 0, [QDName] varchar(50), "
        L"[Height] FLOAT);");
    conn_->Execute(L"CREATE INDEX eng_name ON EngTable_QD ([QDName]);");
    for (int i = 0; i < 3; ++i)
        conn_->Execute(
            CString::Formatted(L"INSERT INTO EngTable_QD ([QDCode], [QDName]) VALUES (%d, 'n%d');", 10 + i, i));
    conn_->Execute(L"DELETE * FROM EngTable_QD WHERE ID=3;");

    conn_->Execute(L"ALTER TABLE EngTable_QD ALTER COLUMN [QDCode] varchar(50) DEFAULT \"0\";");
    conn_->Execute(L"ALTER TABLE EngTable_QD ALTER COLUMN [QDName] varchar(255);");
    EXPECT_EQ(Column(L"SELECT typeof([QDCode]) & ':' & [QDCode] FROM EngTable_QD ORDER BY ID"),
              (std::vector<CString>{L"text:10", L"text:11"}));
    conn_->Execute(L"INSERT INTO EngTable_QD ([QDCode], [QDName]) VALUES ('007', 'x');");
    conn_->Execute(L"INSERT INTO EngTable_QD ([QDName]) VALUES ('y');");
    EXPECT_EQ(Column(L"SELECT [ID] & ':' & [QDCode] FROM EngTable_QD WHERE ID > 2 ORDER BY ID"),
              (std::vector<CString>{L"4:007", L"5:0"}));
    EXPECT_EQ(Column(L"SELECT name FROM sqlite_master WHERE tbl_name='EngTable_QD' ORDER BY name"),
              (std::vector<CString>{L"EngTable_QD", L"eng_name"}));

    // A failing rebuild leaves the table as it was.
    EXPECT_THROW(conn_->Execute(L"ALTER TABLE EngTable_QD ALTER COLUMN [Nope] varchar(5);"), dblink::DbError);
    EXPECT_THROW(conn_->Execute(L"ALTER TABLE Nowhere ALTER COLUMN [QDCode] varchar(5);"), dblink::DbError);
    conn_->Execute(L"CREATE TABLE Pair (ID autoincrement(1,1) primary key, [K] int UNIQUE);");
    conn_->Execute(L"INSERT INTO Pair ([K]) VALUES (1);");
    conn_->Execute(L"INSERT INTO Pair ([K]) VALUES (2);");
    EXPECT_THROW(conn_->Execute(L"ALTER TABLE Pair ALTER COLUMN [K] int CHECK ([K] > 1);"), dblink::DbError);
    EXPECT_EQ(Column(L"SELECT sql FROM sqlite_master WHERE name='Pair'"),
              (std::vector<CString>{L"CREATE TABLE Pair (ID INTEGER PRIMARY KEY AUTOINCREMENT, [K] int UNIQUE)"}));
    EXPECT_EQ(Column(L"SELECT COUNT(*) FROM Pair"), (std::vector<CString>{L"2"}));
}

// The two-table update of the Access dialect runs as SQLite's UPDATE ... FROM.
TEST_F(SqliteCursorTest, TwoTableUpdate)
{
    conn_->Execute(L"CREATE TABLE M (ID INTEGER PRIMARY KEY, [ResultID] INTEGER)");
    conn_->Execute(L"CREATE TABLE R (ID INTEGER PRIMARY KEY, [UserEditResult] TEXT)");
    conn_->Execute(L"INSERT INTO M VALUES (1, 10), (2, 20)");
    conn_->Execute(L"INSERT INTO R VALUES (10, ''), (20, '')");
    conn_->Execute(L"UPDATE M,R SET R.[UserEditResult]='e''1' WHERE M.[ResultID]=R.[ID] AND M.[ID]=2;");
    EXPECT_EQ(Column(L"SELECT [UserEditResult] FROM R ORDER BY ID"), (std::vector<CString>{L"", L"e'1"}));
    conn_->Execute(L"UPDATE R SET R.[UserEditResult]='x', R.[ID]=11 WHERE R.[ID]=10");
    EXPECT_EQ(Column(L"SELECT [ID] & [UserEditResult] FROM R ORDER BY ID"), (std::vector<CString>{L"11x", L"20e'1"}));
}

// A bound text is the statement's own: it outlives the caller's string, stays for the next run
// until bound again, and a place's text may grow, shrink or go beyond ASCII from row to row.
TEST_F(SqliteCursorTest, BoundTextsStayTheStatementsOwnUntilBoundAgain)
{
    auto insert = conn_->Prepare(L"INSERT INTO t ([Code], [N]) VALUES (?, ?);");
    {
        const CString first(300, L'长');
        insert->BindText(1, first);
    }
    const CString texts[] = {L"", L"short", L"砼等级C30~~0.2*0.3", CString(5000, L'x') + L"尾"};
    int n = 0;
    insert->BindInt(2, n++);
    EXPECT_EQ(insert->Execute(), 1);
    insert->BindInt(2, n++);
    EXPECT_EQ(insert->Execute(), 1);  // the same text again
    for (const CString& text : texts) {
        CString copy = text;
        insert->BindText(1, copy);
        copy = L"changed";
        insert->BindInt(2, n++);
        EXPECT_EQ(insert->Execute(), 1);
    }
    EXPECT_THROW(insert->BindText(3, L"x"), dblink::DbError);

    std::wstring buffer = L"left over";
    std::vector<CString> read;
    for (auto c = conn_->OpenCursor(L"SELECT [Code] FROM t WHERE [N] IS NOT NULL AND ID > 3 ORDER BY ID"); !c->IsEOF();
         c->MoveNext()) {
        c->GetTextInto(0, buffer);
        read.emplace_back(buffer);
    }
    const CString first(300, L'长');
    EXPECT_EQ(read, (std::vector<CString>{first, first, texts[0], texts[1], texts[2], texts[3]}));
    auto nulls = conn_->OpenCursor(L"SELECT [N] FROM t WHERE [N] IS NULL");
    nulls->GetTextInto(0, buffer);
    EXPECT_EQ(buffer, L"");
}

// A text bound as UTF-8 is stored as the same text bound wide would be, and is the statement's own
// as soon as it is bound.
TEST_F(SqliteCursorTest, Utf8TextsAreStoredAsTheirWideForm)
{
    auto insert = conn_->Prepare(L"INSERT INTO t ([Code], [N]) VALUES (?, ?);");
    const CString texts[] = {L"", L"砼等级C30~~0.2*0.3@@", CString(5000, L'长')};
    int n = 100;
    for (const CString& text : texts) {
        insert->BindText(1, text);
        insert->BindInt(2, n++);
        insert->Execute();
        std::string bytes = os::text::ToUtf8(text);
        insert->BindUtf8(1, bytes);
        bytes.assign(bytes.size(), 'x');
        insert->BindInt(2, n++);
        insert->Execute();
    }
    EXPECT_THROW(insert->BindUtf8(3, "x"), dblink::DbError);
    std::vector<CString> read;
    std::vector<std::string> bytes;  // as a reader of the stored bytes takes them
    for (auto c = conn_->OpenCursor(L"SELECT [Code] FROM t WHERE [N] >= 100 ORDER BY ID"); !c->IsEOF(); c->MoveNext()) {
        bytes.emplace_back(c->GetUtf8(0));
        read.push_back(c->GetText(0));
    }
    EXPECT_EQ(read, (std::vector<CString>{texts[0], texts[0], texts[1], texts[1], texts[2], texts[2]}));
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(bytes[i], os::text::ToUtf8(read[i]));
    auto nulls = conn_->OpenCursor(L"SELECT [N] FROM t WHERE [N] IS NULL");
    EXPECT_EQ(nulls->GetUtf8(0), "");
}

// Cursors of one query with their texts bound: each reads the rows of its own values, whether another
// of the same text is open beside it, was left halfway or ended; the statement kept between them sees
// the rows and tables as they are when it runs again, and a closed connection lets it go.
TEST_F(SqliteCursorTest, BoundCursorsOfOneQueryReadTheirOwnValues)
{
    const CString query = L"SELECT [N] FROM t WHERE [Code] IN (?, ?) ORDER BY ID;";
    const auto read = [&](dblink::Cursor& c) {
        std::vector<CString> values;
        for (; !c.IsEOF(); c.MoveNext()) values.push_back(c.IsNull(0) ? L"<null>" : c.GetText(0));
        return values;
    };
    using Texts = std::vector<CString>;
    auto first = conn_->OpenCursor(query, {L"007", L"x"});
    ASSERT_FALSE(first->IsEOF());
    EXPECT_EQ(first->GetText(0), L"5");
    {
        auto beside = conn_->OpenCursor(query, {L"x", L"nope"});  // while the first is open
        EXPECT_EQ(read(*beside), Texts{L"3"});
    }
    first->MoveNext();
    EXPECT_EQ(read(*first), Texts{L"3"});
    first.reset();
    EXPECT_EQ(read(*conn_->OpenCursor(query, {L"a'b", L"007"})), (Texts{L"5", L"<null>"}));
    {
        auto halfway = conn_->OpenCursor(query, {L"007", L"x"});
        EXPECT_EQ(halfway->GetText(0), L"5");
    }
    EXPECT_EQ(read(*conn_->OpenCursor(query, {L"x", L"007"})), (Texts{L"5", L"3"}));
    {
        auto one = conn_->OpenCursor(query, {L"007", L"x"});  // takes the kept statement
        auto other = conn_->OpenCursor(query, {L"x", L"nope"});
        EXPECT_EQ(read(*one), (Texts{L"5", L"3"}));
        EXPECT_EQ(read(*other), Texts{L"3"});
    }
    conn_->Execute(L"INSERT INTO t ([Code], [N]) VALUES ('x', 9);");
    conn_->Execute(L"CREATE TABLE u ([A] INTEGER);");
    EXPECT_EQ(read(*conn_->OpenCursor(query, {L"x", L"x"})), (Texts{L"3", L"9"}));
    EXPECT_TRUE(conn_->OpenCursor(query, {L"", L""})->IsEOF());
    EXPECT_THROW(conn_->OpenCursor(L"SELECT [N] FROM nowhere WHERE [Code]=?", {L"x"}), dblink::DbError);
    EXPECT_THROW(conn_->OpenCursor(query, {L"x", L"x", L"x"}), dblink::DbError);  // a place too many
    EXPECT_EQ(read(*conn_->OpenCursor(query, {L"007", L"007"})), Texts{L"5"});
    // A query of the Access dialect, translated as it is prepared and found again as it was given.
    const CString top = L"SELECT TOP 1 [N] FROM t WHERE [Code]=? ORDER BY ID DESC;";
    EXPECT_EQ(read(*conn_->OpenCursor(top, {L"x"})), Texts{L"9"});
    EXPECT_EQ(read(*conn_->OpenCursor(top, {L"007"})), Texts{L"5"});
    conn_->Execute(L"DROP TABLE t;");  // under the kept statement
    EXPECT_THROW(conn_->OpenCursor(query, {L"x", L"x"}), dblink::DbError);

    conn_->Close();
    conn_->Open(CString(os_path()), L"", L"");
    EXPECT_EQ(Column(L"SELECT name FROM sqlite_master WHERE type='table' AND name='u'"), Texts{L"u"});
}
