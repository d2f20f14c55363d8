#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DbLink/Database.h"
#include "JetSql.h"
#include "UntrustedSqlite/UntrustedSqlite.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace dblink {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// The open database; cursors and statements keep it alive, so one that outlives Close still
// finishes cleanly.
struct Handle {
    explicit Handle(sqlite3* d) : db(d) {}
    ~Handle()
    {
        for (const auto& [text, stmt] : kept) sqlite3_finalize(stmt);
        untrusted_sqlite::Close(db);
    }
    CString LastError() const { return os::text::FromUtf8(untrusted_sqlite::ErrorText(db)); }
    // A kept statement of the text, taken out (the caller's until it gives it back); null for none.
    sqlite3_stmt* TakeKept(const std::string& text)
    {
        const auto it = kept.find(text);
        if (it == kept.end()) return nullptr;
        sqlite3_stmt* stmt = it->second;
        kept.erase(it);
        return stmt;
    }
    // A statement of bound cursors given back, reset and without its values, for the next cursor of
    // its text (one a text; a second is finalized).
    void Keep(const std::string& text, sqlite3_stmt* stmt)
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!kept.emplace(text, stmt).second) sqlite3_finalize(stmt);
    }
    sqlite3* db;
    std::unordered_map<std::string, sqlite3_stmt*> kept;
};
using HandlePtr = std::shared_ptr<Handle>;

// Prepares the one statement of the text. A text with more than one statement (anything after the
// first but blanks and semicolons) is refused before anything runs, as the design's provider takes
// one command at a time. Null for a text of blanks or a comment.
sqlite3_stmt* PrepareOne(const Handle& h, const CString& sql)
{
    const std::string text = os::text::ToUtf8(sql);
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h.db, text.c_str(), static_cast<int>(text.size()), &stmt, &tail) != SQLITE_OK)
        throw DbError(h.LastError());
    const std::string_view rest(tail, static_cast<size_t>(text.c_str() + text.size() - tail));
    if (rest.find_first_not_of(" \t\r\n\f\v;") != std::string_view::npos) {
        sqlite3_finalize(stmt);
        throw DbError(L"一次只能执行一条SQL语句");
    }
    return stmt;
}

// A column's text up to its first NUL; a null is the empty text.
std::string_view ColumnBytes(sqlite3_stmt* stmt, int i)
{
    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return v ? std::string_view(v) : std::string_view();
}

CString ColumnText(sqlite3_stmt* stmt, int i) { return os::text::FromUtf8(ColumnBytes(stmt, i)); }

class SqliteCursor : public Cursor {
public:
    SqliteCursor(HandlePtr handle, const CString& sql) : m_handle(std::move(handle)), m_stmt(PrepareOne(*m_handle, sql))
    {
        Begin();
    }
    // The caller's query (in the Access dialect) with `texts` bound to its places in order; the statement
    // is taken from the handle's kept ones when one of the text is there (the query neither translated nor
    // prepared again) and given back to them when the cursor ends.
    SqliteCursor(HandlePtr handle, const CString& sql, const std::vector<CString>& texts)
        : m_handle(std::move(handle)), m_text(os::text::ToUtf8(sql)), m_keep(true)
    {
        m_stmt = m_handle->TakeKept(m_text);
        if (!m_stmt) m_stmt = PrepareOne(*m_handle, TranslateJetSql(sql));
        if (!m_stmt) throw DbError(L"没有SQL语句");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string value = os::text::ToUtf8(texts[i]);
            const int rc = sqlite3_bind_text(m_stmt, static_cast<int>(i + 1), value.data(),
                                             static_cast<int>(value.size()), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) {
                const CString why = m_handle->LastError();
                Finish();
                throw DbError(why);
            }
        }
        try {
            Begin();
        } catch (...) {
            Finish();
            throw;
        }
    }
    ~SqliteCursor() override { Finish(); }

    const std::vector<CString>& Columns() const { return m_columns; }
    bool IsEOF() const override { return !m_row; }
    void MoveNext() override
    {
        if (!m_stmt) return;
        int rc = sqlite3_step(m_stmt);
        m_row = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw DbError(m_handle->LastError());
        if (!m_row) Finish();  // done: the statement lets go of the database at once
    }
    int ColumnIndex(const CString& column) const override
    {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i].CompareNoCase(column) == 0) return static_cast<int>(i);
        }
        throw DbError(L"列不存在: " + column);
    }
    bool IsNull(int column) const override { return sqlite3_column_type(Current(column), column) == SQLITE_NULL; }
    CString GetText(int column) const override { return ColumnText(Current(column), column); }
    void GetTextInto(int column, std::wstring& out) const override
    {
        os::text::FromUtf8(ColumnBytes(Current(column), column), out);
    }
    std::string_view GetUtf8(int column) const override { return ColumnBytes(Current(column), column); }
    long long GetInt(int column) const override { return sqlite3_column_int64(Current(column), column); }
    double GetDouble(int column) const override { return sqlite3_column_double(Current(column), column); }

