/*
 * Checks the connection object behind IADCConn against a small SQLite database, and the
 * translation of Access (Jet) SQL into SQLite's dialect. The fixture builds a fresh environment,
 * database and error log for a test, and the tests then go through the calls a user makes: get the
 * object, open it, query, close it, release it. Failures are checked twice, by the return value
 * and by the records that appear in the log. The JetSql test needs no database, since it only
 * compares texts.
 */
#include <gtest/gtest.h>

#include "DbLink/DbLink.h"
#include "DbTestEnv.h"
#include "Journal/LogManager.h"
#include "os/TextCodec.h"

namespace {

class ADOConnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_ = std::make_unique<DbTestEnv>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The error log is pointed at this test's own file, the one ErrorLog() reads back, so
        // records can be matched to the calls of the test.
        InitErrorLogManager(std::wstring(env_->errorLog.begin(), env_->errorLog.end()).c_str(), kErrorLogFull, true,
                            false, true);
        file_ = (env_->dir / "Result.mdb").string();
        // b and A differ in case so that the order of table names can be checked, and the view q
        // is there to show that GetTableNames leaves views out. The three rows of b are the base
        // of the counts expected later.
        DbTestEnv::Sql(file_,
                       "CREATE TABLE b (id INTEGER, name TEXT); CREATE TABLE A (v INTEGER);"
                       "CREATE VIEW q AS SELECT * FROM b;"
                       "INSERT INTO b VALUES (1, '墙'), (2, '梁'), (3, '柱'); INSERT INTO A VALUES (3);");
    }
    // Widens char by char without decoding, which holds for ASCII paths.
    std::wstring Path() const { return std::wstring(file_.begin(), file_.end()); }
    // The log is decoded from GBK so that its Chinese messages can be searched as wide text.
    std::wstring ErrorLog() const { return os::text::FromGbk(DbTestEnv::Slurp(env_->errorLog)); }
    std::unique_ptr<DbTestEnv> env_;
    std::string file_;
};

}  // namespace

TEST_F(ADOConnTest, ReadsRowsWithTheAccessDialect)
{
    IADCConn* c = GetADOConnInterface(Path().c_str());
    ASSERT_EQ(c->OnInitADOConn(), 1);
    // Needs three translations to run: TOP 2 to a limit, & to text joining, and the double-quoted
    // "!" to a string. Ordered by id, the limit keeps rows 1 and 2 and drops 柱.
    dblink::RecordsetPtr rs = c->GetRecordset(L"SELECT TOP 2 [id], name & \"!\" AS n FROM [b] WHERE id > 0 ORDER BY id",
                                              dblink::adOpenDynamic);
    ASSERT_TRUE(rs);
    std::vector<CString> names;
    // The query calls the column n, so asking for N also checks that names are found in any case.
    for (; !rs->IsEOF(); rs->MoveNext()) names.push_back(rs->GetValue(L"N"));
    EXPECT_EQ(names, (std::vector<CString>{L"墙!", L"梁!"}));
    rs->Close();
    auto version = c->GetRecordset(L"SELECT v FROM A", dblink::adOpenDynamic);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->GetInt(L"v"), 3);

    IADCConn::TableNames tables;
    EXPECT_EQ(c->GetTableNames(tables), 1);
    EXPECT_EQ(tables, (IADCConn::TableNames{L"A", L"b"}));
    c->UnInitADOConn();
    const std::wstring logged = ErrorLog();
    c->UnInitADOConn();  // nothing left to close: nothing written
    EXPECT_EQ(ErrorLog(), logged);
    ReleaseADOConnInterface(c);
    ReleaseADOConnInterface(nullptr);
}

