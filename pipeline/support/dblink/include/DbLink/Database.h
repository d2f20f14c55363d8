#pragma once

#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The connection layer under DbLink's connections: a database connection that runs text commands
// and opens record sets, over SQLite files (the project databases) or over ODBC data sources.
// Every failure is a DbError carrying the driver's description.
namespace dblink {

// Cursor and lock kinds and options of the callers; a record set here is always a snapshot that
// is read forwards, whatever cursor is asked for.
constexpr int adOpenForwardOnly = 0;
constexpr int adOpenKeyset = 1;
constexpr int adOpenDynamic = 2;
constexpr int adOpenStatic = 3;
constexpr int adStateClosed = 0;
constexpr int adStateOpen = 1;
// The schema rowset of the tables, with the columns "TABLE_NAME" and "TABLE_TYPE".
constexpr int adSchemaTables = 20;

class KVX_API DbError : public std::runtime_error {
public:
    explicit DbError(const CString& description);
    const CString& Description() const { return m_description; }

private:
    CString m_description;
};

// The rows of one query, read when it was opened.
class KVX_API Recordset {
public:
    Recordset(std::vector<CString> columns, std::vector<std::vector<std::unique_ptr<CString>>> rows);
    int GetState() const { return m_open ? adStateOpen : adStateClosed; }
    bool IsEOF() const { return !m_open || m_row >= m_rows.size(); }
    void MoveNext();
    void Close() { m_open = false; }
    // The value of the current row's column (name without case); throws DbError for an unknown
    // column or when there is no current row. `isNull` tells a database NULL.
    CString GetValue(const CString& column, bool* isNull = nullptr) const;
    long long GetInt(const CString& column) const;
    const std::vector<CString>& Columns() const { return m_columns; }

private:
    std::vector<CString> m_columns;
    std::vector<std::vector<std::unique_ptr<CString>>> m_rows;
    std::size_t m_row = 0;
    bool m_open = true;
};
using RecordsetPtr = std::shared_ptr<Recordset>;

// A forward cursor over the rows of one query: each MoveNext steps the statement, so rows are read
// as they come and never held together. Columns are found by name (without case) or by position;
// a column's position is the one to use in a loop over many rows. Reading with no current row or
// an unknown column throws DbError.
class KVX_API Cursor {
public:
    virtual ~Cursor() = default;
    virtual bool IsEOF() const = 0;
    virtual void MoveNext() = 0;
    virtual int ColumnIndex(const CString& column) const = 0;
    virtual bool IsNull(int column) const = 0;
    virtual CString GetText(int column) const = 0;
    virtual long long GetInt(int column) const = 0;
    virtual double GetDouble(int column) const = 0;
    // The column's text written over `out` (a null as the empty text): a reader that only looks at
    // a text before the next row keeps one buffer for it.
    virtual void GetTextInto(int column, std::wstring& out) const { out = GetText(column); }
    // The column's text as UTF-8 bytes (a null as the empty text), valid until the cursor moves or
    // the column is read again: a reader that decodes a text itself takes it without widening it.
    virtual std::string_view GetUtf8(int column) const;
    // An Access flag: true is stored as -1; any value but 0 reads as true.
    bool GetFlag(int column) const { return GetInt(column) != 0; }