private:
    sqlite3_stmt* Current(int column) const
    {
        if (!m_row) throw DbError(L"没有当前记录");
        if (column < 0 || column >= static_cast<int>(m_columns.size()))
            throw DbError(CString::Formatted(L"列不存在: %d", column));
        return m_stmt;
    }

    void Begin()
    {
        if (m_stmt) {
            for (int i = 0; i < sqlite3_column_count(m_stmt); ++i)
                m_columns.push_back(os::text::FromUtf8(sqlite3_column_name(m_stmt, i)));
        }
        MoveNext();
    }
    // The statement ends: given back to the handle (a bound cursor's) or finalized.
    void Finish()
    {
        if (!m_stmt) return;
        if (m_keep) m_handle->Keep(m_text, m_stmt);
        else sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }

    HandlePtr m_handle;
    sqlite3_stmt* m_stmt = nullptr;
    std::vector<CString> m_columns;
    bool m_row = false;
    std::string m_text;   // a bound cursor's query as the caller gave it, UTF-8: its statement's key
    bool m_keep = false;  // the statement is given back to the handle, not finalized
};

class SqliteStatement : public Statement {
public:
    SqliteStatement(HandlePtr handle, const CString& sql)
        : m_handle(std::move(handle)), m_stmt(PrepareOne(*m_handle, sql))
    {
        if (!m_stmt) throw DbError(L"没有SQL语句");
        m_texts.resize(static_cast<std::size_t>(sqlite3_bind_parameter_count(m_stmt)));
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    // Each place's text is encoded into a buffer of its own that the statement reads where it lies
    // (no copy); the buffer is only written again by the next text bound to the same place.
    void BindText(int index, const CString& value) override
    {
        if (index < 1 || index > static_cast<int>(m_texts.size())) {
            const std::string text = os::text::ToUtf8(value);
            Check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
            return;
        }
        std::string& text = m_texts[static_cast<std::size_t>(index - 1)];
        os::text::ToUtf8(value, text);  // the statement reads its places only when it runs
        Check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
    }
    void BindUtf8(int index, std::string_view value) override
    {
        if (index < 1 || index > static_cast<int>(m_texts.size())) {
            Check(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
            return;
        }
        std::string& text = m_texts[static_cast<std::size_t>(index - 1)];
        text.assign(value);
        Check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
    }
    void BindInt(int index, long long value) override { Check(sqlite3_bind_int64(m_stmt, index, value)); }
    void BindDouble(int index, double value) override { Check(sqlite3_bind_double(m_stmt, index, value)); }
    void BindNull(int index) override { Check(sqlite3_bind_null(m_stmt, index)); }
    long long Execute() override
    {
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {}
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE) throw DbError(m_handle->LastError());
        return sqlite3_changes64(m_handle->db);
    }

private:
    void Check(int rc) const
    {
        if (rc != SQLITE_OK) throw DbError(m_handle->LastError());
    }

    HandlePtr m_handle;
    sqlite3_stmt* m_stmt;
    std::vector<std::string> m_texts;
};

// A project database is a SQLite file; the source text names it.
class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(bool untrusted = false) : m_untrusted(untrusted) {}
    ~SqliteConnection() override { Close(); }

    void Open(const CString& source, const CString&, const CString&) override
    {
        Close();
        sqlite3* db = nullptr;
        CString reason;
        if (m_untrusted) {
            std::string why;
            db = untrusted_sqlite::Open(os::NativePath(source), why, {}, untrusted_sqlite::Access::Upgrade);
            reason = os::text::FromUtf8(why);
        } else if (sqlite3_open_v2(os::NativePath(source).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr) != SQLITE_OK) {
            reason = db ? CString(os::text::FromUtf8(sqlite3_errmsg(db))) : CString(L"out of memory");
            sqlite3_close(db);
            db = nullptr;
        }
        if (!db) throw DbError(reason + L": " + source);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        m_handle = std::make_shared<Handle>(db);
    }

    int GetState() const override { return m_handle ? adStateOpen : adStateClosed; }

    void Close() override { m_handle.reset(); }

    void Execute(const CString& sql) override
    {
        const CString text = TranslateJetSql(sql);
        CString table, column, definition;
        if (ParseAlterColumn(text, table, column, definition)) AlterColumn(table, column, definition);
        else Run(text);
    }

    RecordsetPtr Query(const CString& sql) override { return Run(TranslateJetSql(sql)); }

    CursorPtr OpenCursor(const CString& sql) override
    {
        return std::make_unique<SqliteCursor>(Db(), TranslateJetSql(sql));
    }

