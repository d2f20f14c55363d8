#include <gtest/gtest.h>

#include <filesystem>

#include "DbLink/DbLink.h"
#include "DbTestEnv.h"
#include "Journal/LogManager.h"
#include "ODBCConn.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

class ODBCConnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_ = std::make_unique<DbTestEnv>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        InitErrorLogManager(std::wstring(env_->errorLog.begin(), env_->errorLog.end()).c_str(), kErrorLogFull, true,
                            false, true);
        DbTestEnv::Sql(env_->database, "CREATE TABLE idmng (curid INTEGER); CREATE TABLE t (a INTEGER, b TEXT);");
        conn_ = GetODBCConnInterface(L"kvxtest", nullptr, L"", L"");
    }
    void TearDown() override
    {
        if (conn_) {
            conn_->DisConnectDB();
            ReleaseODBCConnInterface(conn_);
        }
        env_.reset();
    }
    std::wstring ErrorLog() const { return os::text::FromGbk(DbTestEnv::Slurp(env_->errorLog)); }
    std::unique_ptr<DbTestEnv> env_;
    IODBCConn* conn_ = nullptr;
};

}  // namespace

TEST_F(ODBCConnTest, ReservesIdsInsideATransaction)
{
    DbTestEnv::Sql(env_->database, "INSERT INTO idmng VALUES (100);");
    ASSERT_TRUE(conn_->ConnectDB());
    EXPECT_EQ(CToolFunc::GetTablePK(conn_, 0, true), -1);
    EXPECT_EQ(CToolFunc::GetTablePK(nullptr, 5, true), -1);
    EXPECT_EQ(CToolFunc::GetTablePK(conn_, 5, true), 105);
    EXPECT_EQ(CToolFunc::GetTablePK(conn_, 1, false), 106);
    auto rs = conn_->GetRecord(L"SELECT curid FROM idmng", dblink::adOpenDynamic);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->GetValue(L"CURID"), L"106");
}

TEST_F(ODBCConnTest, EmptyIdTableGivesMinusOneAndRollsBack)
{
    ASSERT_TRUE(conn_->ConnectDB());
    EXPECT_EQ(CToolFunc::GetTablePK(conn_, 5, true), -1);
    // The connection is usable and back in auto-commit after the rollback.
    EXPECT_TRUE(conn_->ExecuteSQL(L"INSERT INTO t VALUES (1, 'x')"));
    conn_->DisConnectDB();
    auto* other = GetODBCConnInterface(L"kvxtest", nullptr, L"", L"");
    auto rs = other->GetRecord(L"SELECT COUNT(*) AS n FROM t", dblink::adOpenDynamic);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->GetInt(L"n"), 1);
    other->DisConnectDB();
    ReleaseODBCConnInterface(other);
}

TEST_F(ODBCConnTest, TransactionFailingHalfWayWritesNothing)
{
    ASSERT_TRUE(conn_->ConnectDB());
    ASSERT_NE(CToolFunc::BeginTrans(conn_), 0);
    EXPECT_TRUE(conn_->ExecuteSQL(L"INSERT INTO t VALUES (1, '中文')"));
    EXPECT_FALSE(conn_->ExecuteSQL(L"INSERT INTO no_such_table VALUES (2)"));
    EXPECT_EQ(CToolFunc::RollbackTrans(conn_), 0);
    auto rs = conn_->GetRecord(L"SELECT COUNT(*) AS n FROM t", dblink::adOpenDynamic);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->GetInt(L"n"), 0);

    std::wstring log = ErrorLog();
    EXPECT_NE(log.find(L"Error Occur Code : 120\r\nError Message : SQL语句执行失败!\r\nSQL语句: INSERT INTO "
                       L"no_such_table VALUES (2)\r\n"),
              std::wstring::npos)
        << log;
    EXPECT_NE(log.find(L"Error Occur Class : CODBCConn\r\nError Occur Function : ExecuteSQL"), std::wstring::npos);
    CString code;
    EXPECT_TRUE(GetInnerErrorCode(code));
    EXPECT_EQ(code, L"02050001");
}

TEST_F(ODBCConnTest, ChineseTextsAndSchemaRowset)
{
    ASSERT_TRUE(conn_->ExecuteSQL(L"INSERT INTO t VALUES (7, '钢筋工程')"));
    auto rs = conn_->GetRecord(L"SELECT a, b FROM t", dblink::adOpenDynamic);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->GetValue(L"b"), L"钢筋工程");
    auto tables = conn_->GetRecordset(dblink::adSchemaTables);
    ASSERT_TRUE(tables);
    std::set<CString> names;
    for (; !tables->IsEOF(); tables->MoveNext()) names.insert(tables->GetValue(L"TABLE_NAME"));
    EXPECT_TRUE(names.count(L"t") && names.count(L"idmng"));
    EXPECT_FALSE(conn_->GetRecordset(999));
}