// Two objects on one file are two connections: releasing one leaves the other reading.
TEST_F(ADOConnTest, TwoObjectsOnOneFileAreIndependent)
{
    IADCConn* first = GetADOConnInterface(Path().c_str());
    IADCConn* second = GetADOConnInterface(Path().c_str());
    ASSERT_NE(first, second);
    ASSERT_EQ(first->OnInitADOConn(), 1);
    ASSERT_EQ(second->OnInitADOConn(), 1);
    first->UnInitADOConn();
    ReleaseADOConnInterface(first);
    // Runs after first is closed and released, so a handle shared by the two objects would make it
    // fail.
    dblink::RecordsetPtr rs = second->GetRecordset(L"SELECT COUNT(*) AS n FROM b", dblink::adOpenDynamic);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->GetInt(L"n"), 3);
    second->UnInitADOConn();
    ReleaseADOConnInterface(second);
}

// Table names come in UTF-16 code-unit order: a name above U+FFFF (a surrogate pair) before one in
// U+E000..U+FFFF, capitals before small letters.
TEST_F(ADOConnTest, TableNamesInCodeUnitOrder)
{
    // The bytes are U+E000 and U+10000 in UTF-8. Byte order and code-point order would both put
    // U+E000 first; in UTF-16, U+10000 starts with the unit D800, which is below E000 and so comes
    // first.
    DbTestEnv::Sql(file_, "CREATE TABLE [\xEE\x80\x80] (id INTEGER); CREATE TABLE [\xF0\x90\x80\x80] (id INTEGER);");
    IADCConn* c = GetADOConnInterface(Path().c_str());
    ASSERT_EQ(c->OnInitADOConn(), 1);
    IADCConn::TableNames tables;
    EXPECT_EQ(c->GetTableNames(tables), 1);
    // Copied into a vector so that the order in which the names are visited is what gets compared.
    EXPECT_EQ(std::vector<CString>(tables.begin(), tables.end()),
              (std::vector<CString>{L"A", L"b", L"\U00010000", L"\uE000"}));
    c->UnInitADOConn();
    ReleaseADOConnInterface(c);
}

TEST_F(ADOConnTest, FailuresKeepTheObjectUsable)
{
    IADCConn* c = GetADOConnInterface(Path().c_str());
    // There is no OnInitADOConn before this, so the queries below also show that the object opens
    // its file on demand and that a failed statement does not spoil the connection.
    EXPECT_FALSE(c->GetRecordset(L"SELEC nonsense", dblink::adOpenDynamic));
    EXPECT_TRUE(c->GetRecordset(L"SELECT id FROM b", dblink::adOpenDynamic));
    EXPECT_EQ(c->ExecuteSQL(L"DELETE FROM nowhere"), 0);
    EXPECT_EQ(c->ExecuteSQL(L"DELETE FROM b WHERE id = 3"), 1);
    c->UnInitADOConn();
    ReleaseADOConnInterface(c);
    std::wstring log = ErrorLog();
    EXPECT_NE(log.find(L"Error Occur Code : 125\r\nError Message : 获取记录集失败!\r\nSQL语句: SELEC nonsense\r\n"),
              std::wstring::npos)
        << log;
    EXPECT_NE(
        log.find(L"Error Occur Code : 120\r\nError Message : 执行SQL语句错误!\r\nSQL语句: DELETE FROM nowhere\r\n"),
        std::wstring::npos);

    // A missing file: one 121 record on open, then 121 and 125 through GetRecordset.
    IADCConn* missing = GetADOConnInterface((env_->dir / "none.mdb").wstring().c_str());
    // The size before the call marks where new log text starts, so older records do not count.
    size_t before = ErrorLog().size();
    EXPECT_EQ(missing->OnInitADOConn(), 0);
    std::wstring added = ErrorLog().substr(before);
    // The first 121 record and the last record of any code start at the same place when the open
    // wrote a single record.
    EXPECT_EQ(added.find(L"Error Occur Code : 121\r\n"), added.rfind(L"Error Occur Code : ")) << "one record";
    // A fresh object on the missing file opens it for its first query: two records.
    IADCConn* fresh = GetADOConnInterface((env_->dir / "none.mdb").wstring().c_str());
    before = ErrorLog().size();
    EXPECT_FALSE(fresh->GetRecordset(L"SELECT id FROM b", dblink::adOpenDynamic));
    fresh->UnInitADOConn();
    ReleaseADOConnInterface(fresh);
    added = ErrorLog().substr(before);
    const size_t open = added.find(L"Error Occur Code : 121\r\n");
    ASSERT_NE(open, std::wstring::npos) << added;
    // The search starts at the 121 record, so the 125 record has to come after it: first the
    // failed open, then the failed query.
    EXPECT_NE(
        added.find(L"Error Occur Code : 125\r\nError Message : 获取记录集失败!\r\nSQL语句: SELECT id FROM b", open),
        std::wstring::npos)
        << added;
    // Filled beforehand to show that a failing GetTableNames empties the set and does not leave
    // old names in it. Unlike GetRecordset, it returns 0 on an object that was not opened.
    IADCConn::TableNames tables{L"stale"};
    IADCConn* never = GetADOConnInterface(Path().c_str());
    EXPECT_EQ(never->GetTableNames(tables), 0);
    EXPECT_TRUE(tables.empty());
    ReleaseADOConnInterface(never);
    missing->UnInitADOConn();
    ReleaseADOConnInterface(missing);
    // SQLite by default creates a missing file when it opens one, so this checks that the failed
    // opens above left no new database behind.
    EXPECT_FALSE(std::filesystem::exists(env_->dir / "none.mdb"));
    EXPECT_NE(ErrorLog().find(L"Error Occur Code : 121\r\nError Message : ADO连接数据库错误!"), std::wstring::npos);
}

