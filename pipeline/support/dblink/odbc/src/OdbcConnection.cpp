/*
 * Implements the ODBC side of the Connection interface, turning driver return codes into DbError
 * carrying the driver's diagnostics. Open builds the environment and connection handles; Execute,
 * Query and OpenSchema then each run on a short-lived Statement that takes its connection handle
 * and timeout from the object. Result rows are copied out in full by Read, so a returned Recordset
 * doesn't depend on the statement or the connection. The exported function at the end is the
 * single way in for the code that loads this library.
 */
#include <sql.h>
#include <sqlext.h>

#include "DbLink/Database.h"
#include "DbLinkOdbc/OdbcPart.h"
#include "os/TextCodec.h"

namespace dblink {
namespace {

// Units per SQLGetData call, counting the terminator, so a full chunk delivers 1023 characters of
// text.
constexpr std::size_t kChunkChars = 1024;

// Texts go to the driver manager as UTF-8: its conversion of wide calls for drivers without them
// depends on the process locale. Values are read back as UTF-16 units, which the drivers convert
// themselves.
std::string Narrow(const CString& text) { return os::text::ToUtf8(text); }
SQLCHAR* Sql(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

// Writes each 16-bit unit low byte first, so U+4E2D becomes the bytes 2D 4E, whatever the host's
// byte order. Callers pass the complete value, because a surrogate pair may have been split
// between two chunks.
CString FromWide(const SQLWCHAR* units, std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<char>(units[i] & 0xFF));
        bytes.push_back(static_cast<char>(units[i] >> 8));
    }
    return os::text::FromUtf16Le(bytes);
}

// Joins the handle's diagnostic records, numbered from 1, one per line as "[state] message". It
// must run before the handle is freed, since the records go with it. With no record to read it
// gives a fixed text, so the error is never blank.
CString Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    CString text;
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1;
         SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length) == SQL_SUCCESS; ++i) {
        if (!text.IsEmpty()) text += L"\r\n";
        text += L"[" + CString(os::text::FromUtf8(reinterpret_cast<char*>(state))) + L"] " +
                CString(os::text::FromUtf8(reinterpret_cast<char*>(message)));
    }
    return text.IsEmpty() ? CString(L"ODBC error") : text;
}

// Success with info also covers a truncated chunk, which Read depends on to fetch long values
// piece by piece.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