    bool IsNull(const CString& column) const { return IsNull(ColumnIndex(column)); }
    CString GetText(const CString& column) const { return GetText(ColumnIndex(column)); }
    long long GetInt(const CString& column) const { return GetInt(ColumnIndex(column)); }
    double GetDouble(const CString& column) const { return GetDouble(ColumnIndex(column)); }
    bool GetFlag(const CString& column) const { return GetFlag(ColumnIndex(column)); }
};
using CursorPtr = std::unique_ptr<Cursor>;

// A statement prepared once and run many times with values bound to its "?" places (numbered from
// 1). Bound values stay until they are bound again.
class KVX_API Statement {
public:
    virtual ~Statement() = default;
    virtual void BindText(int index, const CString& value) = 0;
    // A text already in UTF-8 (the bytes BindText would store for it).
    virtual void BindUtf8(int index, std::string_view value);
    virtual void BindInt(int index, long long value) = 0;
    virtual void BindDouble(int index, double value) = 0;
    virtual void BindNull(int index) = 0;
    // Stored as Access stores it: -1 for true, 0 for false.
    void BindFlag(int index, bool value) { BindInt(index, value ? -1 : 0); }
    // Runs the statement to its end; returns the number of rows it changed.
    virtual long long Execute() = 0;
};
using StatementPtr = std::unique_ptr<Statement>;

class KVX_API Connection {
public:
    virtual ~Connection() = default;
    virtual void Open(const CString& source, const CString& user, const CString& password) = 0;
    virtual int GetState() const = 0;
    virtual void Close() = 0;
    virtual void Execute(const CString& sql) = 0;
    virtual RecordsetPtr Query(const CString& sql) = 0;
    virtual RecordsetPtr OpenSchema(int schema) = 0;
    // Returns the nesting level (1).
    virtual long BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual void SetCommandTimeout(int seconds) = 0;
    // The streaming forms; the connections that have none throw DbError.
    virtual CursorPtr OpenCursor(const CString& sql);
    // The same with `texts` bound to the query's "?" places in their order. The query's statement is
    // kept with the connection once its cursor ends and taken again by the next cursor of the same
    // text, so a query run with other values is not prepared again.
    virtual CursorPtr OpenCursor(const CString& sql, const std::vector<CString>& texts);
    virtual StatementPtr Prepare(const CString& sql);
    // The key of the row most recently inserted through this connection.
    virtual long long LastInsertId();
};
using ConnectionPtr = std::shared_ptr<Connection>;

// A transaction that lives in a scope: begun on construction, rolled back when the scope is left
// without Commit() (a failed rollback is swallowed: the connection is being given up anyway).
class Transaction {
public:
    explicit Transaction(Connection& conn) : m_conn(conn) { m_conn.BeginTrans(); }
    ~Transaction()
    {
        if (!m_open) return;
        try {
            m_conn.RollbackTrans();
        } catch (const DbError&) {}
    }
    void Commit()
    {
        m_conn.CommitTrans();
        m_open = false;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_conn;
    bool m_open = true;
};

// A connection to a SQLite database file (the file must exist); statements in the Access (Jet)
// dialect are translated first.
KVX_API ConnectionPtr CreateSqliteConnection();
// The same for a file that came from elsewhere (a results database, a package's extension database):
// through the untrusted opener (untrusted_sqlite::Open, Access::Upgrade: a file with generated or
// hidden columns or virtual tables refused at the open, views off, every value and statement bounded
// in length, a step budget per call); it may still be written.
KVX_API ConnectionPtr CreateUntrustedSqliteConnection();
// A connection to an ODBC data source; the source text is "DSN=name" (a ";Provider=..." part is
// accepted and ignored).
KVX_API ConnectionPtr CreateOdbcConnection();

// Access (Jet) SQL in SQLite's dialect: TOP n, "&" joins, #date# literals and the Jet functions
// the callers use; "DELETE * FROM", "SELECT @@IDENTITY", the literals true and false (-1 and 0, as
// Access stores flags), the two-table "UPDATE A,B SET B.[c]=..." and table-qualified SET targets;
// in table definitions "autoincrement(1,1) primary key" (keys never reused) and MEMO (a text
// column: MEMO would get numeric affinity and turn "007" into 7). Text inside quotes is left alone.
// "ALTER TABLE t ALTER COLUMN c ..." is left for the SQLite connection, which rebuilds the table.
KVX_API CString TranslateJetSql(const CString& sql);

// True for a plain identifier (letters, digits, "_", not starting with a digit), so it can stand
// quoted in a statement; `quoted` gets it between `quote` characters.
KVX_API bool QuoteIdentifier(const CString& name, wchar_t quote, CString& quoted);

}  // namespace dblink
