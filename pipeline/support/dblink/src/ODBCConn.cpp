/*
 * Runs SQL over a connection from CreateOdbcConnection and turns database errors into reports plus
 * a false, null or empty result. The connection is made on demand: methods that need one call
 * ConnectDB while m_connection is null. One recordset is held at a time, and GetRecord,
 * GetRecordset and GetCreateTableSQL each replace it.
 */
#include "ODBCConn.h"

#include "ConnErrors.h"

using namespace dblink;

namespace {
const wchar_t* const kOdbcFile = L"ODBCConn";
const wchar_t* const kOdbcClass = L"CODBCConn";
const wchar_t* const kUnknownError = L"未知的错误!";
}  // namespace

COCBCConn::COCBCConn(const wchar_t* dsn, const wchar_t* provider, const wchar_t* user, const wchar_t* password)
    : m_user(user ? user : L""), m_password(password ? password : L"")
{
    // A null dsn counts as an empty name, just as a null user or password counts as empty text.
    CString name = dsn ? dsn : L"";
    if (provider) m_connectText.Format(L"DSN=%s;Provider=%s", name, provider);
    else m_connectText.Format(L"DSN=%s", name);
}

bool COCBCConn::ConnectDB()
{
    try {
        m_connection = CreateOdbcConnection();
        m_connection->Open(m_connectText, m_user, m_password);
        // Comes after the connection is made, since SetCommandTimeout does nothing while
        // m_connection is null. An exception here is reported as a failed connect too.
        SetCommandTimeout(0);
        return true;
    } catch (const DbError& e) {
        Report(kOdbcFile, kOdbcClass, L"ConnectDB", L"ODBC连接数据库错误!", e.Description(), kSolutionConnect,
               kCodeConnect);
    } catch (...) {
        Report(kOdbcFile, kOdbcClass, L"ConnectDB", L"ODBC连接数据库错误!", kUnknownError, kSolutionConnect,
               kCodeConnect);
    }
    return false;
}

bool COCBCConn::ExecuteSQL(const CString& sql)
{
    if (!m_connection) ConnectDB();
    try {
        // Still null when ConnectDB could not create the object. The throw leads into the same
        // report as a failed statement, with an empty description.
        if (!m_connection) throw DbError(L"");
        m_connection->Execute(sql);
        return true;
    } catch (const std::exception& e) {
        // Only a DbError carries a description of its own; other exceptions are reported with the
        // fixed text.
        const auto* db = dynamic_cast<const DbError*>(&e);
        Report(kOdbcFile, kOdbcClass, L"ExecuteSQL", CString::Formatted(L"SQL语句执行失败!\r\nSQL语句: %s", sql),
               db ? db->Description() : CString(kUnknownError), kSolutionSql, kCodeExecute);
        PushErrorCode(kInnerSqlCode);
    }
    return false;
}

// The reference is to the member itself, so a caller that holds it sees the next query's result in
// its place. Null means the connection or the query failed.
RecordsetPtr& COCBCConn::GetRecord(const CString& sql, int /*cursorType*/)
{
    if (m_recordset && m_recordset->GetState() == adStateOpen) m_recordset->Close();
    if (!m_connection && !ConnectDB()) {
        m_recordset.reset();
        return m_recordset;
    }
    try {
        m_recordset = m_connection->Query(sql);
    } catch (const DbError& e) {
        Report(kOdbcFile, kOdbcClass, L"GetRecord", CString::Formatted(L"获取记录集失败!\r\nSQL语句: %s", sql),
               e.Description(), kSolutionSql, kCodeRecordset);
        m_recordset.reset();
        PushErrorCode(kInnerSqlCode);
    }
    return m_recordset;
}

// Follows the same rules as GetRecord, with a schema number in place of a statement.
RecordsetPtr& COCBCConn::GetRecordset(int schema)
{
    if (m_recordset && m_recordset->GetState() == adStateOpen) m_recordset->Close();
    if (!m_connection && !ConnectDB()) {
        m_recordset.reset();
        return m_recordset;
    }
    try {
        m_recordset = m_connection->OpenSchema(schema);
    } catch (const DbError& e) {
        Report(kOdbcFile, kOdbcClass, L"GetRecordset",
               CString::Formatted(L"获取记录集失败!\r\nSQL语句: %s,%d", L"SchemaEnum", schema), e.Description(),
               kSolutionSql, kCodeRecordset);
        m_recordset.reset();
        PushErrorCode(kInnerSqlCode);
    }
    return m_recordset;
}

void COCBCConn::DisConnectDB()
{
    try {
        // The recordset is closed before the connection it came from.
        if (m_recordset && m_recordset->GetState() == adStateOpen) m_recordset->Close();
        if (m_connection && m_connection->GetState() == adStateOpen) m_connection->Close();
    } catch (const DbError& e) {
        Report(kOdbcFile, kOdbcClass, L"DisConnectDB", L"ODBC数据库连接关闭失败!", e.Description(),
               L"请确认数据库可以正常关闭!", kCodeConnect);
    }
}

ConnectionPtr COCBCConn::GetConnection()
{
    // The result can be null when no connection object could be created.
    if (!m_connection) ConnectDB();
    return m_connection;
}

void COCBCConn::SetCommandTimeout(int seconds)
{
    if (m_connection) m_connection->SetCommandTimeout(seconds);
}

CString COCBCConn::GetCreateTableSQL(const CString& tableName, bool keepTableOptions)
{
    if (tableName.IsEmpty()) return CString();
    // The name goes into the statement only as a checked, quoted identifier.
    CString quoted;
    if (!dblink::QuoteIdentifier(tableName, L'`', quoted)) {
        Report(kOdbcFile, kOdbcClass, L"GetRecord",
               CString::Formatted(L"获取记录集失败!\r\nSQL语句: show create table %s", tableName), L"表名不合法",
               kSolutionSql, kCodeRecordset);
        return CString();
    }
    RecordsetPtr rs = GetRecord(CString::Formatted(L"show create table %s", quoted), adOpenDynamic);
    CString text;
    try {
        // The last row's text wins, and a null or empty recordset leaves it empty. The column name
        // is matched without regard to case.
        for (; rs && !rs->IsEOF(); rs->MoveNext()) text = rs->GetValue(L"create table");
    } catch (const DbError&) {
        return CString();
    }
    // Without the options, "CREATE TABLE `t` (`a` int) ENGINE=X" is returned as "CREATE TABLE `t`
    // (`a` int)".
    return TableDefinition(text, keepTableOptions);
}