class OdbcConnection : public Connection {
public:
    ~OdbcConnection() override
    {
        // The connection handle has to go before the environment it was allocated from.
        Close();
        if (m_env) SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    void Open(const CString& source, const CString& user, const CString& password) override
    {
        Close();
        if (!m_env) {
            if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env))) throw DbError(L"ODBC环境创建失败");
            // The driver manager wants the version declared before a connection handle is
            // allocated. The environment is then kept for later calls of Open.
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        }
        CString dsn = DataSourceName(source);
        // Checked before the handle is allocated, so this throw leaves nothing to release.
        if (dsn.IsEmpty()) throw DbError(L"数据源名称为空");
        if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) throw DbError(Diagnostics(SQL_HANDLE_ENV, m_env));
        // A login timeout counts only if set before SQLConnect. It shares m_timeout with the
        // statements; 0 leaves the driver's default.
        if (m_timeout > 0)
            SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_timeout)), 0);
        // Name, user and password go to the driver manager apart, never spliced into one text.
        std::string ndsn = Narrow(dsn), nuser = Narrow(user), npwd = Narrow(password);
        // An empty user or password is passed as a null pointer, meaning not supplied, rather than
        // as an empty text.
        SQLRETURN rc = SQLConnect(m_dbc, Sql(ndsn), SQL_NTS, nuser.empty() ? nullptr : Sql(nuser), SQL_NTS,
                                  npwd.empty() ? nullptr : Sql(npwd), SQL_NTS);
        if (!Ok(rc)) {
            CString error = Diagnostics(SQL_HANDLE_DBC, m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
            m_dbc = nullptr;
            throw DbError(error);
        }
        m_open = true;
    }

    int GetState() const override { return m_open ? adStateOpen : adStateClosed; }

    void Close() override
    {
        // Also copes with a handle that never got connected: only an open one is disconnected,
        // which ODBC requires before the handle is freed.
        if (m_dbc) {
            if (m_open) SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        }
        m_dbc = nullptr;
        m_open = false;
    }

    void Execute(const CString& sql) override
    {
        Statement stmt(*this);
        std::string text = Narrow(sql);
        SQLRETURN rc = SQLExecDirect(stmt.handle, Sql(text), SQL_NTS);
        // ODBC 3 answers SQL_NO_DATA when an UPDATE or DELETE matches no row, which is no error
        // here.
        if (!Ok(rc) && rc != SQL_NO_DATA) throw DbError(Diagnostics(SQL_HANDLE_STMT, stmt.handle));
    }

    RecordsetPtr Query(const CString& sql) override
    {
        Statement stmt(*this);
        std::string text = Narrow(sql);
        SQLRETURN rc = SQLExecDirect(stmt.handle, Sql(text), SQL_NTS);
        if (!Ok(rc) && rc != SQL_NO_DATA) throw DbError(Diagnostics(SQL_HANDLE_STMT, stmt.handle));
        return Read(stmt.handle);
    }

    RecordsetPtr OpenSchema(int schema) override
    {
        // Only the table list is offered; the null arguments below put no filter on catalog,
        // schema, name or type.
        if (schema != adSchemaTables) throw DbError(CString::Formatted(L"不支持的架构: %d", schema));
        Statement stmt(*this);
        if (!Ok(SQLTables(stmt.handle, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)))
            throw DbError(Diagnostics(SQL_HANDLE_STMT, stmt.handle));
        return Read(stmt.handle);
    }

    long BeginTrans() override
    {
        RequireOpen();
        // ODBC has no begin call: with autocommit off, the next statement starts the transaction,
        // and it lasts until End.
        if (!Ok(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
            throw DbError(Diagnostics(SQL_HANDLE_DBC, m_dbc));
        return 1;
    }
    void CommitTrans() override { End(SQL_COMMIT); }
    void RollbackTrans() override { End(SQL_ROLLBACK); }
    void SetCommandTimeout(int seconds) override { m_timeout = seconds; }

private:
    // Owns one statement handle for a scope, so it is freed even when a DbError leaves the caller.
    // The constructor refuses a closed connection and applies the timeout in force at that moment.
    struct Statement {
        explicit Statement(OdbcConnection& c)
        {
            c.RequireOpen();
            if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, c.m_dbc, &handle)))
                throw DbError(Diagnostics(SQL_HANDLE_DBC, c.m_dbc));
            if (c.m_timeout > 0)
                SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT,
                               reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(c.m_timeout)), 0);
        }
        ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle); }
        SQLHSTMT handle = nullptr;
    };

    // "dsn=shop;Provider=X" gives "shop", and a bare "shop" stays as it is.
    static CString DataSourceName(const CString& source)
    {
        // "DSN=name" or "DSN=name;Provider=..."; the provider belongs to the design's OLE DB layer.
        CString text = source;
        int semicolon = text.Find(L';');
        if (semicolon >= 0) text = text.Left(semicolon);
        if (text.Left(4).CompareNoCase(L"DSN=") == 0) text = text.Mid(4);
        return text.Trim();
    }

    void RequireOpen() const
    {
        if (!m_open) throw DbError(L"数据库连接未打开");
    }

    void End(SQLSMALLINT completion)
    {
        RequireOpen();
        // The transaction is ended before autocommit returns, because switching autocommit on
        // commits whatever is still open.
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, completion);
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (!Ok(rc)) throw DbError(Diagnostics(SQL_HANDLE_DBC, m_dbc));
    }

    static RecordsetPtr Read(SQLHSTMT stmt)
    {
        SQLSMALLINT count = 0;
        SQLNumResultCols(stmt, &count);
        std::vector<CString> columns;
        for (SQLSMALLINT i = 1; i <= count; ++i) {
            SQLCHAR name[256] = {};
            SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(stmt, i, name, sizeof name, &length, &type, &size, &digits, &nullable);
            columns.push_back(os::text::FromUtf8(reinterpret_cast<char*>(name)));
        }
        std::vector<std::vector<std::unique_ptr<CString>>> rows;
        SQLRETURN rc;
        // A statement without result columns has no cursor to fetch from, so it yields a record
        // set with no columns and no rows.
        while (count > 0 && Ok(rc = SQLFetch(stmt))) {
            std::vector<std::unique_ptr<CString>> row;
            for (SQLSMALLINT i = 1; i <= count; ++i) {
                std::basic_string<SQLWCHAR> value;
                SQLWCHAR chunk[kChunkChars];
                SQLLEN indicator = 0;
                bool isNull = false;
                for (;;) {
                    SQLRETURN g = SQLGetData(stmt, i, SQL_C_WCHAR, chunk, sizeof chunk, &indicator);
                    if (g == SQL_NO_DATA) break;
                    if (!Ok(g)) throw DbError(Diagnostics(SQL_HANDLE_STMT, stmt));
                    if (indicator == SQL_NULL_DATA) {
                        isNull = true;
                        break;
                    }
                    // The indicator holds the bytes left before this call. For 1500 characters it
                    // is 3000, over the 2048-byte buffer, so 1023 are taken; the next call reports
                    // 954 bytes, giving the other 477. The comparison includes equality because
                    // the terminator needs room too.
                    std::size_t got = (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof chunk))
                                          ? kChunkChars - 1
                                          : static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR);
                    value.append(chunk, got);
                    if (g == SQL_SUCCESS) break;
                }
                // A null pointer marks a database null, keeping it apart from an empty text.
                if (isNull) row.emplace_back();
                else row.emplace_back(new CString(FromWide(value.data(), value.size())));
            }
            rows.push_back(std::move(row));
        }
        return std::make_shared<Recordset>(std::move(columns), std::move(rows));
    }

    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
    bool m_open = false;
    int m_timeout = 0;
};

}  // namespace

}  // namespace dblink

// Looked up by the text in kNewOdbcConnectionEntry, so name and signature must change together
// with OdbcPart.h; the compiler can't check it. The connection's code lives in this library, which
// must stay loaded while a connection exists.
KVX_EXTERN_C void DbLinkNewOdbcConnection(dblink::ConnectionPtr& connection)
{
    connection = std::make_shared<dblink::OdbcConnection>();
}