    CursorPtr OpenCursor(const CString& sql, const std::vector<CString>& texts) override
    {
        return std::make_unique<SqliteCursor>(Db(), sql, texts);
    }

    StatementPtr Prepare(const CString& sql) override
    {
        return std::make_unique<SqliteStatement>(Db(), TranslateJetSql(sql));
    }

    long long LastInsertId() override { return sqlite3_last_insert_rowid(Db()->db); }

    RecordsetPtr OpenSchema(int schema) override
    {
        if (schema != adSchemaTables) throw DbError(CString::Formatted(L"不支持的架构: %d", schema));
        return Run(
            L"SELECT name AS TABLE_NAME, CASE WHEN type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            L"THEN 'TABLE' WHEN type = 'view' THEN 'VIEW' ELSE 'SYSTEM TABLE' END AS TABLE_TYPE "
            L"FROM sqlite_master WHERE type IN ('table', 'view')");
    }

    long BeginTrans() override
    {
        Run(L"BEGIN");
        return 1;
    }
    void CommitTrans() override { Run(L"COMMIT"); }
    void RollbackTrans() override { Run(L"ROLLBACK"); }
    void SetCommandTimeout(int seconds) override
    {
        if (m_handle) sqlite3_busy_timeout(m_handle->db, seconds > 0 ? seconds * 1000 : kBusyTimeoutMs);
    }

private:
    const HandlePtr& Db() const
    {
        if (!m_handle) throw DbError(L"数据库连接未打开");
        return m_handle;
    }

    // Runs the one statement of the (translated) text and gives its rows.
    RecordsetPtr Run(const CString& sql)
    {
        SqliteCursor cursor(Db(), sql);
        std::vector<std::vector<std::unique_ptr<CString>>> rows;
        const int count = static_cast<int>(cursor.Columns().size());
        for (; !cursor.IsEOF(); cursor.MoveNext()) {
            std::vector<std::unique_ptr<CString>> row;
            for (int i = 0; i < count; ++i) {
                if (cursor.IsNull(i)) row.emplace_back();
                else row.emplace_back(new CString(cursor.GetText(i)));
            }
            rows.push_back(std::move(row));
        }
        return std::make_shared<Recordset>(cursor.Columns(), std::move(rows));
    }

    // SQLite changes no column's type: the table is made anew with the column's new definition,
    // its rows copied (a value takes the new column's type), and its indexes and key counter kept,
    // all in one step that fails whole.
    void AlterColumn(const CString& table, const CString& column, const CString& definition)
    {
        CString quoted = table;
        quoted.Replace(L"'", L"''");
        const CString name = L"'" + quoted + L"'";
        CString create;
        {
            SqliteCursor c(Db(), L"SELECT sql FROM sqlite_master WHERE type='table' AND name=" + name);
            if (c.IsEOF()) throw DbError(L"表不存在: " + table);
            create = c.GetText(0);
        }
        const CString rebuilt = table + L"__rebuilt";
        CString created;
        if (!ReplaceColumnDefinition(create, column, definition, rebuilt, created))
            throw DbError(L"列不存在: " + column);
        std::vector<CString> indexes;
        for (SqliteCursor c(
                 Db(), L"SELECT sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL AND tbl_name=" + name);
             !c.IsEOF(); c.MoveNext())
            indexes.push_back(c.GetText(0));
        // The counter of the dropped table goes with it; the new one must not start below it.
        long long counter = -1;
        if (!SqliteCursor(Db(), L"SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence'").IsEOF()) {
            SqliteCursor c(Db(), L"SELECT seq FROM sqlite_sequence WHERE name=" + name);
            if (!c.IsEOF()) counter = c.GetInt(0);
        }
        Run(L"SAVEPOINT alter_column");
        try {
            Run(created);
            Run(L"INSERT INTO [" + rebuilt + L"] SELECT * FROM [" + table + L"]");
            Run(L"DROP TABLE [" + table + L"]");
            Run(L"ALTER TABLE [" + rebuilt + L"] RENAME TO [" + table + L"]");
            for (const auto& index : indexes) Run(index);
            if (counter >= 0) {
                Run(CString::Formatted(L"DELETE FROM sqlite_sequence WHERE name=%s", name.c_str()));
                Run(CString::Formatted(L"INSERT INTO sqlite_sequence (name, seq) VALUES (%s, %lld)", name.c_str(),
                                       counter));
            }
            Run(L"RELEASE alter_column");
        } catch (...) {
            Run(L"ROLLBACK TO alter_column");
            Run(L"RELEASE alter_column");
            throw;
        }
    }

    HandlePtr m_handle;
    bool m_untrusted = false;
};

}  // namespace

ConnectionPtr CreateSqliteConnection() { return std::make_shared<SqliteConnection>(); }
ConnectionPtr CreateUntrustedSqliteConnection() { return std::make_shared<SqliteConnection>(true); }

}  // namespace dblink