TEST(JetSql, Translation)
{
    // The pairs cover both what changes and what must stay. An & or the word true inside a quoted
    // string is kept, as are [true], t.false and a column named top; the * goes after DELETE but
    // stays as multiplication in a * b.
    struct Case {
        // True becomes -1 and not 1, which is Jet's value for it, so comparisons with stored flags
        // keep working.
        const wchar_t* jet;
        // Compared as exact text, blanks and letter case included: "UCase (b)" has to give "upper
        // (b)". LIMIT goes to the end of the SELECT that held the TOP, before a closing semicolon
        // or bracket. In a two-table update the target is the table named in SET, not the first
        // one listed: [A],[B] with [B].c gives UPDATE B ... FROM A.
        const wchar_t* sqlite;
    } cases[] = {
        {L"SELECT TOP 5 * FROM t", L"SELECT * FROM t LIMIT 5"},
        {L"SELECT DISTINCT TOP 1 a FROM t;", L"SELECT DISTINCT a FROM t LIMIT 1;"},
        {L"SELECT a & 'x&y' FROM t", L"SELECT a || 'x&y' FROM t"},
        {L"SELECT \"it's\" AS s", L"SELECT 'it''s' AS s"},
        {L"SELECT * FROM t WHERE d > #2015-03-02#", L"SELECT * FROM t WHERE d > '2015-03-02'"},
        {L"SELECT Len(a), UCase (b), Nz(c, 0), Mid(d, 2, 3) FROM [my table]",
         L"SELECT length(a), upper (b), ifnull(c, 0), substr(d, 2, 3) FROM [my table]"},
        {L"SELECT top FROM t", L"SELECT top FROM t"},
        // TOP inside a sub-query limits the sub-query, not the outer statement.
        {L"SELECT a FROM t WHERE id IN (SELECT TOP 1 id FROM u ORDER BY id) ORDER BY a",
         L"SELECT a FROM t WHERE id IN (SELECT id FROM u ORDER BY id LIMIT 1) ORDER BY a"},
        {L"SELECT TOP 3 a FROM t WHERE id IN (SELECT TOP 1 id FROM u)",
         L"SELECT a FROM t WHERE id IN (SELECT id FROM u LIMIT 1) LIMIT 3"},
        {L"DELETE * FROM ObjectNumTable  WHERE 1=1 ;", L"DELETE FROM ObjectNumTable  WHERE 1=1 ;"},
        {L"delete *FROM t", L"delete FROM t"},
        {L"SELECT a * b FROM t", L"SELECT a * b FROM t"},
        {L"SELECT @@IDENTITY AS LastInsertID", L"SELECT last_insert_rowid() AS LastInsertID"},
        {L"UPDATE t SET [F]=True, [G]=false WHERE [H]<>TRUE AND [Name]='true'",
         L"UPDATE t SET [F]=-1, [G]=0 WHERE [H]<>-1 AND [Name]='true'"},
        {L"SELECT [true], t.false FROM t", L"SELECT [true], t.false FROM t"},
        {L"CREATE TABLE S (ID autoincrement(1,1) primary key, [E] MEMO, [F] varchar(100) );",
         L"CREATE TABLE S (ID INTEGER PRIMARY KEY AUTOINCREMENT, [E] TEXT, [F] varchar(100) );"},
        {L"CREATE TABLE S (ID AUTOINCREMENT PRIMARY KEY)", L"CREATE TABLE S (ID INTEGER PRIMARY KEY AUTOINCREMENT)"},
        // The two-table update: the joined table moves after FROM, the target column loses its table.
        {L"UPDATE ResultMappingTable_QD,ResultTable_QD SET ResultTable_QD.[UserEditResult]='a,b' WHERE "
         L"ResultMappingTable_QD.[ResultID]=ResultTable_QD.[ID] AND ResultMappingTable_QD.[ID]=7;",
         L"UPDATE ResultTable_QD SET [UserEditResult]='a,b' FROM ResultMappingTable_QD WHERE "
         L"ResultMappingTable_QD.[ResultID]=ResultTable_QD.[ID] AND ResultMappingTable_QD.[ID]=7;"},
        {L"UPDATE EngTable_DE SET EngTable_DE.[QDCode]='x.y', EngTable_DE.[DECode]='' WHERE EngTable_DE.[ID]=3",
         L"UPDATE EngTable_DE SET [QDCode]='x.y', [DECode]='' WHERE EngTable_DE.[ID]=3"},
        {L"UPDATE ResultMappingTable_DE SET AttrRecordID=5 WHERE ID=2;",
         L"UPDATE ResultMappingTable_DE SET AttrRecordID=5 WHERE ID=2;"},
        {L"UPDATE [A],[B] SET [B].c=1", L"UPDATE B SET c=1 FROM A"},
    };
    for (const auto& c : cases) EXPECT_EQ(dblink::TranslateJetSql(c.jet), c.sqlite) << c.jet;
}