TEST_F(ODBCConnTest, FailuresAreLoggedAndReported)
{
    auto* bare = GetODBCConnInterface();
    EXPECT_FALSE(bare->ConnectDB());
    std::wstring log = ErrorLog();
    EXPECT_NE(log.find(L"Error Occur Code : 121\r\nError Message : ODBC连接数据库错误!"), std::wstring::npos) << log;
    // A statement on a fresh one connects first: a connection record, then the statement's.
    auto* fresh = GetODBCConnInterface();
    const size_t before = log.size();
    EXPECT_FALSE(fresh->ExecuteSQL(L"SELECT 1"));
    fresh->DisConnectDB();
    ReleaseODBCConnInterface(fresh);
    log = ErrorLog().substr(before);
    const size_t connect = log.find(L"Error Occur Code : 121\r\n");
    ASSERT_NE(connect, std::wstring::npos) << log;
    EXPECT_NE(log.find(L"Error Occur Code : 120\r\nError Message : SQL语句执行失败!\r\nSQL语句: SELECT 1", connect),
              std::wstring::npos)
        << log;
    EXPECT_EQ(log.find(L"Error Occur Code : ", connect + 1), log.find(L"Error Occur Code : 120")) << log;
    EXPECT_FALSE(bare->GetRecord(L"SELECT 1", dblink::adOpenDynamic));
    bare->DisConnectDB();
    ReleaseODBCConnInterface(bare);
    ReleaseODBCConnInterface(nullptr);

    // After DisConnectDB no reconnection happens by itself: the statement fails (code 120).
    ASSERT_TRUE(conn_->ConnectDB());
    conn_->DisConnectDB();
    const size_t beforeClosed = ErrorLog().size();
    EXPECT_FALSE(conn_->ExecuteSQL(L"SELECT 1"));
    EXPECT_EQ(ErrorLog().substr(beforeClosed).rfind(L"Error Occur Time", 0), 0u);
    EXPECT_NE(ErrorLog().substr(beforeClosed).find(L"Error Occur Code : 120\r\n"), std::wstring::npos);
    EXPECT_EQ(ErrorLog().substr(beforeClosed).find(L"Error Occur Code : 121"), std::wstring::npos);
    ASSERT_TRUE(conn_->ConnectDB());
    EXPECT_TRUE(conn_->ExecuteSQL(L"SELECT 1"));
    EXPECT_EQ(conn_->GetReservedValue(), 0);
}

TEST_F(ODBCConnTest, CreateTableTextUsesACheckedName)
{
    EXPECT_EQ(conn_->GetCreateTableSQL(L"", false), L"");
    // Not an identifier: refused before any statement runs.
    EXPECT_EQ(conn_->GetCreateTableSQL(L"t; DROP TABLE t", false), L"");
    auto rs = conn_->GetRecord(L"SELECT COUNT(*) AS n FROM t", dblink::adOpenDynamic);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->GetInt(L"n"), 0);
}

// A definition as a MySQL server shows it loses its table options after the closing parenthesis,
// unless they are kept; a text without a parenthesis stays whole. (The test's data source is SQLite,
// which has no "show create table": the definition's text is cut by itself.)
TEST(ODBCCreateTableText, TheTableOptionsFollowTheLastParenthesis)
{
    const CString definition =
        L"CREATE TABLE `t` (\n  `id` int(11) NOT NULL,\n  `name` varchar(20) DEFAULT NULL,\n  PRIMARY KEY "
        L"(`id`)\n)";
    const CString shown = definition + L" ENGINE=InnoDB DEFAULT CHARSET=utf8";
    EXPECT_EQ(TableDefinition(shown, false), definition);
    EXPECT_EQ(TableDefinition(shown, true), shown);
    EXPECT_EQ(TableDefinition(L"no parenthesis", false), L"no parenthesis");
    EXPECT_EQ(TableDefinition(L"", false), L"");
}

// The ODBC connection is a part loaded from beside the library: a copy of the library in a folder without
// the part makes no connection and says which file it could not load.
TEST(OdbcPartTest, AConnectionWithoutThePartBesideTheLibraryFailsWithTheReason)
{
    TestKit::TempFolder folder("kvx-dblink-part");
    ASSERT_FALSE(folder.Path().empty());
    const std::string copy = folder.Path() + "/libDbLink.so";
    std::filesystem::copy_file(os::text::ToUtf8(os::GetProgramFolder()) + "libDbLink.so", copy);
    os::ModuleHandle library = os::LoadModule(os::text::FromUtf8(copy));
    ASSERT_NE(library, nullptr) << os::text::ToUtf8(os::LastModuleError());
    const auto create =
        reinterpret_cast<dblink::ConnectionPtr (*)()>(os::FindSymbol(library, "_ZN6dblink20CreateOdbcConnectionEv"));
    ASSERT_NE(create, nullptr);
    try {
        create();
        ADD_FAILURE() << "a connection without the part";
    } catch (const dblink::DbError& e) {
        EXPECT_NE(e.Description().Find(L"libDbLinkOdbc.so"), -1) << os::text::ToUtf8(e.Description());
    }
    os::FreeModule(library);
}

namespace {

// Journal's inner error code is the first one the process pushed: in a process of its own (a
// death test's new start) a failing read is the first, and the code it leaves is the SQL one.
[[noreturn]] void ExitWithTheCodeAFailingReadLeaves()
{
    DbTestEnv env("inner-code");
    InitErrorLogManager(std::wstring(env.errorLog.begin(), env.errorLog.end()).c_str(), kErrorLogFull, true, false,
                        true);
    IODBCConn* conn = GetODBCConnInterface(L"kvxtest", nullptr, L"", L"");
    CString code = L"none";
    const bool before = GetInnerErrorCode(code);
    const bool refused = !conn->GetRecord(L"SELECT * FROM no_such_table", dblink::adOpenDynamic);
    const bool after = GetInnerErrorCode(code);
    std::_Exit(!before && refused && after && code == L"02050001" ? 0 : 1);
}

}  // namespace

TEST(ODBCInnerCode, AFailingReadLeavesTheSqlCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TestKit::ChildTempFolder childTemp;  // the child ends without its destructors
    EXPECT_EXIT(ExitWithTheCodeAFailingReadLeaves(), ::testing::ExitedWithCode(0), "");
}
