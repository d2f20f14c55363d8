#include <sqlite3.h>

#include <string_view>

#include "DbLink/Database.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace dblink {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// A project database is a SQLite file; the source text names it.
class SqliteConnection : public Connection {
public:
    ~SqliteConnection() override { Close(); }

    void Open(const CString& source, const CString&, const CString&) override
    {
        Close();
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(os::NativePath(source).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            CString reason = db ? CString(os::text::FromUtf8(sqlite3_errmsg(db))) : CString(L"out of memory");
            sqlite3_close(db);
            throw DbError(reason + L": " + source);
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        m_db = db;
    }

    int GetState() const override { return m_db ? adStateOpen : adStateClosed; }

    void Close() override
    {
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

    void Execute(const CString& sql) override { Run(TranslateJetSql(sql)); }

    RecordsetPtr Query(const CString& sql) override { return Run(TranslateJetSql(sql)); }

    RecordsetPtr OpenSchema(int schema) override
    {
        if (schema != adSchemaTables) throw DbError(CString::Formatted(L"不支持的架构: %d", schema));
        return Run(L"SELECT name AS TABLE_NAME, CASE WHEN type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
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
        if (m_db) sqlite3_busy_timeout(m_db, seconds > 0 ? seconds * 1000 : kBusyTimeoutMs);
    }

private:
    // Runs the one statement of the text and gives its rows. A text with more than one statement
    // (anything after the first but blanks and semicolons) is refused before anything runs, as the
    // design's provider takes one command at a time.
    RecordsetPtr Run(const CString& sql)
    {
        if (!m_db) throw DbError(L"数据库连接未打开");
        const std::string text = os::text::ToUtf8(sql);
        const char* tail = nullptr;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, text.c_str(), static_cast<int>(text.size()), &stmt, &tail) != SQLITE_OK) throw DbError(LastError());
        const std::string_view rest(tail, static_cast<size_t>(text.c_str() + text.size() - tail));
        if (rest.find_first_not_of(" \t\r\n\f\v;") != std::string_view::npos) {
            sqlite3_finalize(stmt);
            throw DbError(L"一次只能执行一条SQL语句");
        }
        std::vector<CString> columns;
        std::vector<std::vector<std::unique_ptr<CString>>> rows;
        if (stmt) {  // null: only blanks or a comment
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) columns.push_back(os::text::FromUtf8(sqlite3_column_name(stmt, i)));
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                std::vector<std::unique_ptr<CString>> row;
                for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
                    if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                        row.emplace_back();
                    } else {
                        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                        row.emplace_back(new CString(os::text::FromUtf8(v ? v : "")));
                    }
                }
                rows.push_back(std::move(row));
            }
            if (rc != SQLITE_DONE) {
                CString error = LastError();
                sqlite3_finalize(stmt);
                throw DbError(error);
            }
            sqlite3_finalize(stmt);
        }
        return std::make_shared<Recordset>(std::move(columns), std::move(rows));
    }

    CString LastError() const { return os::text::FromUtf8(sqlite3_errmsg(m_db)); }

    sqlite3* m_db = nullptr;
};

}  // namespace

ConnectionPtr CreateSqliteConnection() { return std::make_shared<SqliteConnection>(); }

}  // namespace dblink