// One text is one statement: a text that holds a second one is refused before anything runs, and
// blanks and semicolons after the statement are no second one.
TEST_F(ADOConnTest, OneStatementPerText)
{
    IADCConn* c = GetADOConnInterface(Path().c_str());
    ASSERT_EQ(c->OnInitADOConn(), 1);
    // Even a comment after the semicolon counts as more text and is refused. The last case matches
    // no row, as b has no id 9, and still expects 1: the result says that the statement ran, not
    // how many rows it changed.
    const struct {
        const wchar_t* sql;
        int result;
    } cases[] = {
        {L"DELETE FROM b WHERE id = 1; DELETE FROM b WHERE id = 2", 0},
        {L"DELETE FROM b WHERE id = 1;DROP TABLE A", 0},
        {L"DELETE FROM b WHERE id = 1; -- and no more", 0},
        {L"UPDATE b SET name = 'x' WHERE id = 9 ;  ;\r\n", 1},
    };
    for (const auto& k : cases) EXPECT_EQ(c->ExecuteSQL(k.sql), k.result) << os::text::ToUtf8(k.sql);
    // The same rule holds for queries, whose refusal is a null record set.
    EXPECT_FALSE(c->GetRecordset(L"SELECT id FROM b; DELETE FROM b", dblink::adOpenDynamic));

    // Counts after all the refused texts: 3 rows mean that not even the valid first DELETE of such
    // a text ran. The closing semicolon here is accepted.
    dblink::RecordsetPtr rs = c->GetRecordset(L"SELECT COUNT(*) AS n FROM b;", dblink::adOpenDynamic);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->GetInt(L"n"), 3);  // nothing of a refused text ran
    IADCConn::TableNames tables;
    EXPECT_EQ(c->GetTableNames(tables), 1);
    // A is still listed, so the DROP TABLE did not run either.
    EXPECT_EQ(tables, (IADCConn::TableNames{L"A", L"b"}));
    c->UnInitADOConn();
    ReleaseADOConnInterface(c);
    EXPECT_NE(ErrorLog().find(L"一次只能执行一条SQL语句"), std::wstring::npos);
}

// Rows visited one by one give the texts and nulls a record set holds, in the Access dialect; a query that
// cannot run is reported as GetRecordset's and visits nothing; a column the query does not give throws.
TEST_F(ADOConnTest, RowsVisitedAsTheyAreReadHoldTheRecordSetsTexts)
{
    // The rows mix the values whose texts could differ between the two ways of reading: a negative
    // number, a fraction, a large real, NULL beside an empty text, and z, which has no declared
    // type and holds NULL, a text and a number.
    DbTestEnv::Sql(file_,
                   "CREATE TABLE m (k INTEGER, t TEXT, r REAL, z);"
                   "INSERT INTO m VALUES (7, '甲', 1.5, NULL), (-2, NULL, 0.25, 'x'), (NULL, '', 3e20, 4);");
    IADCConn* c = GetADOConnInterface(Path().c_str());
    ASSERT_EQ(c->OnInitADOConn(), 1);
    // Order and case differ from the queries on purpose: values must come back in the order asked
    // for, matched by name in any case.
    const std::vector<CString> columns{L"Z", L"k", L"T", L"r"};
    struct Case {
        const wchar_t* sql;
        bool read;
    } cases[] = {
        {L"SELECT TOP 2 k, t & \"!\" AS t, r, z FROM m ORDER BY k DESC", true},
        {L"SELECT k, t, r, z FROM m WHERE k > 100", true},
        {L"SELECT k, t, r, z FROM m ORDER BY rowid", true},
        {L"SELECT k, t, r, z FROM nowhere", false},
    };
    // What GetRecordset gives is the reference for ForEachRow. For the query on the missing table
    // both lists stay empty, so a visit there would fail the comparison; a query that finds no
    // rows still has to return true.
    for (const Case& k : cases) {
        std::vector<std::vector<CString>> expected, visited;
        std::vector<std::vector<bool>> expectedNulls, visitedNulls;
        if (dblink::RecordsetPtr rs = c->GetRecordset(k.sql, dblink::adOpenDynamic)) {
            for (; !rs->IsEOF(); rs->MoveNext()) {
                expected.emplace_back();
                expectedNulls.emplace_back();
                for (const CString& column : columns) {
                    bool isNull = false;
                    // The flag is kept beside the text because the text alone need not tell NULL
                    // from ''.
                    expected.back().push_back(rs->GetValue(column, &isNull));
                    expectedNulls.back().push_back(isNull);
                }
            }
        }
        // Taken after GetRecordset has run, so the 125 record it writes for the bad query is not
        // mistaken for one from ForEachRow.
        const size_t before = ErrorLog().size();
        EXPECT_EQ(c->ForEachRow(k.sql, columns,
                                [&](const std::vector<CString>& texts, const std::vector<bool>& nulls) {
                                    visited.push_back(texts);
                                    visitedNulls.push_back(nulls);
                                }),
                  k.read)
            << os::text::ToUtf8(k.sql);
        EXPECT_EQ(visited, expected) << os::text::ToUtf8(k.sql);
        EXPECT_EQ(visitedNulls, expectedNulls) << os::text::ToUtf8(k.sql);
        const std::wstring added = ErrorLog().substr(before);
        // Both sides are truth values: a 125 record has to be there for the query that cannot run
        // and absent for the others.
        EXPECT_EQ(
            added.find(L"Error Occur Code : 125\r\nError Message : 获取记录集失败!\r\nSQL语句: ") != std::wstring::npos,
            !k.read)
            << os::text::ToUtf8(added);
    }
    // t is a column of m but not of this query, so the name has to be looked up in the result and
    // not in the table.
    EXPECT_THROW(
        c->ForEachRow(L"SELECT k FROM m", {L"t"}, [](const std::vector<CString>&, const std::vector<bool>&) {}),
        dblink::DbError);
    c->UnInitADOConn();
    ReleaseADOConnInterface(c);
}
